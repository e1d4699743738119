// The helper's debug trace.
#include "helper/Trace.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "base/Strings.h"

namespace gv {
namespace {

std::atomic<TraceSink> gSink{nullptr};

}  // namespace

void DebugTrace(std::wstring_view text) noexcept {
    try {
        if (TraceSink sink = gSink.load()) {
            sink(text);
            return;
        }
        OutputDebugStringA(toAnsi(text).c_str());
    } catch (...) {
        // Out of memory while converting: the line is lost, the event goes on.
    }
}

TraceSink SetTraceSink(TraceSink sink) noexcept { return gSink.exchange(sink); }

}  // namespace gv
