// Message boxes of the helper.
#include "helper/Alert.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace gv {

namespace {
std::atomic<AlertSink> gSink{nullptr};
}  // namespace

void ShowAlert(std::wstring_view text, std::wstring_view caption) noexcept {
    if (AlertSink sink = gSink.load()) {
        sink(text, caption);
        return;
    }
    try {
        const std::wstring t(text), c(caption);
        MessageBoxW(nullptr, t.c_str(), c.c_str(), MB_OK);
    } catch (...) {
        // Out of memory: the box is lost, the event goes on.
    }
}

AlertSink SetAlertSink(AlertSink sink) noexcept { return gSink.exchange(sink); }

}  // namespace gv
