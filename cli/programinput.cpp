#include "cli/programinput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ioerror.h"

ProgramInput::ProgramInput(const std::string& name) {
    // A FIFO waits here for its writer, as the program's own open would.
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) platform::raise_errno(name, "cannot open for reading");
    if (::fstat(fd_, &st_) != 0 || S_ISDIR(st_.st_mode)) {
        const int saved = S_ISDIR(st_.st_mode) ? EISDIR : errno;
        ::close(fd_);
        errno = saved;
        platform::raise_errno(name, "cannot read");
    }
}

ProgramInput::~ProgramInput() {
    ::close(fd_);
}
