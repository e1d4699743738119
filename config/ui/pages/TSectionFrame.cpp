// The page of the five section nodes: one picture and one link per child of the node, each link
// selecting its child in the tree, and a few lines about the section in the help area.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/ui/MainFrm.h"
#include "config/ui/OptFrame.h"
#include "config/ui/Pictures.h"
#include "config/ui/Program.h"
#include "config/ui/pages/ToolPagesRes.h"
#include "platform/WebLabel.h"

namespace gv {

namespace {

// Pictures sit at x 24 and links at x 50, in rows from y 24 every 25 pixels. Each picture control
// is 20 pixels square, with an 18-pixel image drawn inside it.
constexpr int kLeftPicture = 24, kLeftLink = 50, kTop = 24, kStep = 25, kPictureBox = 20, kPicture = 18;
// The colour of every link.
constexpr COLORREF kNavy = RGB(0, 0, 128);

// The five section help texts, chosen by node index in LoadPage.
const wchar_t kIESettingsText[] =
    L"Options of this section let you disable individual menu items and prevent others from editing your Favorites. It also "
    L"allows you to disable individual tabs in the Internet Options dialog, as well as specific settings from each tab. Still "
    L"other settings let you change the title caption, toolbar background, and animated icon; change default folders; and "
    L"replace standard error information pages. ";
const wchar_t kOptionTabsText[] =
    L"This section enables you of choosing between 6 tabs used in Internet Options dialog. Under each category, it is clear and "
    L"precise what you are disabling, so you can be kept aware. ";
const wchar_t kZonesText[] =
    L"Internet Explorer includes five predefined zones: Internet, Local Intranet, Trusted Sites, Restricted Sites, and My "
    L"Computer. \r\n"
    L"This section allows you to add or remove Web sites from the zones depending on your level of trust in a Web site.+Read "
    L"the help file to get more info How to Configure Security Zones using Internet Explorer.";
const wchar_t kUserSettingsText[] =
    L"Here are options to log a user activity and make IE Browser go the home page after a certain time of the user inactivity.";
const wchar_t kToolsText[] =
    L"A cookie is a small piece of information that a web server stores on your computer and reads back each time your browser "
    L"asks that server for a page again; so a site can follow what you click on its pages.\r\n"
    L"Not all cookies are bad: many sites use them only to remember you and save you from typing the same things again.\r\n"
    L"For example, a stock quote site (say, quotes.example.com) can show you the quotes you looked at last time you visited, "
    L"because it wrote them into a cookie.\r\n"
    L"Or a virtual shop keeps your shopping list in a cookie while you browse from one shelf to the next, until you pay.\r\n"
    L"Here you can browse and delete cookies.";

}  // namespace

class TSectionFrame final : public TOptFrame {
public:
    TSectionFrame() : TOptFrame(PageKind::Section, IDD_SECTION_PAGE) {}

    // A section page has nothing to store.
    void StorePage() override {}

