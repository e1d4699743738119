// The frame of an option page: a title bar (text and 32 x 32 picture), a description memo, a
// splitter, and a scroll box holding the page's own controls from a child dialog template.
// Setting a control from code through the helpers here never counts as an edit.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "base/Unique.h"
#include "platform/Controls.h"
#include "platform/ImageList.h"
#include "platform/Window.h"

namespace gv {

class PageFrame : public Window {
public:
    static constexpr int kTitleHeight = 41;
    static constexpr int kMemoHeight = 112;

    PageFrame();
    ~PageFrame() override;

    // Creates the frame in `parent`; `bodyTemplate` 0 gives a page without controls of its own.
    bool create(HWND parent, HINSTANCE module, int bodyTemplate);
    HWND body() const noexcept;
    HWND memo() const noexcept { return memo_; }
    // Gives the body a new size (pixels) for its scroll range, for pages that add controls at
    // run time.
    void resizeBody(int width, int height);

    void setTitle(std::wstring text);
    const std::wstring& title() const noexcept { return title_; }
    // Takes ownership of `icon` (may be nullptr).
    void setTitleIcon(HICON icon);
    void setDescription(const std::wstring& text);
    // Whether the description's lines wrap at the memo's width (they do unless switched off).
    void setDescriptionWrap(bool wrap);
    // Hides the description and its splitter for good; the body takes their place.
    void hideDescription();
    // Suspends drawing of the description until the matching end (the text is drawn once).
    void beginDescriptionUpdate();
    void endDescriptionUpdate();

    // Runs when the administrator edits a control of the page (not when code sets one).
    std::function<void()> onEdited;

    // Control helpers on the body; setters never report an edit. item() is a control of the body
    // (not of the frame, as Window::item would give).
    HWND item(int id) const;
    void setText(int id, const std::wstring& text);
    std::wstring text(int id) const;
    void setCheck(int id, bool checked);
    bool checked(int id) const;
    // Runs `f` with edit reports switched off (for any other way of setting controls).
    template <class F>
    void silently(F&& f) {
        ++silent_;
        try {
            f();
        } catch (...) {
            --silent_;
            throw;
        }
        --silent_;
    }
    bool isSilent() const noexcept { return silent_ > 0; }

protected:
    // Called once the body exists and before the scroll box measures it: a page that makes its
    // controls at run time makes them here and sizes the body to hold them.
    virtual void onBodyCreated() {}
    // Commands of the body's controls; return true when handled. Unhandled change notifications
    // (edit change, button click, selection change) count as an edit.
    virtual bool onBodyCommand(int id, int code, HWND ctrl) { return false; }
    // Other messages of the body dialog.
    virtual bool onBodyMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) { return false; }
    // Reports an edit unless code is setting controls.
    void markEdited();

    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    class Body;
    class ScrollBox;
    void layout();
    void createMemo(bool wrap);
    void paintTitle(HDC dc);
    std::unique_ptr<ScrollBox> scroll_;
    std::unique_ptr<Body> body_;
    Splitter splitter_;
    HWND memo_ = nullptr;
    int memoHeight_ = kMemoHeight;
    bool memoHidden_ = false;
    std::wstring title_;
    UniqueIcon icon_;
    UniqueGdi titleFont_;
    int silent_ = 0;
    friend class Body;
};

}  // namespace gv
