/*
 * Serves a run's reads and outputs from the disk, through TextReader and TextWriter, or from a
 * MemoryStore's maps. A memory file gathers drained blocks in its own text; close() completes that
 * text, and commit() moves it into the store, at once unless the file is deferred.
 */
#include "platform/filestore.h"

#include "platform/ioerror.h"
#include "platform/textreader.h"
#include "platform/textwriter.h"

namespace platform {

namespace {

class MemoryFile : public OutputFile {
  public:
    // The file appears in `files` only when committed, as a file on the disk appears only when
    // renamed into place.
    MemoryFile(MemoryStore& store, std::string leaf, bool deferred)
        : OutputFile(kStringBlock), store_(store), leaf_(std::move(leaf)), deferred_(deferred) {}
    void close() override {
        flush();
        // Thrown before closed_ is set, so a commit() after the failure does nothing and `files`
        // keeps what it had.
        if (store_.failing.contains(leaf_)) throw IoError(leaf_, "cannot write: No space left");
        closed_ = true;
        if (!deferred_) commit();
    }
    void commit() override {
        // Clearing closed_ below makes a second commit() stop here instead of overwriting the
        // entry with the moved-from text.
        if (!closed_) return;
        store_.files[leaf_] = std::move(text_);
        store_.log.push_back("commit " + leaf_);
        closed_ = false;
    }
    void discard() noexcept override {
        dropgathered();
        text_.clear();
        closed_ = false;
        try {
            store_.log.push_back("discard " + leaf_);
        } catch (...) {  // a log line is not worth an abort
        }
    }

  protected:
    void drain(std::string_view block) override { text_.append(block); }

  private:
    // Must outlive the file, since even discard() writes to its log.
    MemoryStore& store_;
    std::string leaf_;
    std::string text_;
    bool deferred_;
    bool closed_ = false;
};

}  // namespace

std::shared_ptr<const std::string> DiskStore::read(const std::string& name, FileIdentity* seen) {
    TextReader reader;
    reader.assign(name);
    reader.reset();
    if (seen) *seen = reader.identity();
    return reader.text();
}

std::unique_ptr<OutputFile> DiskStore::create(const std::string& leaf, bool deferred) {
    auto file = std::make_unique<TextWriter>();
    file->setdeferred(deferred);
    file->assign(dir_ / leaf);
    file->rewrite();
    return file;
}

std::shared_ptr<const std::string> MemoryStore::read(const std::string& name, FileIdentity*) {
    // Logged before the lookup, so a missing source leaves its line too.
    log.push_back("read " + name);
    auto it = sources.find(name);
    if (it == sources.end()) throw IoError(name, "cannot open for reading: no such source");
    return it->second;
}

std::unique_ptr<OutputFile> MemoryStore::create(const std::string& leaf, bool deferred) {
    return std::make_unique<MemoryFile>(*this, leaf, deferred);
}

void writeoutput(FileStore& store, const std::string& leaf, std::string_view text) {
    // Not deferred: a memory file is then committed by close() itself, so no commit() follows.
    auto file = store.create(leaf, false);
    file->write(text);
    file->close();
}

}  // namespace platform
