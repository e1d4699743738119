// The helper's debug trace: one line per browser event, to the system debug output.
#pragma once
#include <string_view>

namespace gv {

// Receives each trace line. Called on whatever thread traces; must not throw.
using TraceSink = void (*)(std::wstring_view text);

// Hands `text` to the current sink (OutputDebugStringA, as ANSI, unless replaced).
void DebugTrace(std::wstring_view text) noexcept;

// Replaces the sink; nullptr restores the system debug output. Returns the previous sink (null
// for the system debug output). For tests.
TraceSink SetTraceSink(TraceSink sink) noexcept;

}  // namespace gv
