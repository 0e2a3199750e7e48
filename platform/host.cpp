// The default host behaviour and the recording host of tests.
#include "platform/host.h"

#include <unistd.h>

#include <future>

namespace platform {

void removeall(const std::vector<std::filesystem::path>& files) {
    std::vector<std::future<void>> helpers;
    for (std::size_t i = 1; i < files.size(); ++i)
        helpers.push_back(
            std::async(std::launch::async, [&files, i] { ::unlink(files[i].c_str()); }));
    if (!files.empty()) ::unlink(files[0].c_str());
    for (auto& h : helpers) h.get();
}

void Host::letgo(std::vector<std::filesystem::path> oldfiles) {
    removeall(oldfiles);
}

void RecordingHost::logline(int line, const std::string& text) {
    if (line >= 0 && static_cast<std::size_t>(line) < log.size())
        log[static_cast<std::size_t>(line)] = text;
    else
        log.push_back(text);
    events.push_back("log:" + text);
}

}  // namespace platform
