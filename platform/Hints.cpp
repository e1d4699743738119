// Tooltips for the hints of controls, and the long hints the status bar shows.
#include "platform/Hints.h"

#include <commctrl.h>

namespace gv {

namespace {
// Window property of a control with a hint: the long hint, kept by the Hints object that gave it.
constexpr const wchar_t* kLongHintProp = L"GvLongHint";
}  // namespace

Hints::~Hints() {
    for (auto& [control, entry] : entries_) {
        // Only this object's property is taken: the window may be gone and its handle reused.
        if (IsWindow(control) && GetPropW(control, kLongHintProp) == static_cast<HANDLE>(&entry.longHint))
            RemovePropW(control, kLongHintProp);
    }
    if (tip_ && IsWindow(tip_)) DestroyWindow(tip_);
}

void Hints::add(HWND control, const std::wstring& hint) {
    if (!control) return;
    if (!tip_) {
        tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(control), nullptr, GetModuleHandleW(nullptr),
                               nullptr);
        if (!tip_) return;
    }
    const bool known = entries_.count(control) != 0;
    Entry& entry = entries_[control];
    const std::size_t bar = hint.find(L'|');
    entry.shortHint = hint.substr(0, bar);
    entry.longHint = bar == std::wstring::npos ? hint : hint.substr(bar + 1);
    SetPropW(control, kLongHintProp, static_cast<HANDLE>(&entry.longHint));
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(control);
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = const_cast<wchar_t*>(entry.shortHint.c_str());
    // A control that has its hint already gets the new text in place of a second tool.
    SendMessageW(tip_, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::wstring Hints::text(HWND control) const {
    const auto it = entries_.find(control);
    return it == entries_.end() ? std::wstring() : it->second.shortHint;
}

std::wstring Hints::longHint(HWND window) {
    for (HWND w = window; w && IsWindow(w); w = GetParent(w)) {
        if (const auto* hint = static_cast<const std::wstring*>(GetPropW(w, kLongHintProp))) return *hint;
        if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) break;
    }
    return {};
}

}  // namespace gv
