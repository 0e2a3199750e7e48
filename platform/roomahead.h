// Disk room reserved ahead of a large file's end as it is written. File systems with delayed
// allocation (ext4) otherwise account for every new block on each write, which costs more than
// copying the bytes; reserved room is no part of the file's size and is given back by
// release(). A file that never grows past one block asks for nothing.
#pragma once

#include <sys/types.h>

namespace platform {

class RoomAhead {
  public:
    // Before a write that makes the file `end` bytes long.
    void before(int fd, off_t end);
    // The file is `size` bytes long and done growing (or cut back): room past it goes.
    void release(int fd, off_t size);

  private:
    off_t reserved_ = 0;    // the file's room reaches this far
    bool refused_ = false;  // the file system has no such room, or no space for it to spare
};

}  // namespace platform
