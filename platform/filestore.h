// Where a run's files are read from and written to: a directory on the disk, or memory (tests,
// the fuzz target, the browser). A run reaches its files through one of these alone.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/textreader.h"
#include "platform/textsink.h"

namespace platform {

class FileStore {
  public:
    virtual ~FileStore() = default;
    // The whole text of a source, by the name it was given (relative to the current directory),
    // and, where known, the file it was read from.
    virtual std::shared_ptr<const std::string> read(const std::string& name,
                                                    FileIdentity* seen = nullptr) = 0;
    // Whether source `name` is provably still the file `seen` (without reading it).
    virtual bool unchanged(const std::string& name, const FileIdentity& seen) {
        (void)name;
        (void)seen;
        return false;
    }
    // Output file `leaf` of the run (in its output directory), created anew.
    virtual std::unique_ptr<OutputFile> create(const std::string& leaf, bool deferred) = 0;
};

// Sources on the disk, outputs into `dir`, each through a temporary put in place when complete.
class DiskStore : public FileStore {
  public:
    explicit DiskStore(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::shared_ptr<const std::string> read(const std::string& name,
                                            FileIdentity* seen = nullptr) override;
    bool unchanged(const std::string& name, const FileIdentity& seen) override {
        return platform::unchanged(name, seen);
    }
    std::unique_ptr<OutputFile> create(const std::string& leaf, bool deferred) override;

  private:
    std::filesystem::path dir_;
};

// Everything in memory: `sources` are read, `files` get what is written (once committed).
// `log` tells what was done, in order: "read NAME", "commit LEAF", "discard LEAF"; a leaf in
// `failing` fails as a full device would when it is closed.
class MemoryStore : public FileStore {
  public:
    std::map<std::string, std::shared_ptr<const std::string>> sources;
    std::map<std::string, std::string> files;
    std::vector<std::string> log;
    std::set<std::string> failing;
    std::shared_ptr<const std::string> read(const std::string& name,
                                            FileIdentity* seen = nullptr) override;
    std::unique_ptr<OutputFile> create(const std::string& leaf, bool deferred) override;
};

// Writes a whole text as output `leaf`.
void writeoutput(FileStore& store, const std::string& leaf, std::string_view text);

}  // namespace platform
