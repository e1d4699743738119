// The page base and the page table.
#include "config/ui/OptFrame.h"

#include <map>
#include <stdexcept>

namespace gv {

// Node is set before LoadPage runs, so record<T>() inside LoadPage finds the node; a null node
// gives an empty title.
void TOptFrame::InitPage(TreeNode* node, HICON titleIcon) {
    Node = node;
    setTitleIcon(titleIcon);
    setTitle(node ? node->text() : std::wstring());
    try {
        silently([&] { LoadPage(); });
    } catch (...) {
        endDescriptionUpdate();
        throw;
    }
    endDescriptionUpdate();
}

namespace {
// A function-local static is built on first use, so a RegisterPage call from another file's static
// initializer still finds the map constructed.
std::map<PageKind, PageFactory>& table() {
    static std::map<PageKind, PageFactory> pages;
    return pages;
}
}  // namespace

// Registering a kind again replaces its earlier factory.
void RegisterPage(PageKind kind, PageFactory factory) { table()[kind] = std::move(factory); }

void UnregisterPage(PageKind kind) { table().erase(kind); }

std::unique_ptr<TOptFrame> CreatePage(PageKind kind) {
    const auto it = table().find(kind);
    // An unregistered kind, an empty factory or a factory that returns null all fall back to a
    // plain TOptFrame of that kind.
    if (it != table().end() && it->second) {
        if (auto page = it->second()) return page;
    }
    return std::make_unique<TOptFrame>(kind);
}

// None, and any value the switch does not list, give an empty name.
const wchar_t* PageClassName(PageKind kind) noexcept {
    switch (kind) {
    case PageKind::None: return L"";
    case PageKind::Section: return L"TSectionFrame";
    case PageKind::Favorities: return L"TFavorities";
    case PageKind::FileMenu: return L"TIEFileMenu";
    case PageKind::ToolBar: return L"TToolBarFrame";
    case PageKind::Screen: return L"TScreenTab";
    case PageKind::Directories: return L"TDirectoriesTab";
    case PageKind::Pages: return L"TPagesTab";
    case PageKind::IERestrictions: return L"TIERestrictions";
    case PageKind::GeneralTab: return L"TGeneralTab";
    case PageKind::SecurityTab: return L"TSecurityTab";
    case PageKind::PrivacyTab: return L"TPrivacyTabFrame";
    case PageKind::ContentTab: return L"TContentTab";
    case PageKind::ConnectionsTab: return L"TConnectionsTab";
    case PageKind::ProgramsTab: return L"TProgramsTab";
    case PageKind::AdvancedTab: return L"TAdvancedTab";
    case PageKind::SecZone: return L"TSecZoneTab";
    case PageKind::Spy: return L"TSpyTab";
    case PageKind::URLs: return L"TURLs";
    case PageKind::UserLog: return L"TUserLogTab";
    case PageKind::Cookies: return L"TCookiesFrame";
    case PageKind::UrlHistory: return L"TUrlHistoryFrame";
    case PageKind::TypedUrl: return L"TTypedUrlFrame";
    }
    return L"";
}

}  // namespace gv
