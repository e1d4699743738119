// Small child windows of the kit: a plain panel, a splitter and a status bar showing hints.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "platform/Skins.h"
#include "platform/Window.h"

namespace gv {

// A child window that only paints its background (a skin part) and passes control messages
// (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*) on to its parent. Its one child, when any, fills it.
class Panel : public Window {
public:
    bool create(HWND parent, int id, SkinPart background);
    // Keeps `child` sized to the panel's client area (nullptr for none).
    void setFillChild(HWND child);

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    SkinPart background_ = SkinPart::Window;
    HWND fill_ = nullptr;
};

// A bar the administrator drags to resize the control before it. Vertical bars move in x,
// horizontal bars in y; `onDrag` gets the distance moved since the last call.
class Splitter : public Window {
public:
    enum class Orientation { Vertical, Horizontal };
    bool create(HWND parent, Orientation orientation);
    std::function<void(int delta)> onDrag;

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    Orientation orientation_ = Orientation::Vertical;
    bool dragging_ = false;
    POINT last_{};
};

// One simple panel at the bottom of the parent; shows hints.
class StatusBar {
public:
    bool create(HWND parent, int id);
    HWND hwnd() const noexcept { return hwnd_; }
    void setText(const std::wstring& text);
    std::wstring text() const;
    int height() const;
    void autoSize();

private:
    HWND hwnd_ = nullptr;
    std::wstring text_;
};

}  // namespace gv
