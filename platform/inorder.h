// The one way the core does work at the same time: tasks by std::async. `inorder` renders the
// items of a long text on a few threads and hands their results on in order, with only a few
// more under way than there are workers, so that a text of many megabytes holds little memory.
#pragma once

#include <cstddef>
#include <deque>
#include <future>

namespace platform {

// take(render(0)), take(render(1)), ... take(render(n - 1)), in that order, with up to
// `workers` renders running at the same time (one after the other for 0 or 1). A render that
// throws ends it with that exception, once the renders under way are done.
template <class Render, class Take>
void inorder(std::size_t n, unsigned workers, Render render, Take take) {
    if (workers <= 1 || n <= 1) {
        for (std::size_t i = 0; i < n; ++i) take(render(i));
        return;
    }
    using Result = decltype(render(std::size_t{0}));
    std::deque<std::future<Result>> ahead;
    std::size_t next = 0;
    auto launch = [&] { ahead.push_back(std::async(std::launch::async, render, next++)); };
    while (next < n && ahead.size() < workers) launch();
    while (!ahead.empty()) {
        Result done = ahead.front().get();
        ahead.pop_front();
        if (next < n) launch();
        take(std::move(done));
    }
}

}  // namespace platform
