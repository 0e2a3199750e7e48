/*
 * Advises the kernel to back the aligned middle of a block with huge pages.
 */
#include "platform/hugepages.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace platform {

void askhugepages(const void* data, std::size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + bytes;
    // Rounds up to 2 MiB: a block from 3 to 11 MiB is advised from 4 to 10 MiB.
    const std::uintptr_t from = (begin + kHuge - 1) & ~(kHuge - 1);
    if (end > from + kHuge)
        ::madvise(reinterpret_cast<void*>(from), (end - from) & ~(kHuge - 1), MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace platform
