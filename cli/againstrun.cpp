// The older text's run in memory, and the outputs it may not be written over.
#include "cli/againstrun.h"

#include "cli/targets.h"
#include "cli/viewoutput.h"

OldRun::OldRun(const std::string& name, const RecordRequest& want) : run_(std::make_unique<Run>()) {
    // The disk is read only here. The text goes into the memory store under the same name that
    // `opensource` is given below.
    store_.sources[name] = platform::DiskStore(".").read(name);
    // The run points into this object's own members, declared before `run_` so that they outlive
    // it.
    run_->store = &store_;
    run_->host = &host_;
    run_->want = want;
    opensource(*run_, name);
    translaterun(*run_);
}

std::optional<std::string> againstclash(
    const std::string& old, const std::vector<std::pair<std::string, ViewOutput*>>& named) {
    // OLD is added before any output is taken, so each is checked against it; the first clash in
    // the order of `named` ends the search.
    TakenNames taken;
    taken.add(old, "the --against file");
    for (const auto& [option, out] : named)
        if (auto clash = taken.take(out->given(), "also the file of " + option))
            return platform::IoError(out->name(), *clash).sentence();
    return std::nullopt;
}