    // Destroys the previous node's pictures and links, then makes one pair per child. Child i's
    // picture has id IDC_SECTION_FIRST + 2i and its link the next id; for example, child 2 uses +4
    // and +5.
    void LoadPage() override {
        setDescription(L"");
        for (auto& l : links_)
            if (l->hwnd()) DestroyWindow(l->hwnd());
        links_.clear();
        for (HWND p : pictures_) DestroyWindow(p);
        pictures_.clear();
        images_.clear();
        // A page without a node stays empty.
        if (!Node) return;
        for (std::size_t i = 0; i < Node->childCount(); ++i) {
            const TreeNode& child = Node->child(i);
            const int y = kTop + kStep * static_cast<int>(i);
            const int id = IDC_SECTION_FIRST + 2 * static_cast<int>(i);
            HWND picture = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, kLeftPicture, y, kPictureBox,
                                           kPictureBox, body(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                           GetModuleHandleW(nullptr), nullptr);
            pictures_.push_back(picture);
            // images_ runs parallel to pictures_, and WM_DRAWITEM draws picture i with images_[i].
            images_.push_back(child.imageIndex());
            auto link = std::make_unique<WebLabel>();
            link->create(body(), id + 1, child.text(), kLeftLink, y);
            link->setFont(L"MS Sans Serif", 12, false);
            link->setColor(kNavy);
            // The child's position is captured by value, so each link selects its own child.
            link->onClick = [this, i] { SectionLinkClick(static_cast<int>(i)); };
            links_.push_back(std::move(link));
        }
        // right becomes the right edge of the widest link.
        int right = 0;
        for (auto& l : links_) {
            RECT r{};
            GetWindowRect(l->hwnd(), &r);
            right = std::max(right, kLeftLink + static_cast<int>(r.right - r.left));
        }
        // The links set the scroll range; the body still fills the page when they are few.
        resizeBody(right + kLeftPicture, kTop + kStep * static_cast<int>(links_.size()) + kTop);
        // Any other node index leaves the help area empty.
        const int index = Node->absoluteIndex();
        std::wstring help;
        if (index == kIESettingsNode) help = kIESettingsText;
        else if (index == kIEOptionTabsNode) help = kOptionTabsText;
        else if (index == kSecurityZonesNode) help = kZonesText;
        else if (index == UserSettingsIndex) help = kUserSettingsText;
        else if (index == ToolsIndex) help = kToolsText;
        setDescriptionScrollBar(index == ToolsIndex);
        setDescription(help);
    }

    // Selects the child at `position` in the tree; the main window then shows its page.
    void SectionLinkClick(int position) {
        // The position is checked against the current child count, and nothing happens when there
        // is no main window.
        if (!Node || !MainFrm || position < 0 || static_cast<std::size_t>(position) >= Node->childCount()) return;
        MainFrm->OptTreeView().select(Node->child(static_cast<std::size_t>(position)).absoluteIndex());
    }

protected:
    // Covers both ids of every child, its picture and its link.
    bool onBodyCommand(int id, int, HWND) override {
        // Clicks on the pictures and links edit nothing.
        return id >= IDC_SECTION_FIRST && id < IDC_SECTION_FIRST + 2 * static_cast<int>(pictures_.size());
    }

    // Paints each owner-drawn picture: the window's skin brush as the background, then the child's
    // tree image. result TRUE tells the dialog the item was drawn.
    bool onBodyMessage(UINT msg, WPARAM, LPARAM lp, INT_PTR& result) override {
        if (msg != WM_DRAWITEM) return false;
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        for (std::size_t i = 0; i < pictures_.size(); ++i) {
            if (draw->hwndItem != pictures_[i]) continue;
            FillRect(draw->hDC, &draw->rcItem, skins().brush(SkinPart::Window));
            PaintTreePicture(draw->hDC, images_[i], draw->rcItem.left, draw->rcItem.top, kPicture);
            result = TRUE;
            return true;
        }
        return false;
    }

private:
    // Only the "Tools" help text is long enough to need a vertical scroll bar.
    void setDescriptionScrollBar(bool on) {
        // Returns early when the style already matches. Otherwise SWP_FRAMECHANGED is needed for
        // the added or removed scroll bar to show.
        HWND m = memo();
        const LONG_PTR style = GetWindowLongPtrW(m, GWL_STYLE);
        const LONG_PTR wanted = on ? (style | WS_VSCROLL) : (style & ~static_cast<LONG_PTR>(WS_VSCROLL));
        if (wanted == style) return;
        SetWindowLongPtrW(m, GWL_STYLE, wanted);
        SetWindowPos(m, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

    // The three lists are rebuilt together in LoadPage, one entry per child.
    std::vector<HWND> pictures_;
    std::vector<int> images_;
    std::vector<std::unique_ptr<WebLabel>> links_;
};

namespace {
// Registers the section page factory during static initialization.
const bool registered = [] {
    RegisterPage(PageKind::Section, [] { return std::make_unique<TSectionFrame>(); });
    return true;
}();
}  // namespace

}  // namespace gv
