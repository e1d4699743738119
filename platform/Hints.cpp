// Tooltips for the hints of controls.
#include "platform/Hints.h"

#include <commctrl.h>

namespace gv {

Hints::~Hints() {
    if (tip_ && IsWindow(tip_)) DestroyWindow(tip_);
}

void Hints::add(HWND control, const std::wstring& text) {
    if (!control) return;
    if (!tip_) {
        tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(control), nullptr, GetModuleHandleW(nullptr),
                               nullptr);
        if (!tip_) return;
    }
    const bool known = texts_.count(control) != 0;
    texts_[control] = text;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(control);
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = const_cast<wchar_t*>(texts_[control].c_str());
    // A control that has its hint already gets the new text in place of a second tool.
    SendMessageW(tip_, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::wstring Hints::text(HWND control) const {
    const auto it = texts_.find(control);
    return it == texts_.end() ? std::wstring() : it->second;
}

}  // namespace gv
