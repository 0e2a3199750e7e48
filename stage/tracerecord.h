// Pass 1's actions kept in memory for the stage page, up to a limit (then only counted), and
// handed on to another sink (the text trace) when there is one.
#pragma once

#include <cstdint>
#include <vector>

#include "stage/record.h"

class TraceRecord : public TraceSink {
  public:
    TraceRecord(std::size_t limit, TraceSink* next) : limit_(limit), next_(next) {}
    void step(const Pass1& p, const TraceStep& t) override {
        ++total_;
        if (steps_.size() < limit_) steps_.push_back(t);
        if (next_) next_->step(p, t);
    }
    const std::vector<TraceStep>& steps() const { return steps_; }
    std::int64_t total() const { return total_; }

  private:
    std::size_t limit_;
    TraceSink* next_;
    std::vector<TraceStep> steps_;
    std::int64_t total_ = 0;
};
