#include "platform/roomahead.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

void RoomAhead::before(int fd, off_t end) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    constexpr off_t kFirstBlock = off_t{1} << 20;  // a file within this is never helped
    constexpr off_t kLeastStep = off_t{8} << 20;
    constexpr off_t kMostStep = off_t{64} << 20;
    if (refused_ || end <= reserved_ || end <= kFirstBlock) return;
    const off_t step = std::clamp(end / 2, kLeastStep, kMostStep);
    const off_t from = std::max(reserved_, off_t{0});
    const off_t to = end + step;
    // Only a help: where it fails (no such call, or the room would not fit), writes go on as
    // they would without it.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, to - from) != 0) {
        refused_ = true;
        return;
    }
    reserved_ = to;
#else
    (void)fd;
    (void)end;
#endif
}

void RoomAhead::release(int fd, off_t size) {
    if (reserved_ <= size) return;
    reserved_ = size;
    // The size stays; only the blocks past it go (and stay, harmlessly, if this fails).
    [[maybe_unused]] const int cut = ::ftruncate(fd, size);
}

}  // namespace platform
