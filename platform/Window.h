// Base of our own window classes: `this` lives in GWLP_USERDATA and every message goes to a
// virtual handler. No exception crosses the window procedure: each becomes an error box.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace gv {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND hwnd() const noexcept { return hwnd_; }
    // Destroys the window now (also done by the destructor).
    void destroy() noexcept;

    // Registers a class of ours once per process; the procedure is Window's.
    static void registerClass(const wchar_t* name, HBRUSH background, UINT style = CS_DBLCLKS, HICON icon = nullptr);

protected:
    // Creates the window of a class registered with registerClass; false on failure.
    bool createWindow(DWORD exStyle, const wchar_t* cls, const wchar_t* title, DWORD style, int x, int y, int w, int h,
                      HWND parent, HMENU menuOrId);
    // Handles one message; the default is DefWindowProcW.
    virtual LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Called after WM_NCDESTROY; the window handle is already gone.
    virtual void onDestroyed() {}

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    HWND hwnd_ = nullptr;
};

// Base of dialogs made from DIALOGEX templates (modal dialogs and the child dialogs of pages).
class Dialog {
public:
    Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    virtual ~Dialog();

    HWND hwnd() const noexcept { return hwnd_; }
    HWND item(int id) const noexcept { return GetDlgItem(hwnd_, id); }

    // Modal: returns the EndDialog result, or -1 when the template cannot be loaded.
    INT_PTR runModal(HINSTANCE module, int templateId, HWND owner);
    // Modeless child: the template needs WS_CHILD (and DS_CONTROL for tab navigation).
    bool createChild(HINSTANCE module, int templateId, HWND parent);
    void destroy() noexcept;

protected:
    // WM_INITDIALOG; return TRUE to let the system set the focus.
    virtual BOOL onInit() { return TRUE; }
    // WM_COMMAND; return true when handled. The default ends a modal dialog on IDOK/IDCANCEL.
    virtual bool onCommand(int id, int code, HWND ctrl);
    // Any other message; return true and set `result` when handled.
    virtual bool onMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) { return false; }
    bool modal() const noexcept { return modal_; }

private:
    static INT_PTR CALLBACK dialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    HWND hwnd_ = nullptr;
    bool modal_ = false;
};

// Small control helpers used by dialogs and pages.
std::wstring windowText(HWND hwnd);
// The default GUI font of the dialogs, for the windows we create ourselves.
HFONT defaultGuiFont();
// Text of a list box's row; empty when there is no such row.
std::wstring listBoxText(HWND list, int index);
// Width in pixels of `text` in the font of `window` (WM_GETFONT).
int textWidth(HWND window, const std::wstring& text);

// Measures many texts in the font of one window with one device context, which it holds with the
// font selected until it goes: getting a context per text is what makes long lists slow to fill.
class TextMeasure {
public:
    explicit TextMeasure(HWND window) noexcept;
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;
    // Width in pixels of `text`; 0 when the window gave no device context.
    int width(std::wstring_view text) const noexcept;

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ oldFont_ = nullptr;
};
// Replaces the rows of a list box by `rows` and sets its horizontal extent to the widest row
// plus `margin` pixels; returns that extent. Room for every row is asked for at once and one
// device context measures them all, so the cost grows with the rows and nothing else.
int fillListBox(HWND list, const std::vector<std::wstring>& rows, int margin = 8);
// Moves a window so that it stands centred on its owner; nothing when it has none.
void centreOnOwner(HWND hwnd);

}  // namespace gv
