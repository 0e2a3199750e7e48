// An output text file. Text is gathered in memory and written in large blocks into a temporary
// file beside the target; close() renames it over the target, so a failed or interrupted write
// never replaces a good file with a partial one. Where the file system allows it the temporary
// has no name until it is put in place (O_TMPFILE): it is linked as the target itself when there
// is none, else under a hidden name renamed over the target at once. Elsewhere its hidden name
// is held for removal by a signal (HeldTemp). Hidden names say whose they are, and a writer
// removes those that processes killed outright left in its directory (removeleftovers).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/heldtemp.h"
#include "platform/ioerror.h"
#include "platform/roomahead.h"
#include "platform/textsink.h"

namespace platform {

class TextWriter : public OutputFile {
  public:
    TextWriter() = default;
    ~TextWriter() override;

    void assign(std::filesystem::path name) { name_ = std::move(name); }
    const std::filesystem::path& name() const { return name_; }

    // Creates the file anew (an older one is replaced at close).
    void rewrite();
    // Writes what is left, closes the file and puts it in place of the target; when deferred,
    // the finished file waits beside the target until commit() or discard().
    void close() override;
    bool isopen() const { return fd_ >= 0 && !finished_; }

    // Deferred mode lets several files be written at once and still replace their targets in
    // a fixed order, or not at all.
    void setdeferred(bool deferred) { deferred_ = deferred; }
    void commit() override;
    // Appends the first `size` bytes of the open file `fd` as far as the kernel can copy them,
    // and gives how many that was (the caller writes the rest).
    std::int64_t append(int fd, std::int64_t size);
    // While the file is open or finished and not yet put in place: a name through which another
    // process may open it ("/proc/self/fd/N" for an unnamed one, where that process has the
    // descriptor fd() as N), so that a tool can write it.
    std::string toolpath() const;
    int fd() const { return fd_; }
    // Drops an unfinished or uncommitted file; the target stays as it was.
    void discard() noexcept override;

  protected:
    void drain(std::string_view block) override;

  private:
    [[noreturn]] void fail_not_open() const;
    [[noreturn]] void fail(const char* what);
    void makenamed();
    void linkunnamed(const std::string& proc, HeldTemp& spare);
    void closeunnamed();

    std::filesystem::path name_;
    HeldTemp temp_;  // the temporary's name, once it has one
    int fd_ = -1;    // open while writing, and after close() while it has no name
    off_t written_ = 0;
    RoomAhead room_;
    bool finished_ = false;
    bool deferred_ = false;
};

// Writes a whole text as the file `name` (create, write, close).
void writefile(const std::filesystem::path& name, std::string_view text);

}  // namespace platform
