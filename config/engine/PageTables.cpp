// The browser-setting pages' field tables.
#include "config/engine/PageTables.h"

#include <algorithm>

namespace gv {

namespace {

// The dynamic_cast makes the accessor return null for a record of another type instead of a
// pointer into the wrong object; for example, flagOf<TFavoritiesInfo,
// &TFavoritiesInfo::DAddFavorite> on a TFileMenuInfo gives null.
template <class R, bool R::*M>
bool* flagOf(TNodeRecord& record) {
    auto* r = dynamic_cast<R*>(&record);
    return r ? &(r->*M) : nullptr;
}

// This is the text counterpart of flagOf: it returns the string member of an R record, or null
// when the record is not an R.
template <class R, std::wstring R::*M>
std::wstring* textOf(TNodeRecord& record) {
    auto* r = dynamic_cast<R*>(&record);
    return r ? &(r->*M) : nullptr;
}

// Each table's record factory creates a new record of the page's own type and returns it as a
// TNodeRecord that the caller owns.
template <class R>
std::unique_ptr<TNodeRecord> fresh() {
    return std::make_unique<R>();
}

// The field's name is the member name made into a wide string (L"DAddFavorite" for DAddFavorite),
// which FindPageField matches against. A flag field sets only the flag accessor and leaves the
// text accessor null, and ROW is what FieldsInScreenOrder sorts by.
#define GV_FLAG(R, M, N, ROW, CAPTION) {L## #M, N, FieldKind::Flag, &flagOf<R, &R::M>, nullptr, CAPTION, ROW}
// A text field sets only the text accessor and takes a bare EditKind enumerator, so FileName
// becomes EditKind::FileName.
#define GV_TEXT(R, M, N, ROW, CAPTION, EDIT) \
    {L## #M, N, FieldKind::Text, nullptr, &textOf<R, &R::M>, CAPTION, ROW, EditKind::EDIT}

constexpr PageField kFavoritiesFields[] = {
    GV_FLAG(TFavoritiesInfo, DAddFavorite, 1, 1, L"Disable \"Add-Favorite dialog\""),
    GV_FLAG(TFavoritiesInfo, DAddSubscriptions, 2, 2, L"Disable \"Make available offline\" option on \"Add-Favorite\" dialog "),
};
// Here the second value and the row differ: sorted by row, the screen shows DMailNews (8),
// DWindowsUpdate (9), DLinks (10) and only then DOptions (11), while rows 1 to 16 each appear
// once.
constexpr PageField kFileMenuFields[] = {
    GV_FLAG(TFileMenuInfo, DFileMenu, 1, 1, L"Disable the \"File\" item of the main menu "),
    GV_FLAG(TFileMenuInfo, DFileOpen, 2, 2, L"Disable the \"Open\" item of the \"File-menu\""),
    GV_FLAG(TFileMenuInfo, DFileNew, 3, 3, L"Disable the \"New\" item of the \"File-menu\""),
    GV_FLAG(TFileMenuInfo, DSaveAs, 4, 4, L"Disable the \"Save As\" item of the \"File-menu\""),
    GV_FLAG(TFileMenuInfo, DClose, 5, 5, L"Disable the \"Close\" item of the \"File-menu\""),
    GV_FLAG(TFileMenuInfo, DTheaterMode, 6, 6, L"Disable the \"Theater Mode\" item of the \"View-menu\""),
    GV_FLAG(TFileMenuInfo, DViewSource, 7, 7, L"Disable the \"View Source\" item of the \"View-menu\""),
    GV_FLAG(TFileMenuInfo, DOptions, 8, 11, L"Disable the \"Internet Options\" item of \"Tools-menu\""),
    GV_FLAG(TFileMenuInfo, DMailNews, 9, 8, L"Disable the \"Mail and News\" item of \"Tools-menu\""),
    GV_FLAG(TFileMenuInfo, DWindowsUpdate, 10, 9, L"Disable the \"Windows Update\" item of \"Tools-menu\""),
    GV_FLAG(TFileMenuInfo, DHelpMenu, 11, 12, L"Disable the \"Help\" item of the main menu "),
    GV_FLAG(TFileMenuInfo, DForNescape, 12, 13, L"Disable the \"For Netscape Users\" item of \"Help-menu\""),
    GV_FLAG(TFileMenuInfo, DSendFeed, 13, 14, L"Disable the \"Send Feedback\" item of \"Help-menu\""),
    GV_FLAG(TFileMenuInfo, DTipDay, 14, 15, L"Disable the \"Tip of the Day\" item of \"Help-menu\""),
    GV_FLAG(TFileMenuInfo, DTour, 15, 16, L"Disable the \"Tour\" (Tutorial) item of \"Help-menu\""),
    GV_FLAG(TFileMenuInfo, DLinks, 16, 10, L"Disable the \"Show Related Links\" item of \"Tools-menu\""),
};
// TBCustomiz and BandCustomiz swap places on screen, at rows 5 and 4.
constexpr PageField kToolBarFields[] = {
    GV_FLAG(TToolbarTabInfo, DisableTB, 1, 1, L"Disable Tool Bar"),
    GV_FLAG(TToolbarTabInfo, DisableAB, 2, 2, L"Disable Address Bar"),
    GV_FLAG(TToolbarTabInfo, DisableLB, 3, 3, L"Disable Links Bar"),
    GV_FLAG(TToolbarTabInfo, TBCustomiz, 4, 5, L"Disable Toolbar customization"),
    GV_FLAG(TToolbarTabInfo, BandCustomiz, 5, 4, L"No adding or removing menu or toolbars"),
    GV_FLAG(TToolbarTabInfo, DToolbarOptions, 6, 6, L"Disable the \"Toolbar Options\" - resizing/replacing of Toolbar"),
    GV_FLAG(TToolbarTabInfo, ToolBarBtns, 7, 7, L"Remove Selected Internet Explorer Toolbar Buttons"),
};
// All six are text fields: five use EditKind::FileName, and the caption field uses Plain.
constexpr PageField kScreenFields[] = {
    GV_TEXT(TScreenTabInfo, IEAddAnimatedBmp, 1, 1, L"Replace big animated Bitmap", FileName),
    GV_TEXT(TScreenTabInfo, IEAddSmallAnimatedBmp, 2, 2, L"Replace small animated Bitmap", FileName),
    GV_TEXT(TScreenTabInfo, IEAddBigBitmap, 3, 3, L"Replace Animated bitmap with fixed bitmap (Big)", FileName),
    GV_TEXT(TScreenTabInfo, IEAddSmallBitmap, 4, 4, L"Replace Animated bitmap with fixed bitmap (Small)", FileName),
    GV_TEXT(TScreenTabInfo, IEAddSkin, 5, 5, L"Set Toolbar-background Bitmap", FileName),
    GV_TEXT(TScreenTabInfo, IEAddTitle, 6, 6, L"Set windows Caption", Plain),
};
// Every directory field uses EditKind::Folder.
constexpr PageField kDirectoriesFields[] = {
    GV_TEXT(TDirectoriesTabInfo, SetCacheDirectory, 1, 1, L"Set Cache Directory", Folder),
    GV_TEXT(TDirectoriesTabInfo, SetHistoryDirectory, 2, 2, L"Set History Directory", Folder),
    GV_TEXT(TDirectoriesTabInfo, SetFavoritesDirectory, 3, 3, L"Set Favorites Directory", Folder),
    GV_TEXT(TDirectoriesTabInfo, SetCookiesDirectory, 4, 4, L"Set Cookies Directory", Folder),
    GV_TEXT(TDirectoriesTabInfo, SetDownloadDirectory, 5, 5, L"Set Download Directory", Folder),
    GV_TEXT(TDirectoriesTabInfo, SetSaveDirectory, 6, 6, L"Set Save Directory", Folder),
};
// Every page field uses EditKind::FileName.
constexpr PageField kPagesFields[] = {
    GV_TEXT(TPagesTabInfo, SetStartPage, 1, 1, L"Set Start Page", FileName),
    GV_TEXT(TPagesTabInfo, SetNavigationCanceled, 2, 2, L"Set Navigation Canceled", FileName),
    GV_TEXT(TPagesTabInfo, SetNavigationFailure, 3, 3, L"Set Navigation Failure", FileName),
    GV_TEXT(TPagesTabInfo, SetPostNotCached, 4, 4, L"Set Post Not Cached", FileName),
    GV_TEXT(TPagesTabInfo, SetOfflineInformation, 5, 5, L"Set Offline Information", FileName),
};
// This table mixes flags and text fields: DFormAuto and DPassAuto are stored as strings but edited
// with EditKind::CheckBox. In row order the fields are KillPopups, DDownload, DContextMenu,
// DLocalFiles, DFormAuto, DPassAuto and DConWiz.
constexpr PageField kIERestrictionsFields[] = {
    GV_FLAG(TIERestrTabInfo, DContextMenu, 1, 3, L"Disable Context Menu - Disable right-click menu"),
    GV_FLAG(TIERestrTabInfo, DLocalFiles, 2, 4, L"Disable the ability to browse to the local file system "),
    GV_FLAG(TIERestrTabInfo, DDownload, 3, 2, L"Disable Files Downloading "),
    GV_FLAG(TIERestrTabInfo, DConWiz, 4, 7, L"Disable the Internet Connection Wizard"),
    GV_FLAG(TIERestrTabInfo, KillPopups, 5, 1, L"Kill pop-up windows"),
    GV_TEXT(TIERestrTabInfo, DFormAuto, 6, 5, L"Disable Form Autocomplete", CheckBox),
    GV_TEXT(TIERestrTabInfo, DPassAuto, 7, 6, L"Disable Password Autocomplete", CheckBox),
};
// Here the second value equals the row in every field, so the screen order is the table order.
constexpr PageField kGeneralTabFields[] = {
    GV_FLAG(TGeneralTabInfo, DGeneralTab, 1, 1, L"Disable the \"General\" Tab on the \"Internet Options\""),
    GV_FLAG(TGeneralTabInfo, DHomepage, 2, 2, L"Disable the \"Homepage\" option"),
    GV_FLAG(TGeneralTabInfo, DSettings, 3, 3, L"Disable the \"Settings\" option"),
    GV_FLAG(TGeneralTabInfo, DHistory, 4, 4, L"Disable the \"History\" option"),
    GV_FLAG(TGeneralTabInfo, DAccessibility, 5, 5, L"Disable the \"Accessibility\" option"),
    GV_FLAG(TGeneralTabInfo, DColors, 6, 6, L"Disable the \"Colors\" option"),
    GV_FLAG(TGeneralTabInfo, DFonts, 7, 7, L"Disable the \"Fonts\" option"),
    GV_FLAG(TGeneralTabInfo, DLanguages, 8, 8, L"Disable the \"Languages\" option"),
};
// The second value and the row match in every field, so sorting keeps the table order.
constexpr PageField kSecurityTabFields[] = {
    GV_FLAG(TSecurityTabInfo, DSecurityTab, 1, 1, L"Disable the \"Security\" Tab on the \"Internet Options\""),
    GV_FLAG(TSecurityTabInfo, DSecAddSites, 2, 2, L"Disable the \"Add Sites\" option"),
    GV_FLAG(TSecurityTabInfo, DSecChangeSettings, 3, 3, L"Disable the \"Change Settings\" option"),
};
// DSettings also names a member of TGeneralTabInfo, but each accessor is bound to its own record
// type and FindPageField searches only one table, so the two never mix.
constexpr PageField kPrivacyTabFields[] = {
    GV_FLAG(TPrivacyTabInfo, DPrivacyTab, 1, 1, L"Disable the \"Privacy\" Tab on the \"Internet Options\""),
    GV_FLAG(TPrivacyTabInfo, DSettings, 2, 2, L"Disable modify the \"Privacy settings\""),
};
// The second value and the row match in every field.
constexpr PageField kContentTabFields[] = {
    GV_FLAG(TContentTabInfo, DContentTab, 1, 1, L"Disable the \"Content\" Tab on the \"Internet Options\""),
    GV_FLAG(TContentTabInfo, DProfiles, 2, 2, L"Disable the \"Profiles\" option"),
    GV_FLAG(TContentTabInfo, DCertificates, 3, 3, L"Disable the \"Certificates\" option"),
    GV_FLAG(TContentTabInfo, DRatings, 4, 4, L"Disable the \"Ratings\" option"),
    GV_FLAG(TContentTabInfo, DWallet, 5, 5, L"Disable the \"Wallet\" option"),
    GV_FLAG(TContentTabInfo, DResetWebSettings, 6, 6, L"Disable the \"Reset Web Settings \" option"),
};
// The second value and the row match in every field.
constexpr PageField kConnectionsTabFields[] = {
    GV_FLAG(TConnectionsTabInfo, DConnectionsTab, 1, 1, L"Disable the \"Connections\" Tab on the \"Internet Options\""),
    GV_FLAG(TConnectionsTabInfo, DConnectionWizard, 2, 2, L"Disable the \"Connection Wizard\" option"),
    GV_FLAG(TConnectionsTabInfo, DConnectionSettings, 3, 3, L"Disable the \"Connection Settings \" option"),
};
// The second value and the row match in every field.
constexpr PageField kProgramsTabFields[] = {
    GV_FLAG(TProgramsTabInfo, DProgramsTab, 1, 1, L"Disable the \"Programs\" Tab on the \"Internet Options\""),
    GV_FLAG(TProgramsTabInfo, DMessaging, 2, 2, L"Disable the \"Messaging\" option"),
    GV_FLAG(TProgramsTabInfo, DCalendarContact, 3, 3, L"Disable the \"Calendar Contact\" option"),
    GV_FLAG(TProgramsTabInfo, DCheckIfDefault, 4, 4, L"Disable the \"Check If Default\" option"),
};
// This table has a single flag, so its screen order cannot change.
constexpr PageField kAdvancedTabFields[] = {
    GV_FLAG(TAdvancedTabInfo, DAdvancedTab, 1, 1, L"Disable the \"Advanced\" Tab on the \"Internet Options\""),
};

#undef GV_FLAG
#undef GV_TEXT

// There is one entry for each page kind that has a field table, giving the kind, its fixed node,
// its section name, an alternative name, its fields and its record factory. Pages can be found
// under either of two names, and PrivacyTab has no name, so FindPageTableBySection never returns
// it.
constexpr PageTable kTables[] = {
    {PageKind::Favorities, kFavoritiesNode, L"PFavoritiesInfo", nullptr, kFavoritiesFields, &fresh<TFavoritiesInfo>},
    {PageKind::FileMenu, kMenuOptionsNode, L"PFileMenuInfo", nullptr, kFileMenuFields, &fresh<TFileMenuInfo>},
    {PageKind::ToolBar, kToolbarOptionsNode, L"PToolbarTabInfo", nullptr, kToolBarFields, &fresh<TToolbarTabInfo>},
    {PageKind::Screen, kScreenOptionsNode, L"PScreenTabInfo", nullptr, kScreenFields, &fresh<TScreenTabInfo>},
    {PageKind::Directories, kDirectoriesNode, L"PDirectoriesTabInfo", nullptr, kDirectoriesFields, &fresh<TDirectoriesTabInfo>},
    {PageKind::Pages, kPagesNode, L"PPagesTabInfo", L"PagesTabInfo", kPagesFields, &fresh<TPagesTabInfo>},
    {PageKind::IERestrictions, kIERestrictionsNode, L"PIERestrTabInfo", nullptr, kIERestrictionsFields, &fresh<TIERestrTabInfo>},
    {PageKind::GeneralTab, kGeneralTabNode, L"PGeneralTabInfo", nullptr, kGeneralTabFields, &fresh<TGeneralTabInfo>},
    {PageKind::SecurityTab, kSecurityTabNode, L"PSecurityTabInfo", nullptr, kSecurityTabFields, &fresh<TSecurityTabInfo>},
    {PageKind::PrivacyTab, kPrivacyTabNode, nullptr, nullptr, kPrivacyTabFields, &fresh<TPrivacyTabInfo>},
    {PageKind::ContentTab, kContentTabNode, L"PContentTabInfo", nullptr, kContentTabFields, &fresh<TContentTabInfo>},
    {PageKind::ConnectionsTab, kConnectionsTabNode, L"PConnectionsTabInfo", nullptr, kConnectionsTabFields, &fresh<TConnectionsTabInfo>},
    {PageKind::ProgramsTab, kProgramsTabNode, L"PProgramsTabInfo", nullptr, kProgramsTabFields, &fresh<TProgramsTabInfo>},
    {PageKind::AdvancedTab, kAdvancedTabNode, L"PAdvancedTabInfo", nullptr, kAdvancedTabFields, &fresh<TAdvancedTabInfo>},
};

}  // namespace

// Returns a view over the static array of 14 tables, which stays valid for the whole run.
std::span<const PageTable> OptionPageTables() noexcept { return kTables; }

// Returns the first table with that kind; kinds without a table, such as Section, SecZone, Spy or
// URLs, give null.
const PageTable* FindPageTable(PageKind kind) noexcept {
    for (const auto& t : kTables)
        if (t.kind == kind) return &t;
    return nullptr;
}

// Null names are tested before comparing, so a table without a section or without an alternative
// name is never matched on it; the comparison is exact and case-sensitive.
const PageTable* FindPageTableBySection(std::wstring_view section) noexcept {
    for (const auto& t : kTables)
        if ((t.section && section == t.section) || (t.altSection && section == t.altSection)) return &t;
    return nullptr;
}

// The pointers refer to the static tables and are sorted by row. std::sort is not stable, so
// fields with equal rows would come out in no fixed order, but each table shown uses distinct
// rows; for example kFileMenuFields puts DLinks tenth.
std::vector<const PageField*> FieldsInScreenOrder(const PageTable& table) {
    std::vector<const PageField*> out;
    for (const auto& f : table.fields) out.push_back(&f);
    std::sort(out.begin(), out.end(), [](const PageField* a, const PageField* b) { return a->row < b->row; });
    return out;
}

// The name must be the member name exactly, for example L"DOptions"; a name that belongs to
// another table, or differs in case, gives null.
const PageField* FindPageField(const PageTable& table, std::wstring_view name) noexcept {
    for (const auto& f : table.fields)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace gv
