// Wall-clock timing shared by the benchmarks.
#pragma once
#include <chrono>

namespace gv::bench {

// Seconds that one call of `f` takes.
template <class F>
double seconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace gv::bench
