// The files of one command, so that no output writes over another output, a source or the
// program's input: each name stands for the file it reaches through links and relative paths,
// and an existing file is also known by its device and inode (a hard link is the same file).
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

// Why `name` may not be written at all: it is a link to nothing, and creating its target would
// let whoever made the link choose a file for us to write ("a link to a missing file").
std::optional<std::string> badlink(const std::string& name);

// One name checked against many others, each of which would be costly to make canonical: where
// both exist they are compared by device and inode, where neither does by their canonical paths,
// and a name that does not exist is made canonical only when its last part could be the target's.
class TargetName {
  public:
    explicit TargetName(const std::string& name);
    // The target is one that any number of outputs may share (standard output, a device, a
    // pipe): no other name clashes with it.
    bool shared() const { return shared_; }
    // Whether `other` stands for the target's file.
    bool is(const std::string& other) const;

  private:
    bool shared_ = false, exists_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::filesystem::path path_;  // canonical, when the target does not exist
};

class TakenNames {
  public:
    // `name` is taken; `what` says by what ("a file the run writes").
    void add(const std::string& name, std::string what);
    // The open file of `st` is taken (a regular file only: a device or a pipe is shared).
    void add(const struct stat& st, std::string what);
    // Why `name` is refused ("not written: it is ...", or badlink's reason), or nothing, and then
    // `name` is taken as `what`. Standard output and targets written as they are (devices,
    // pipes) are never held: any number of outputs may share them.
    std::optional<std::string> take(const std::string& name, std::string what);

  private:
    struct Taken {
        std::filesystem::path path;  // empty for a file known only by device and inode
        dev_t device = 0;
        ino_t inode = 0;
        bool exists = false;
        std::string what;
        bool same(const Taken& other) const;
    };
    static std::optional<Taken> identity(const std::string& name);
    std::vector<Taken> taken_;
};
