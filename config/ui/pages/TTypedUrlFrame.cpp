// The page of "Typed Address History": the selected user's typed addresses, deleting one or all
// of them at once, and the choice that the browser helper empties the list when the browser quits
// (written when the page's controls are stored).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/engine/SettingsEngine.h"
#include "config/engine/TypedUrls.h"
#include "config/ui/OptFrame.h"
#include "config/ui/Program.h"
#include "config/ui/pages/ToolPagesRes.h"
#include "platform/Hints.h"
#include "platform/Window.h"
#include "store/UserContext.h"

namespace gv {

class TTypedUrlFrame final : public TOptFrame {
public:
    static constexpr int kPanelHeight = 41;

    TTypedUrlFrame() : TOptFrame(PageKind::TypedUrl, IDD_TYPEDURL_PAGE) {}

    void LoadPage() override {
        if (!hintsSet_) {
            hints_.add(item(IDC_TYPEDURL_DELETE), L"Delete the selected URL");
            hints_.add(item(IDC_TYPEDURL_DELETEALL), L"Delete all entries in the list");
            hintsSet_ = true;
            hideDescription();
            layoutBody();
        }
        bool clear = SettingsStore && SettingsStore->ReadFlag(settings::clearTypedUrlKey(SelectedUser), false);
        fillList(ReadTypedUrls());
        // The registry decides whenever the user's program key can be reached.
        if (const auto stored = ReadClearTypedUrl()) clear = *stored;
        if (clear != checked(IDC_TYPEDURL_CLEAR)) {
            setCheck(IDC_TYPEDURL_CLEAR, clear);
            chkClearOnExitClick();
        }
    }

    void StorePage() override { (void)WriteClearTypedUrl(checked(IDC_TYPEDURL_CLEAR)); }

    void chkClearOnExitClick() { Modified = true; }

    void cmdDeleteURLClick() {
        HWND list = item(IDC_TYPEDURL_LIST);
        const auto sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (sel == LB_ERR) return;
        if (DeleteTypedUrl(listBoxText(list, static_cast<int>(sel)))) SendMessageW(list, LB_DELETESTRING, sel, 0);
    }

    // The list then shows what the key still holds: nothing, or what a failed deletion left.
    void cmdDeleteAllClick() {
        if (const auto left = DeleteAllTypedUrls()) fillList(*left);
    }

protected:
    bool onBodyCommand(int id, int code, HWND) override {
        switch (id) {
        case IDC_TYPEDURL_DELETE:
            if (code == BN_CLICKED) cmdDeleteURLClick();
            return true;
        case IDC_TYPEDURL_DELETEALL:
            if (code == BN_CLICKED) cmdDeleteAllClick();
            return true;
        case IDC_TYPEDURL_CLEAR:
            if (code == BN_CLICKED && !isSilent()) chkClearOnExitClick();
            return true;
        case IDC_TYPEDURL_LIST: return true;  // choosing a row edits nothing
        }
        return false;
    }

    bool onBodyMessage(UINT msg, WPARAM, LPARAM, INT_PTR&) override {
        if (msg == WM_SIZE) layoutBody();
        return false;
    }

private:
    void fillList(const std::vector<std::wstring>& urls) { fillListBox(item(IDC_TYPEDURL_LIST), urls); }

    // The list fills the page above the bottom panel: the check box at the left, the buttons at
    // the right.
    void layoutBody() {
        RECT r{};
        GetClientRect(body(), &r);
        const int w = r.right, h = r.bottom, top = std::max(0, h - kPanelHeight);
        SetWindowPos(item(IDC_TYPEDURL_LIST), nullptr, 0, 0, w, top, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(item(IDC_TYPEDURL_CLEAR), nullptr, 8, top + 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT b{};
        GetWindowRect(item(IDC_TYPEDURL_DELETEALL), &b);
        const int bw = b.right - b.left, bh = b.bottom - b.top;
        SetWindowPos(item(IDC_TYPEDURL_DELETEALL), nullptr, w - 8 - bw, top + (kPanelHeight - bh) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(item(IDC_TYPEDURL_DELETE), nullptr, w - 8 - 2 * bw - 6, top + (kPanelHeight - bh) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    Hints hints_;
    bool hintsSet_ = false;
};

namespace {
const bool registered = [] {
    RegisterPage(PageKind::TypedUrl, [] { return std::make_unique<TTypedUrlFrame>(); });
    return true;
}();
}  // namespace

}  // namespace gv
