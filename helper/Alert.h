// Message boxes of the helper: ownerless, OK button, shown on the browser thread that asks.
// One replaceable sink, so tests capture text and caption instead of waiting on a box.
#pragma once
#include <string_view>

namespace gv {

// Receives each message; may be called on any browser thread; must not throw.
using AlertSink = void (*)(std::wstring_view text, std::wstring_view caption);

void ShowAlert(std::wstring_view text, std::wstring_view caption) noexcept;
// Replaces the sink (nullptr restores the real boxes); returns the previous one.
AlertSink SetAlertSink(AlertSink sink) noexcept;

}  // namespace gv
