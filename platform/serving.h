#pragma once

#include <string_view>

#include "platform/terminal.h"

// The operating system's side of a program that serves a match: it has no terminal, runs until
// it is told to end, and writes a log on standard output. One implementation per platform.
namespace brickstorm::platform {

// From now on SIGINT, SIGTERM and SIGHUP become a request to end in order instead of ending the
// program: the first is told by takeServingRequest(), and any later one joins that ending (which
// is bounded), so a service manager's second signal does not cut short the goodbyes. A closed
// pipe is an error from write() instead of a signal. Call once, before any thread starts.
void beginServing();

// The descriptor that becomes readable when an ending request comes, to wait on beside the
// sockets; -1 before beginServing().
int servingWakeUp();

// The request that came, if any (None otherwise); the wake-up is read empty.
EndingRequest takeServingRequest();

// Writes `line` and a line break to standard output at once, unless the reader of standard
// output is not keeping up (a full pipe) or has gone: the server never waits on its log. False
// when the line was not written.
bool writeServingLog(std::string_view line);

}  // namespace brickstorm::platform
