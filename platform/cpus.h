// How many CPUs the process may run on.
#pragma once

namespace platform {

// The CPUs of the process's affinity mask, which `taskset` or a container narrows, where
// std::thread::hardware_concurrency() counts every CPU of the machine; at least 1.
unsigned usablecpus();

}  // namespace platform
