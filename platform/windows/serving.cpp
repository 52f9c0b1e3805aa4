#include "platform/serving.h"

// A match is served over Unix sockets, which this build does not use on Windows: the program
// refuses --serve before any of these is called.
namespace brickstorm::platform {

void beginServing() {}
int servingWakeUp() { return -1; }
EndingRequest takeServingRequest() { return EndingRequest::None; }
bool writeServingLog(std::string_view) { return false; }

}  // namespace brickstorm::platform
