#pragma once

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

// Runs part(0) to part(parts - 1), each once, on up to parts - 1 helper threads and the calling
// thread, and returns when all are done. Where no thread can be had, the caller runs the parts
// the helpers would have run.
template <typename Part> void runSideBySide(int parts, const Part &part)
{
    std::vector<std::thread> helpers;
    int started = 1;
    try {
        for (; started < parts; ++started)
            helpers.emplace_back([&part, started] { part(started); });
    } catch (const std::system_error &) {
    }
    for (int k = started; k < parts; ++k)
        part(k);
    if (parts > 0)
        part(0);
    for (std::thread &helper : helpers)
        helper.join();
}

// So many parts for work that pays to share from the given size on: one per core, at most max.
inline int sideBySideParts(size_t size, size_t from, int max)
{
    if (size < from)
        return 1;
    return std::clamp(int(std::thread::hardware_concurrency()), 1, max);
}
