// Large blocks of memory about to be filled asked for in huge pages: filling them then takes a
// small fraction of the page faults, and on this kind of virtual machine a fresh small page
// costs far more than its share of a huge one. Untouched room costs no memory either way.
#pragma once

#include <cstddef>

namespace platform {

// For the whole 2 MiB pages that lie inside [data, data + bytes); nothing where there are none.
void askhugepages(const void* data, std::size_t bytes);

}  // namespace platform
