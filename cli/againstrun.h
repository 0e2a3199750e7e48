// The run of an older text of a source, for `--html FILE --against OLD`: OLD read and translated
// in memory, nothing of it written and nothing of it told, with the same record asked as the
// page's run; then what changed from it to the page's run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/filestore.h"
#include "platform/messagehost.h"
#include "run/record.h"
#include "run/run.h"
#include "views/against.h"

class ViewOutput;

class OldRun {
  public:
    // Reads and translates `name`; a file error (platform::IoError) when it cannot be read.
    OldRun(const std::string& name, const RecordRequest& want);
    Comparison compare(const RunRecord& now) const { return comparerecords(now, run_->record); }

  private:
    platform::MemoryStore store_;
    platform::MessageHost host_;
    std::unique_ptr<Run> run_;
};

// Why no output of the command may be written over OLD, when one names it.
std::optional<std::string> againstclash(
    const std::string& old, const std::vector<std::pair<std::string, ViewOutput*>>& named);
