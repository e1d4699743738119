// The browser-setting pages' field tables.
#include "config/engine/PageTables.h"

namespace gv {

namespace {

template <class R, bool R::*M>
bool* flagOf(TNodeRecord& record) {
    auto* r = dynamic_cast<R*>(&record);
    return r ? &(r->*M) : nullptr;
}

template <class R, std::wstring R::*M>
std::wstring* textOf(TNodeRecord& record) {
    auto* r = dynamic_cast<R*>(&record);
    return r ? &(r->*M) : nullptr;
}

#define GV_FLAG(R, M, N) {L## #M, N, FieldKind::Flag, &flagOf<R, &R::M>, nullptr}
#define GV_TEXT(R, M, N) {L## #M, N, FieldKind::Text, nullptr, &textOf<R, &R::M>}

constexpr PageField kFavoritiesFields[] = {
    GV_FLAG(TFavoritiesInfo, DAddFavorite, 1),
    GV_FLAG(TFavoritiesInfo, DAddSubscriptions, 2),
};
constexpr PageField kFileMenuFields[] = {
    GV_FLAG(TFileMenuInfo, DFileMenu, 1),
    GV_FLAG(TFileMenuInfo, DFileOpen, 2),
    GV_FLAG(TFileMenuInfo, DFileNew, 3),
    GV_FLAG(TFileMenuInfo, DSaveAs, 4),
    GV_FLAG(TFileMenuInfo, DClose, 5),
    GV_FLAG(TFileMenuInfo, DTheaterMode, 6),
    GV_FLAG(TFileMenuInfo, DViewSource, 7),
    GV_FLAG(TFileMenuInfo, DOptions, 8),
    GV_FLAG(TFileMenuInfo, DMailNews, 9),
    GV_FLAG(TFileMenuInfo, DWindowsUpdate, 10),
    GV_FLAG(TFileMenuInfo, DHelpMenu, 11),
    GV_FLAG(TFileMenuInfo, DForNescape, 12),
    GV_FLAG(TFileMenuInfo, DSendFeed, 13),
    GV_FLAG(TFileMenuInfo, DTipDay, 14),
    GV_FLAG(TFileMenuInfo, DTour, 15),
    GV_FLAG(TFileMenuInfo, DLinks, 16),
};
constexpr PageField kToolBarFields[] = {
    GV_FLAG(TToolbarTabInfo, DisableTB, 1),
    GV_FLAG(TToolbarTabInfo, DisableAB, 2),
    GV_FLAG(TToolbarTabInfo, DisableLB, 3),
    GV_FLAG(TToolbarTabInfo, TBCustomiz, 4),
    GV_FLAG(TToolbarTabInfo, BandCustomiz, 5),
    GV_FLAG(TToolbarTabInfo, DToolbarOptions, 6),
    GV_FLAG(TToolbarTabInfo, ToolBarBtns, 7),
};
constexpr PageField kScreenFields[] = {
    GV_TEXT(TScreenTabInfo, IEAddAnimatedBmp, 1),
    GV_TEXT(TScreenTabInfo, IEAddSmallAnimatedBmp, 2),
    GV_TEXT(TScreenTabInfo, IEAddBigBitmap, 3),
    GV_TEXT(TScreenTabInfo, IEAddSmallBitmap, 4),
    GV_TEXT(TScreenTabInfo, IEAddSkin, 5),
    GV_TEXT(TScreenTabInfo, IEAddTitle, 6),
};
constexpr PageField kDirectoriesFields[] = {
    GV_TEXT(TDirectoriesTabInfo, SetCacheDirectory, 1),
    GV_TEXT(TDirectoriesTabInfo, SetHistoryDirectory, 2),
    GV_TEXT(TDirectoriesTabInfo, SetFavoritesDirectory, 3),
    GV_TEXT(TDirectoriesTabInfo, SetCookiesDirectory, 4),
    GV_TEXT(TDirectoriesTabInfo, SetDownloadDirectory, 5),
    GV_TEXT(TDirectoriesTabInfo, SetSaveDirectory, 6),
};
constexpr PageField kPagesFields[] = {
    GV_TEXT(TPagesTabInfo, SetStartPage, 1),
    GV_TEXT(TPagesTabInfo, SetNavigationCanceled, 2),
    GV_TEXT(TPagesTabInfo, SetNavigationFailure, 3),
    GV_TEXT(TPagesTabInfo, SetPostNotCached, 4),
    GV_TEXT(TPagesTabInfo, SetOfflineInformation, 5),
};
constexpr PageField kIERestrictionsFields[] = {
    GV_FLAG(TIERestrTabInfo, DContextMenu, 1),
    GV_FLAG(TIERestrTabInfo, DLocalFiles, 2),
    GV_FLAG(TIERestrTabInfo, DDownload, 3),
    GV_FLAG(TIERestrTabInfo, DConWiz, 4),
    GV_FLAG(TIERestrTabInfo, KillPopups, 5),
    GV_TEXT(TIERestrTabInfo, DFormAuto, 6),
    GV_TEXT(TIERestrTabInfo, DPassAuto, 7),
};
constexpr PageField kGeneralTabFields[] = {
    GV_FLAG(TGeneralTabInfo, DGeneralTab, 1),
    GV_FLAG(TGeneralTabInfo, DHomepage, 2),
    GV_FLAG(TGeneralTabInfo, DSettings, 3),
    GV_FLAG(TGeneralTabInfo, DHistory, 4),
    GV_FLAG(TGeneralTabInfo, DAccessibility, 5),
    GV_FLAG(TGeneralTabInfo, DColors, 6),
    GV_FLAG(TGeneralTabInfo, DFonts, 7),
    GV_FLAG(TGeneralTabInfo, DLanguages, 8),
};
constexpr PageField kSecurityTabFields[] = {
    GV_FLAG(TSecurityTabInfo, DSecurityTab, 1),
    GV_FLAG(TSecurityTabInfo, DSecAddSites, 2),
    GV_FLAG(TSecurityTabInfo, DSecChangeSettings, 3),
};
constexpr PageField kPrivacyTabFields[] = {
    GV_FLAG(TPrivacyTabInfo, DPrivacyTab, 1),
    GV_FLAG(TPrivacyTabInfo, DSettings, 2),
};
constexpr PageField kContentTabFields[] = {
    GV_FLAG(TContentTabInfo, DContentTab, 1),
    GV_FLAG(TContentTabInfo, DProfiles, 2),
    GV_FLAG(TContentTabInfo, DCertificates, 3),
    GV_FLAG(TContentTabInfo, DRatings, 4),
    GV_FLAG(TContentTabInfo, DWallet, 5),
    GV_FLAG(TContentTabInfo, DResetWebSettings, 6),
};
constexpr PageField kConnectionsTabFields[] = {
    GV_FLAG(TConnectionsTabInfo, DConnectionsTab, 1),
    GV_FLAG(TConnectionsTabInfo, DConnectionWizard, 2),
    GV_FLAG(TConnectionsTabInfo, DConnectionSettings, 3),
};
constexpr PageField kProgramsTabFields[] = {
    GV_FLAG(TProgramsTabInfo, DProgramsTab, 1),
    GV_FLAG(TProgramsTabInfo, DMessaging, 2),
    GV_FLAG(TProgramsTabInfo, DCalendarContact, 3),
    GV_FLAG(TProgramsTabInfo, DCheckIfDefault, 4),
};
constexpr PageField kAdvancedTabFields[] = {
    GV_FLAG(TAdvancedTabInfo, DAdvancedTab, 1),
};

#undef GV_FLAG
#undef GV_TEXT

constexpr PageTable kTables[] = {
    {PageKind::Favorities, kFavoritiesNode, L"PFavoritiesInfo", nullptr, kFavoritiesFields},
    {PageKind::FileMenu, kMenuOptionsNode, L"PFileMenuInfo", nullptr, kFileMenuFields},
    {PageKind::ToolBar, kToolbarOptionsNode, L"PToolbarTabInfo", nullptr, kToolBarFields},
    {PageKind::Screen, kScreenOptionsNode, L"PScreenTabInfo", nullptr, kScreenFields},
    {PageKind::Directories, kDirectoriesNode, L"PDirectoriesTabInfo", nullptr, kDirectoriesFields},
    {PageKind::Pages, kPagesNode, L"PPagesTabInfo", L"PagesTabInfo", kPagesFields},
    {PageKind::IERestrictions, kIERestrictionsNode, L"PIERestrTabInfo", nullptr, kIERestrictionsFields},
    {PageKind::GeneralTab, kGeneralTabNode, L"PGeneralTabInfo", nullptr, kGeneralTabFields},
    {PageKind::SecurityTab, kSecurityTabNode, L"PSecurityTabInfo", nullptr, kSecurityTabFields},
    {PageKind::PrivacyTab, kPrivacyTabNode, nullptr, nullptr, kPrivacyTabFields},
    {PageKind::ContentTab, kContentTabNode, L"PContentTabInfo", nullptr, kContentTabFields},
    {PageKind::ConnectionsTab, kConnectionsTabNode, L"PConnectionsTabInfo", nullptr, kConnectionsTabFields},
    {PageKind::ProgramsTab, kProgramsTabNode, L"PProgramsTabInfo", nullptr, kProgramsTabFields},
    {PageKind::AdvancedTab, kAdvancedTabNode, L"PAdvancedTabInfo", nullptr, kAdvancedTabFields},
};

}  // namespace

std::span<const PageTable> OptionPageTables() noexcept { return kTables; }

const PageTable* FindPageTable(PageKind kind) noexcept {
    for (const auto& t : kTables)
        if (t.kind == kind) return &t;
    return nullptr;
}

const PageTable* FindPageTableBySection(std::wstring_view section) noexcept {
    for (const auto& t : kTables)
        if ((t.section && section == t.section) || (t.altSection && section == t.altSection)) return &t;
    return nullptr;
}

const PageField* FindPageField(const PageTable& table, std::wstring_view name) noexcept {
    for (const auto& f : table.fields)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace gv
