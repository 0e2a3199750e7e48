// The command's memory: a block of a few megabytes or more (the tables and streams of a large
// source, the actions a view keeps, the pieces of a page) is asked to be backed by huge pages,
// so that filling it costs a page fault for every 2 MB instead of for every 4 KB. Everything
// else is malloc's as usual; the hint changes no content and may be declined by the kernel.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::size_t kLargeBlock = 2 * kHugePage;

// The whole huge pages inside [p, p + n), hinted.
void hint(void* p, std::size_t n) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t from = (at + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = (at + n) & ~(kHugePage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

void* operator new(std::size_t n) {
    for (;;) {
        if (void* p = std::malloc(n == 0 ? 1 : n)) {
            if (n >= kLargeBlock) hint(p, n);
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
