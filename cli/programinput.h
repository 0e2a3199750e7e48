// The translated program's input (--input FILE), one rule for --exec and --run: FILE is opened
// before anything of the run is written, so the program reads it as it was even when the run
// replaces it (a file the run writes); a regular file, a FIFO or a device is read as it is, a
// directory is refused.
#pragma once

#include <sys/stat.h>

#include <string>

class ProgramInput {
  public:
    // Opens `name` for reading; throws platform::IoError ("cannot open for reading: ...",
    // "cannot read: Is a directory").
    explicit ProgramInput(const std::string& name);
    ~ProgramInput();
    ProgramInput(const ProgramInput&) = delete;
    ProgramInput& operator=(const ProgramInput&) = delete;
    int fd() const { return fd_; }
    // The file as it was opened (device and inode).
    const struct stat& file() const { return st_; }

  private:
    int fd_ = -1;
    struct stat st_ {};
};
