// Hints of a window's controls, shown as tooltips when the mouse rests on them. Main thread.
#pragma once
#include <windows.h>

#include <map>
#include <string>

namespace gv {

class Hints {
public:
    Hints() = default;
    Hints(const Hints&) = delete;
    Hints& operator=(const Hints&) = delete;
    ~Hints();

    // Gives `control` (a child of a window of this thread) its hint, or a new one in place of the
    // hint it had; the tooltip window is made with the first hint and goes with this object.
    void add(HWND control, const std::wstring& text);
    // The hint of `control`; empty when it has none.
    std::wstring text(HWND control) const;

private:
    HWND tip_ = nullptr;
    std::map<HWND, std::wstring> texts_;
};

}  // namespace gv
