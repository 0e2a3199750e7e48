// The files of one command, so that no output writes over another output or over a source: each
// name stands for the file it reaches through links and relative paths.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Which of our standard streams the file of `st` is (STDOUT_FILENO, STDERR_FILENO), or -1.
int streamof(const struct stat& st);

// Whether `name` is "-" or another name of standard output (/dev/stdout, or the file it goes to).
bool isstandardoutput(const std::string& name);

class TakenNames {
  public:
    // `name` is taken; `what` says by what ("a file the run writes").
    void add(const std::string& name, std::string what);
    // What already holds `name` ("not written: it is ..."), or nothing, and then `name` is taken
    // as `what`. Standard output and targets written as they are (devices, pipes) are never
    // held: any number of outputs may share them.
    std::optional<std::string> take(const std::string& name, std::string what);

  private:
    std::vector<std::pair<std::filesystem::path, std::string>> taken_;
};
