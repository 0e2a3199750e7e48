// A name's text on the heap, when it is longer than fits in place.
#include "lexer/idname.h"

#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>

void IdName::setonheap(std::string_view text) {
    // A source is 4 GiB at the most (lexemes' places are 32-bit), so is any name in it.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("identifier too long");
    char* p = std::allocator<char>{}.allocate(text.size());
    std::memcpy(p, text.data(), text.size());
    const auto n = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &p, sizeof p);
    std::memcpy(bytes_ + sizeof p, &n, sizeof n);
    bytes_[kTag] = static_cast<char>(kOnHeap);
}

bool IdName::islong(std::string_view text) const {
    return onheap() && view() == text;
}

void IdName::release() noexcept {
    if (!onheap()) return;
    std::allocator<char>{}.deallocate(heap(), heapsize());
    bytes_[kTag] = 0;
}

std::ostream& operator<<(std::ostream& out, const IdName& name) {
    return out << name.view();
}
