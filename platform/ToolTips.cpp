// Tool tips of a window's controls.
#include "platform/ToolTips.h"

#include <commctrl.h>

#include <algorithm>

namespace gv {

ToolTips::~ToolTips() {
    if (tip_ && IsWindow(tip_)) DestroyWindow(tip_);
}

// TTS_NOPREFIX shows ampersands as they are. A maximum width of 600 pixels makes long tips wrap
// onto several lines.
bool ToolTips::create(HWND owner) {
    owner_ = owner;
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tip_) SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 600);
    return tip_ != nullptr;
}

void ToolTips::set(HWND control, const std::wstring& hint) {
    if (!tip_ || !control) return;
    // Keeps the text before the first bar, at most 4000 characters. With no bar, find gives npos
    // and only the 4000 limit applies. For example, "Save|Writes the file" shows "Save".
    std::wstring shown = hint.substr(0, std::min<std::size_t>(hint.find(L'|'), 4000));
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner_;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = shown.data();
    // The probe has its own buffer, so the lookup writes into `buf`, not into `shown`. Whether the
    // control is already known decides between an update and an add, so a control never gets two
    // tools.
    TTTOOLINFOW probe = ti;
    wchar_t buf[4096];
    probe.lpszText = buf;
    const bool known = SendMessageW(tip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&probe)) != 0;
    SendMessageW(tip_, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::wstring ToolTips::text(HWND control) const {
    if (!tip_) return {};
    wchar_t buf[4096] = {};
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = owner_;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = buf;
    if (!SendMessageW(tip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) return {};
    // The 4096 passed here is the size of `buf` in characters.
    SendMessageW(tip_, TTM_GETTEXTW, 4096, reinterpret_cast<LPARAM>(&ti));
    return buf;
}

}  // namespace gv
