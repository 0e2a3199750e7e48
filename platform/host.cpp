// The default host behaviour and the recording host of tests.
#include "platform/host.h"

namespace platform {

void RecordingHost::logline(int line, const std::string& text) {
    if (line >= 0 && static_cast<std::size_t>(line) < log.size())
        log[static_cast<std::size_t>(line)] = text;
    else
        log.push_back(text);
    events.push_back("log:" + text);
}

}  // namespace platform
