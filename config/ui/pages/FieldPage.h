// TFieldPage: a browser-setting page whose controls are made from its field table (PageTables.h),
// in the table's screen order: a check box per flag (and per form auto-complete text, checked
// exactly for "no"), a label and an edit per text, with a browse button for file names and
// folders. It serves the check-box pages and the text pages; the toolbar page adds its button
// list on top of it.
#pragma once
#include <string>

#include "config/engine/PageTables.h"
#include "config/ui/OptFrame.h"

namespace gv {

class TFieldPage : public TOptFrame {
public:
    explicit TFieldPage(PageKind kind);

    void LoadPage() override;
    void StorePage() override;

    const PageTable& table() const noexcept { return table_; }
    // The control that edits a field, by the field's control name; null when there is none.
    HWND control(const wchar_t* name) const;

protected:
    void onBodyCreated() override;
    bool onBodyCommand(int id, int code, HWND ctrl) override;
    // Room for controls below the table's rows: `top` is the first free line (pixels); returns
    // the bottom of what was added, or `top`.
    virtual int addControls(int top) { return top; }
    // The node's record; created (of the page's type) when the node has none yet.
    TNodeRecord& fieldRecord();
    // Dialog units of the body in pixels.
    RECT dialogRect(int x, int y, int w, int h) const;
    HWND makeControl(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, const RECT& at, int id);

private:
    void stripQuotes(int id);
    const PageTable& table_;
};

}  // namespace gv
