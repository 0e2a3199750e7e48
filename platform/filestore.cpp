/*
 * Both stores hand out output files behind one interface: the disk store gives a TextWriter on a
 * path in dir_, the memory store an object that gathers text in a string. There the text goes from
 * the sink's block through drain() into text_, and commit() moves it into the map under its leaf.
 * Reading gives shared text either way, and a name missing from the map throws IoError.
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
    MemoryFile(std::map<std::string, std::string>& files, std::string leaf, bool deferred)
        : OutputFile(kStringBlock), files_(files), leaf_(std::move(leaf)), deferred_(deferred) {}
    void close() override {
        flush();
        closed_ = true;
        if (!deferred_) commit();
    }
    void commit() override {
        // Only a closed file is stored, so a commit before close() or after discard() changes
        // nothing; an existing entry of the same leaf is replaced.
        if (closed_) files_[leaf_] = std::move(text_);
        closed_ = false;
    }
    void discard() noexcept override {
        dropgathered();
        text_.clear();
        closed_ = false;
    }

  protected:
    void drain(std::string_view block) override { text_.append(block); }

  private:
    std::map<std::string, std::string>& files_;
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

// The identity is left untouched, so a caller's default one stays not known.
std::shared_ptr<const std::string> MemoryStore::read(const std::string& name, FileIdentity*) {
    auto it = sources.find(name);
    if (it == sources.end()) throw IoError(name, "cannot open for reading: no such source");
    return it->second;
}

std::unique_ptr<OutputFile> MemoryStore::create(const std::string& leaf, bool deferred) {
    return std::make_unique<MemoryFile>(files, leaf, deferred);
}

void writeoutput(FileStore& store, const std::string& leaf, std::string_view text) {
    auto file = store.create(leaf, false);
    file->write(text);
    file->close();
}

}  // namespace platform
