#!/usr/bin/env python3
"""Prints the figures of two real clients (--join) of a real server (--serve).

Figures, not assertions: the bytes a client writes to its terminal while nothing in its view
moves (a level without enemies, both players standing still) with the processor time it uses
meanwhile, and the time from a key typed on
client A to the first change on client B's screen (A turning on the spot a cell ahead of B, who
looks her way: the figure close enough that every turn shows), over a number of turns. Each client runs in a pseudo-terminal of its own, 91 x 61 cells.

Usage: benchmarks/join_figures.py [path/to/brickstorm] [turns, default 10]
"""
import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

WIDTH, DEPTH = 9, 40
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def processor_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND  # utime + stime


def level_text():
    """A floor with no enemies, the start at the near end, the exit at the far end."""
    ground = ["0" * WIDTH for _ in range(DEPTH)]
    ground[DEPTH - 1] = "0000p0000"
    ground[0] = "0000E0000"
    return f"{WIDTH:03d}003{DEPTH:03d}" + "b" * (WIDTH * DEPTH) + "".join(ground) + "0" * (WIDTH * DEPTH)


class Client:
    def __init__(self, binary, socket_path, name):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 61, 91, 8 * 91, 8 * 61))
        self.process = subprocess.Popen(
            [binary, "--join", socket_path, "--name", name],
            stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
            env=dict(os.environ, LC_ALL="C.UTF-8", TERM="xterm-256color"))
        os.close(slave)
        self.output = b""

    def read_for(self, seconds):
        """Reads for `seconds`; returns the bytes read."""
        got = b""
        deadline = time.monotonic() + seconds
        while (left := deadline - time.monotonic()) > 0:
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    got += os.read(self.master, 65536)
                except OSError:
                    break
        self.output += got
        return got

    def first_change_after(self, limit):
        """Seconds until the next byte comes, or None within `limit`."""
        start = time.monotonic()
        ready, _, _ = select.select([self.master], [], [], limit)
        if not ready:
            return None
        self.output += os.read(self.master, 65536)
        return time.monotonic() - start

    def type(self, text):
        os.write(self.master, text.encode())

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=5)


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/ci/brickstorm"
    turns = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    with tempfile.TemporaryDirectory() as folder:
        level = os.path.join(folder, "level.lvl")
        with open(level, "w") as file:
            file.write(level_text())
        socket_path = os.path.join(folder, "s")
        server = subprocess.Popen([binary, "--serve", level, "--socket", socket_path],
                                  stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        server.stdout.readline()
        a = Client(binary, socket_path, "a")
        b = Client(binary, socket_path, "b")
        for client in (a, b):
            client.read_for(1.0)
            client.type("x")
        a.read_for(0.5)
        b.read_for(0.5)
        a.type("w")  # a stands ahead of b from here on
        a.read_for(1.0)
        b.read_for(1.0)

        used = processor_seconds(b.process.pid)
        still = b.read_for(3.0)
        used = processor_seconds(b.process.pid) - used
        print(f"bytes to the terminal standing still: {len(still) / 3.0:.0f} per second, "
              f"using {used / 3.0 * 100:.1f} % of a core")

        delays = []
        for _ in range(turns):
            a.type("d")
            delay = b.first_change_after(2.0)
            if delay is not None:
                delays.append(delay)
            a.read_for(0.6)
            b.read_for(0.6)
        if delays:
            delays.sort()
            print(f"key on A to a change on B's screen over {len(delays)} of {turns} turns: "
                  f"median {delays[len(delays) // 2] * 1000:.0f} ms, "
                  f"least {delays[0] * 1000:.0f} ms, most {delays[-1] * 1000:.0f} ms")
        else:
            print("key on A to a change on B's screen: no change seen")
        for client in (a, b):
            client.end()
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=5)


if __name__ == "__main__":
    main()
