// Hints of a window's controls. A hint is "short|long": the short part shows as the control's tooltip
// when the mouse rests on it, the long part in the main window's status bar while the mouse is over
// it; a hint without "|" is both. Main thread.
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
    void add(HWND control, const std::wstring& hint);
    // The tooltip (short hint) of `control`; empty when it has none.
    std::wstring text(HWND control) const;

    // The long hint for the status bar when the mouse is over `window`: that of the window, or else
    // of the nearest parent that has one, up to the top-level window; empty when none has a hint.
    static std::wstring longHint(HWND window);

private:
    struct Entry {
        std::wstring shortHint;
        std::wstring longHint;
    };
    HWND tip_ = nullptr;
    std::map<HWND, Entry> entries_;
};

}  // namespace gv
