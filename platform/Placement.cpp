// Window placement in an INI file.
#include "platform/Placement.h"

#include <string>

namespace gv {

// Builds the key from the prefix and `name`. It gives `fallback` when the value is missing, empty,
// or has anything after the decimal digits: "120" gives 120, while "120px" or "" gives the
// fallback.
int FormPlacement::readInt(const wchar_t* name, int fallback) const {
    const std::wstring key = prefix_ + name;
    wchar_t buf[32] = {};
    GetPrivateProfileStringW(section_.c_str(), key.c_str(), L"", buf, 32, file_.c_str());
    if (!buf[0]) return fallback;
    wchar_t* end = nullptr;
    const long v = wcstol(buf, &end, 10);
    return (end && *end == 0) ? static_cast<int>(v) : fallback;
}

bool FormPlacement::writeInt(const wchar_t* name, int value) const {
    const std::wstring key = prefix_ + name;
    return WritePrivateProfileStringW(section_.c_str(), key.c_str(), std::to_wstring(value).c_str(), file_.c_str()) != FALSE;
}

// -32768 marks a value that was never stored. All four values must be present, and the width and
// height must be positive, before the window is touched.
bool FormPlacement::restore(HWND hwnd) const {
    constexpr int kNone = -32768;
    const int left = readInt(L"Left", kNone), top = readInt(L"Top", kNone);
    const int width = readInt(L"Width", kNone), height = readInt(L"Height", kNone);
    if (left == kNone || top == kNone || width <= 0 || height <= 0) return false;
    RECT wanted{left, top, left + width, top + height};
    // A place on a monitor that is gone would leave the window out of reach.
    if (!MonitorFromRect(&wanted, MONITOR_DEFAULTTONULL)) return false;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    wp.rcNormalPosition = wanted;
    // A hidden window gets SW_HIDE so that restoring never shows it; such a window learns of
    // maximizing through storedMaximized().
    wp.showCmd = IsWindowVisible(hwnd) ? (readInt(L"Maximized", 0) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL) : SW_HIDE;
    return SetWindowPlacement(hwnd, &wp) != FALSE;
}

// Stores rcNormalPosition, so a maximized window keeps its restored size for later. Each value is
// written even after an earlier write fails, because the call comes before `&& ok`; the result is
// false if any write failed.
bool FormPlacement::save(HWND hwnd) const {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!GetWindowPlacement(hwnd, &wp)) return false;
    const RECT& r = wp.rcNormalPosition;
    bool ok = writeInt(L"Left", r.left);
    ok = writeInt(L"Top", r.top) && ok;
    ok = writeInt(L"Width", r.right - r.left) && ok;
    ok = writeInt(L"Height", r.bottom - r.top) && ok;
    ok = writeInt(L"Maximized", wp.showCmd == SW_SHOWMAXIMIZED ? 1 : 0) && ok;
    return ok;
}

}  // namespace gv
