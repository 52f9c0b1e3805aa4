#!/usr/bin/env python3
"""Prints the figures of the real match server (--serve) under load.

Figures, not assertions: the processor time the server uses at its 20 ticks a second with
players joined in a 32 x 8 x 32 level with 100 enemies (the arena benchmark's level), the bytes
each player receives, its peak resident memory, and how long an ending signal takes to end it
with every player told goodbye. The players are raw clients in this one process: they join,
send a key now and then, and read everything.

With "churn" after the players, a soak instead: that many players stay joined while, ten times
a second, one of them leaves and another joins in its place, for the seconds given; it prints
the server's resident memory as it goes (it must not grow) and whether any player that kept
reading was dropped (none may be).

Usage: benchmarks/serve_figures.py [path/to/brickstorm] [seconds, default 10] [players, default 32] [churn]
"""
import os
import random
import selectors
import signal
import socket
import subprocess
import sys
import tempfile
import time

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
SIDE, HEIGHT = 32, 8


def arena_level():
    """The arena benchmark's level: a floor, low walls, 100 enemies, the start in the middle."""
    cells = {}
    for z in range(SIDE):
        for x in range(SIDE):
            cells[(x, 0, z)] = "b"
            if x % 8 == 3 and z % 6 < 3:
                cells[(x, 1, z)] = "b"
    enemies = 0
    for z in range(1, SIDE, 3):
        for x in range(0, SIDE, 3):
            if enemies < 100 and (x, 1, z) not in cells:
                cells[(x, 1, z)] = "e"
                enemies += 1
    cells[(SIDE // 2, 1, SIDE // 2)] = "p"
    cells[(SIDE - 1, 1, SIDE - 1)] = "E"
    text = f"{SIDE:03d}{HEIGHT:03d}{SIDE:03d}"
    for y in range(HEIGHT):
        for z in range(SIDE - 1, -1, -1):
            text += "".join(cells.get((x, y, z), "0") for x in range(SIDE))
    return text


def processor_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND  # utime + stime


def memory_kib(pid, field):
    """A memory figure of the process's status, in KiB: VmRSS now, VmHWM its peak."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def churn(binary, level, path, seconds, players):
    """Players leaving and joining at random for `seconds`, all of them reading."""
    server = subprocess.Popen([binary, "--serve", level, "--socket", path],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    print(f"server: {server.stdout.readline().decode().strip()}")
    selector = selectors.DefaultSelector()
    joined = 0

    def join():
        nonlocal joined
        client = socket.socket(socket.AF_UNIX)
        client.connect(path)
        client.sendall(f"join 1 c{joined}\n".encode())
        client.setblocking(False)
        selector.register(client, selectors.EVENT_READ)
        joined += 1
        return client

    clients = [join() for _ in range(players)]
    generator = random.Random(1)
    start = time.monotonic()
    next_change = start
    next_report = start + 1.0
    samples = []
    while time.monotonic() - start < seconds:
        for key, _ in selector.select(0.01):
            try:
                if not key.fileobj.recv(1 << 16):
                    selector.unregister(key.fileobj)
            except BlockingIOError:
                pass
        now = time.monotonic()
        if now >= next_change:
            next_change += 0.1
            leaving = clients.pop(generator.randrange(len(clients)))
            selector.unregister(leaving)
            leaving.close()
            clients.append(join())
        if now >= next_report:
            next_report += max(1.0, seconds / 10)
            samples.append(memory_kib(server.pid, "VmRSS"))
    server.send_signal(signal.SIGTERM)
    server.wait(timeout=10)
    log = server.stdout.read().decode()
    # A player closed with frames unread leaves by a reset rather than an end of file: a leave
    # all the same. Only a drop is the server's doing.
    dropped = [line for line in log.splitlines() if line.startswith("left ") and "(dropped" in line]
    print(f"{players} players, one leaving and one joining ten times a second for {seconds:.0f} s: "
          f"{joined} joins")
    print("resident memory (MiB) over the soak: " + " ".join(f"{kib / 1024:.1f}" for kib in samples))
    print(f"players dropped while reading: {len(dropped)}" + (f" ({dropped[0]})" if dropped else ""))


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/bench/brickstorm"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    players = int(sys.argv[3]) if len(sys.argv) > 3 else 32
    with tempfile.TemporaryDirectory(prefix="brickstorm-serve-figures-") as folder:
        level = os.path.join(folder, "arena.lvl")
        with open(level, "w") as out:
            out.write(arena_level())
        path = os.path.join(folder, "s")
        if len(sys.argv) > 4 and sys.argv[4] == "churn":
            churn(binary, level, path, seconds, players)
            return
        server = subprocess.Popen([binary, "--serve", level, "--socket", path],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        first = server.stdout.readline().decode().strip()
        print(f"server: {first}")
        selector = selectors.DefaultSelector()
        clients = []
        for i in range(players):
            client = socket.socket(socket.AF_UNIX)
            client.connect(path)
            client.sendall(f"join 1 p{i}\n".encode())
            client.setblocking(False)
            selector.register(client, selectors.EVENT_READ, i)
            clients.append(client)
        received = [0] * players
        keys = [b"keys 119\n", b"keys 97\n", b"keys 119\n", b"keys 100\n", b"keys 115\n"]

        def read_for(duration):
            end = time.monotonic() + duration
            next_keys = time.monotonic()
            while time.monotonic() < end:
                for key, _ in selector.select(0.01):
                    try:
                        chunk = key.fileobj.recv(1 << 16)
                    except BlockingIOError:
                        continue
                    received[key.data] += len(chunk)
                    if not chunk:
                        selector.unregister(key.fileobj)
                if time.monotonic() >= next_keys:  # a key from each player every half second
                    next_keys += 0.5
                    for i, client in enumerate(clients):
                        try:
                            client.send(keys[i % len(keys)])
                        except OSError:
                            pass

        read_for(1.0)  # everyone joined and past the first frames
        before = processor_seconds(server.pid)
        received = [0] * players
        start = time.monotonic()
        read_for(seconds)
        wall = time.monotonic() - start
        used = processor_seconds(server.pid) - before
        print(f"{players} players, 100 enemies, 32 x 8 x 32: {100 * used / wall:.2f} % of a core "
              f"({1000 * used / (wall * 20):.3f} ms of processor time a tick, all costs in)")
        print(f"received per player: {sum(received) / players / wall / 1024:.1f} KiB/s")
        print(f"peak resident memory: {memory_kib(server.pid, 'VmHWM') / 1024:.1f} MiB")
        ending = time.monotonic()
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=10)
        print(f"SIGTERM to exit: {1000 * (time.monotonic() - ending):.1f} ms, status {server.returncode}, "
              f"socket removed: {not os.path.exists(path)}")
        log = server.stdout.read().decode()
        print(f"players told goodbye in the log: {log.count('(the server ended)')} of {players}")


if __name__ == "__main__":
    main()
