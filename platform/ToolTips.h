// Tool tips for the controls of a dialog or page: one tool tip window per owner, one text per
// control. A hint "short|long" shows its short part (the part before the bar).
#pragma once
#include <windows.h>

#include <string>

namespace gv {

class ToolTips {
public:
    ToolTips() = default;
    ToolTips(const ToolTips&) = delete;
    ToolTips& operator=(const ToolTips&) = delete;
    ~ToolTips();

    // Creates the tool tip window for the controls of `owner`; false on failure.
    bool create(HWND owner);
    // Sets (or replaces) the tip of `control`.
    void set(HWND control, const std::wstring& hint);
    // The tip text of `control` as shown; empty when it has none.
    std::wstring text(HWND control) const;

private:
    HWND tip_ = nullptr;
    HWND owner_ = nullptr;
};

}  // namespace gv
