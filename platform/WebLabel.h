// A text label that acts as a link: hand cursor, a font and colour of its own, transparent on
// its parent's background, and a left-button click that runs `onClick` or, without one, opens
// `url` through the shell. Wraps a STATIC control (from a template or created here). Main thread.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "base/Unique.h"

namespace gv {

class WebLabel {
public:
    WebLabel() = default;
    WebLabel(const WebLabel&) = delete;
    WebLabel& operator=(const WebLabel&) = delete;
    ~WebLabel();

    // Takes over an existing STATIC control; false when `label` is not a window.
    bool attach(HWND label);
    // Creates a STATIC child of `parent` at (x, y), sized to its text once the font is set.
    bool create(HWND parent, int id, const std::wstring& text, int x, int y);
    HWND hwnd() const noexcept { return hwnd_; }

    // `pointSize` at the screen's resolution; the label is resized to fit its text.
    void setFont(const wchar_t* face, int pointSize, bool bold);
    void setColor(COLORREF color);
    COLORREF color() const noexcept { return color_; }

    // Runs on a left-button click; when empty, the click opens `url` (if any) with OpenLink.
    std::function<void()> onClick;
    std::wstring url;
    // What a left-button click does (also for tests that cannot move the mouse).
    void click();

private:
    static LRESULT CALLBACK subclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR) noexcept;
    void paint(HDC dc);
    void fitText();
    HWND hwnd_ = nullptr;
    COLORREF color_ = GetSysColor(COLOR_WINDOWTEXT);
    UniqueGdi font_;
    bool pressed_ = false;
};

// Opens a document or address through the shell's "open" verb without waiting; the result is not
// looked at. Tests replace `linkOpener` to see what would be opened.
void OpenLink(const std::wstring& target);
extern std::function<void(const std::wstring&)> linkOpener;

}  // namespace gv
