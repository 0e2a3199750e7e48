/*
 * Text is gathered in the sink's block and passed by drain() to a string or to a nameless file,
 * from which copyto() later joins it to another sink. copyto() flushes first, since the last piece
 * may still be gathered, and it leaves the spill's text in place. On the disk, size_ counts the
 * bytes drained, and the descriptor's offset has to stand there for the next write.
 */
#include "platform/spill.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/ioerror.h"
#include "platform/roomahead.h"
#include "platform/textwriter.h"

namespace platform {

namespace {

class MemorySpill : public Spill {
  public:
    explicit MemorySpill(std::size_t room) : Spill(kStringBlock) { text_.reserve(room); }
    void copyto(TextSink& out) override {
        flush();
        out.write(text_);
    }

  protected:
    void drain(std::string_view block) override { text_.append(block); }
    std::uint64_t handedon() const override { return text_.size(); }
    // truncate() calls this only for n below handedon(), so the text shrinks and is never padded.
    void cut(std::uint64_t n) override { text_.resize(static_cast<std::size_t>(n)); }

  private:
    std::string text_;
};

class DiskSpill : public Spill {
  public:
    DiskSpill(const std::filesystem::path& dir, std::string name) : name_(std::move(name)) {
#ifdef O_TMPFILE
        fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
        // Without the flag no open is tried; this errno leads into the fallback below.
        errno = EOPNOTSUPP;
#endif
        if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            // No unnamed files here: a named one, unlinked at once.
            std::string pattern = (dir / ".spill.XXXXXX").string();
            std::vector<char> path(pattern.begin(), pattern.end());
            path.push_back('\0');
            fd_ = ::mkostemp(path.data(), O_CLOEXEC);
            if (fd_ >= 0) ::unlink(path.data());
        }
        if (fd_ < 0) raise_errno(name_, "cannot create");
    }
    ~DiskSpill() override {
        if (fd_ >= 0) ::close(fd_);
    }
    void copyto(TextSink& out) override {
        flush();
        off_t at = 0;
        // Copying resumes at the count append() returns, and for any other sink it starts at 0.
        // pread() takes its own position, so the offset drain() writes at does not move.
        if (auto* file = dynamic_cast<TextWriter*>(&out)) at = file->append(fd_, size_);
        if (at == size_) return;
        std::vector<char> block(kFileBlock);  // what the kernel did not copy
        while (at < size_) {
            ssize_t got = ::pread(fd_, block.data(), block.size(), at);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) raise_errno(name_, "cannot read");
            out.write(std::string_view(block.data(), static_cast<std::size_t>(got)));
            at += got;
        }
    }

  protected:
    void drain(std::string_view block) override {
        room_.before(fd_, size_ + static_cast<off_t>(block.size()));
        for (std::size_t done = 0; done < block.size();) {
            ssize_t n = ::write(fd_, block.data() + done, block.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) raise_errno(name_, "cannot write");
            done += static_cast<std::size_t>(n);
        }
        size_ += static_cast<off_t>(block.size());
    }
    std::uint64_t handedon() const override {
        return static_cast<std::uint64_t>(size_);
    }
    void cut(std::uint64_t n) override {
        size_ = static_cast<off_t>(n);
        // ftruncate() does not move the offset: after a cut from 100 to 40 bytes, a write without
        // the seek would start at 100 and leave 60 zero bytes between.
        if (::ftruncate(fd_, size_) != 0 || ::lseek(fd_, size_, SEEK_SET) != size_)
            raise_errno(name_, "cannot write");
        // An old mark would make before() skip room that is gone.
        room_ = RoomAhead{};  // what was reserved past the cut went with it
    }

  private:
    std::string name_;
    int fd_ = -1;
    off_t size_ = 0;
    RoomAhead room_;
};

}  // namespace

std::unique_ptr<Spill> memoryspill(std::size_t room) {
    return std::make_unique<MemorySpill>(room);
}

std::unique_ptr<Spill> diskspill(const std::filesystem::path& dir, const std::string& name) {
    return std::make_unique<DiskSpill>(dir, name);
}

}  // namespace platform
