// Applying the node records to the policy keys, rewriting the user's Groups key, and the reset
// that the removal mode runs for every user.
#include <windows.h>

#include <algorithm>

#include "base/Strings.h"
#include "config/engine/Messages.h"
#include "config/engine/SettingsEngine.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"
#include "store/policy/PolicyStore.h"
#include "store/policy/PolicyTable.h"
#include "store/services/PasswordScrambling.h"

namespace gv {

namespace {

// Loading gives every page node its record. Should a caller save a tree that was never loaded,
// a node without its record writes nothing rather than clearing the user's settings.
template <class T>
const T* recordAt(const OptionTree& tree, int index) {
    const TreeNode* node = tree.nodeAt(index);
    return node ? node->dataAs<T>() : nullptr;
}

}  // namespace

bool ApplyAll(OptionTree& tree, std::wstring* error) {
    // Every write is made whatever the earlier ones gave; the first value that could not be
    // written is the one reported.
    std::wstring failed;
    auto note = [&failed](bool written, std::wstring_view valueName) {
        if (!written && failed.empty()) failed = valueName;
    };

    if (const auto* fav = recordAt<TFavoritiesInfo>(tree, kFavoritiesNode)) {
        note(SetNoFavorites(fav->DAddFavorite), L"NoFavorites");
        note(SetNoAddingSubScriptions(fav->DAddSubscriptions), L"NoAddingSubScriptions");
    }

    if (const auto* menu = recordAt<TFileMenuInfo>(tree, kMenuOptionsNode)) {
        note(SetNoFileMenu(menu->DFileMenu), L"NoFileMenu");
        note(SetNoFileOpen(menu->DFileOpen), L"NoFileOpen");
        note(SetNoFileNew(menu->DFileNew), L"NoFileNew");
        note(SetNoBrowserSaveAs(menu->DSaveAs), L"NoBrowserSaveAs");
        note(SetNoBrowserClose(menu->DClose), L"NoBrowserClose");
        note(SetNoTheaterMode(menu->DTheaterMode), L"NoTheaterMode");
        note(SetNoViewSource(menu->DViewSource), L"NoViewSource");
        note(SetNoBrowserOptions(menu->DOptions), L"NoBrowserOptions");
        note(SetNoFolderOptions(menu->DLinks), L"NoFolderOptions");
        note(SetRestGoMenu(menu->DMailNews), L"RestGoMenu");
        note(SetNoWindowsUpdate(menu->DWindowsUpdate), L"NoWindowsUpdate");
        note(SetNoHelpMenu(menu->DHelpMenu), L"NoHelpMenu");
        note(SetNoHelpItemNetscapeHelp(menu->DForNescape), L"NoHelpItemNetscapeHelp");
        note(SetNoHelpItemSendFeedback(menu->DSendFeed), L"NoHelpItemSendFeedback");
        note(SetNoHelpItemTipOfTheDay(menu->DTipDay), L"NoHelpItemTipOfTheDay");
        note(SetNoHelpItemTutorial(menu->DTour), L"NoHelpItemTutorial");
    }

    if (const auto* general = recordAt<TGeneralTabInfo>(tree, kGeneralTabNode)) {
        note(SetGeneralTab(general->DGeneralTab), L"GeneralTab");
        note(SetHomepage(general->DHomepage), L"Homepage");
        note(SetSettings(general->DSettings), L"Settings");
        note(SetHistory(general->DHistory), L"History");
        note(SetAccessibility(general->DAccessibility), L"Accessibility");
        note(SetColors(general->DColors), L"Colors");
        note(SetFonts(general->DFonts), L"Fonts");
        note(SetLanguages(general->DLanguages), L"Languages");
    }

    if (const auto* security = recordAt<TSecurityTabInfo>(tree, kSecurityTabNode)) {
        note(SetSecurityTab(security->DSecurityTab), L"SecurityTab");
        note(SetSecAddSites(security->DSecAddSites), L"SecAddSites");
        note(SetSecChangeSettings(security->DSecChangeSettings), L"SecChangeSettings");
    }

    if (const auto* privacy = recordAt<TPrivacyTabInfo>(tree, kPrivacyTabNode)) {
        note(SetPrivacyTab(privacy->DPrivacyTab), L"PrivacyTab");
        note(SetPrivacySettings(privacy->DSettings), L"Privacy Settings");
    }

    if (const auto* content = recordAt<TContentTabInfo>(tree, kContentTabNode)) {
        note(SetContentTab(content->DContentTab), L"ContentTab");
        note(SetProfiles(content->DProfiles), L"Profiles");
        note(SetCertificates(content->DCertificates), L"Certificates");
        note(SetRatings(content->DRatings), L"Ratings");
        note(SetWallet(content->DWallet), L"Wallet");
        note(SetResetWebSettings(content->DResetWebSettings), L"ResetWebSettings");
    }

    if (const auto* connections = recordAt<TConnectionsTabInfo>(tree, kConnectionsTabNode)) {
        note(SetConnectionsTab(connections->DConnectionsTab), L"ConnectionsTab");
        note(SetConnwizAdminLock(connections->DConnectionWizard), L"Connwiz Admin Lock");
        note(SetConnectionSettings(connections->DConnectionSettings), L"Connection Settings");
    }

    if (const auto* programs = recordAt<TProgramsTabInfo>(tree, kProgramsTabNode)) {
        note(SetProgramsTab(programs->DProgramsTab), L"ProgramsTab");
        note(SetMessaging(programs->DMessaging), L"Messaging");
        note(SetCalendarContact(programs->DCalendarContact), L"CalendarContact");
        note(SetCheck_If_Default(programs->DCheckIfDefault), L"Check_If_Default");
    }

    if (const auto* advanced = recordAt<TAdvancedTabInfo>(tree, kAdvancedTabNode))
        note(SetAdvancedTab(advanced->DAdvancedTab), L"AdvancedTab");

    if (const auto* toolbar = recordAt<TToolbarTabInfo>(tree, kToolbarOptionsNode)) {
        note(SetNoToolbarOptions(toolbar->DToolbarOptions), L"NoToolbarOptions");
        note(SetNoToolBar(toolbar->DisableTB), L"NoToolBar");
        note(SetNoAddressBar(toolbar->DisableAB), L"NoAddressBar");
        note(SetNoLinksBar(toolbar->DisableLB), L"NoLinksBar");
        note(SetNoToolbarCustomize(toolbar->TBCustomiz), L"NoToolbarCustomize");
        note(SetNoBandCustomize(toolbar->BandCustomiz), L"NoBandCustomize");
        note(WriteExplorerRestriction(kSpecifyDefaultButtons, toolbar->ToolBarBtns, false), kSpecifyDefaultButtons);
        for (std::size_t i = 0; i < kToolbarButtonCount; ++i)
            note(WriteExplorerRestriction(kToolbarButtonValueNames[i], toolbar->Buttons[i], true), kToolbarButtonValueNames[i]);
    }

    // Node 7 writes "Connwiz Admin Lock" after node 13, so its box is the one that stands.
    if (const auto* restr = recordAt<TIERestrTabInfo>(tree, kIERestrictionsNode)) {
        note(SetNoBrowserContextMenu(restr->DContextMenu), L"NoBrowserContextMenu");
        note(SetNoSelectDownloadDir(restr->DDownload), L"NoSelectDownloadDir");
        note(SetConnwizAdminLock(restr->DConWiz), L"Connwiz Admin Lock");
        note(SetNoLocalFiles(restr->DLocalFiles), L"NoFileUrl");
    }

    if (const auto* screen = recordAt<TScreenTabInfo>(tree, kScreenOptionsNode)) {
        // The toolbar setters delete the value for an empty text.
        note(SetToolbarBrandBitMap(screen->IEAddAnimatedBmp), L"BrandBitMap");
        note(SetToolbarSmBrandBitMap(screen->IEAddSmallAnimatedBmp), L"SmBrandBitMap");
        note(SetToolbarBigBitMap(screen->IEAddBigBitmap), L"BigBitMap");
        note(SetToolbarSmallBitMap(screen->IEAddSmallBitmap), L"SmallBitMap");
        note(SetToolbarBackBitmapIE5(screen->IEAddSkin), L"BackBitmapIE5");
        note(screen->IEAddTitle.empty() ? DeleteMainWindowTitle() : SetMainWindowTitle(screen->IEAddTitle), L"Window Title");
    }

    if (const auto* dirs = recordAt<TDirectoriesTabInfo>(tree, kDirectoriesNode)) {
        note(SetShellFolderCache(dirs->SetCacheDirectory, kModeBackup), L"Cache");
        note(SetShellFolderHistory(dirs->SetHistoryDirectory, kModeBackup), L"History");
        note(SetShellFolderFavorites(dirs->SetFavoritesDirectory, kModeBackup), L"Favorites");
        note(SetShellFolderCookies(dirs->SetCookiesDirectory, kModeBackup), L"Cookies");
        note(SetIEDownloadDirectory(dirs->SetDownloadDirectory, kModeBackup), L"Download Directory");
        note(SetMainSaveDirectory(dirs->SetSaveDirectory, kModeBackup), L"Save Directory");
    }

    if (const auto* restr = recordAt<TIERestrTabInfo>(tree, kIERestrictionsNode)) {
        note(SetMainUseFormSuggest(restr->DFormAuto, kModeBackup), L"Use FormSuggest");
        note(SetMainFormSuggestPasswords(restr->DPassAuto, kModeBackup), L"FormSuggest Passwords");
    }

    if (const auto* pages = recordAt<TPagesTabInfo>(tree, kPagesNode)) {
        note(SetMainStartPage(pages->SetStartPage, kModeBackup), L"Start Page");
        note(SetAboutURLNavigationCanceled(pages->SetNavigationCanceled, kModeBackup), L"NavigationCanceled");
        note(SetAboutURLNavigationFailure(pages->SetNavigationFailure, kModeBackup), L"NavigationFailure");
        note(SetAboutURLPostNotCached(pages->SetPostNotCached, kModeBackup), L"PostNotCached");
        note(SetAboutURLOfflineInformation(pages->SetOfflineInformation, kModeBackup), L"OfflineInformation");
    }

    if (failed.empty()) return true;
    if (error) *error = L"Failed to set data for '" + failed + L"'";
    return false;
}

bool IsValidGroupName(std::wstring_view name) noexcept {
    return !name.empty() && name.size() <= 255 && name.find(L'\\') == std::wstring_view::npos &&
           name.find(L'\0') == std::wstring_view::npos;
}

namespace {

constexpr const wchar_t* kGroupValueNames[] = {
    layout::kDisallow,  layout::kInTheList, layout::kPassControl, layout::kTimeControl,
    layout::kPassword,  layout::kStartDay,  layout::kFinishDay,   layout::kStartHour,
    layout::kFinishHour, layout::kStartMin, layout::kFinishMin,
};

bool containsNameNoCase(const std::vector<std::wstring>& names, std::wstring_view name) {
    return std::any_of(names.begin(), names.end(), [&](const std::wstring& n) { return equalsNoCase(n, name); });
}

// One step of the save; the first failure ends it with the text for the caller.
class GroupsWriter {
public:
    explicit GroupsWriter(std::wstring& error) : error_(error) {}

    bool open(const std::wstring& path) {
        if (OpenUserKey(path)) return true;
        return fail(L"Failed to create key '" + path + L"'");
    }
    bool flag(const wchar_t* name, bool v) { return Reg.writeBool(name, v) || failValue(name); }
    bool number(const wchar_t* name, int32_t v) { return Reg.writeInteger(name, static_cast<DWORD>(v)) || failValue(name); }
    bool text(std::wstring_view name, std::wstring_view v) { return Reg.writeString(name, v) || failValue(name); }
    bool removeValue(const std::wstring& name) {
        return Reg.deleteValue(name) || fail(L"Failed to delete value '" + name + L"'");
    }
    bool removeKey(const std::wstring& name) {
        return Reg.deleteKey(name) || fail(L"Failed to delete key '" + name + L"'");
    }

private:
    bool failValue(std::wstring_view name) { return fail(L"Failed to set data for '" + std::wstring(name) + L"'"); }
    bool fail(std::wstring text) {
        Reg.closeKey();
        error_ = std::move(text);
        return false;
    }
    std::wstring& error_;
};

// The group key holds exactly the eleven values and the URLs subkey afterwards, as if it had been
// deleted and written anew.
bool writeGroup(GroupsWriter& w, const std::wstring& path, const TSpyInfo& r, const std::wstring& scrambleKey) {
    if (!w.open(path)) return false;
    if (!(w.flag(layout::kDisallow, r.Disallow) && w.flag(layout::kInTheList, r.inTheList) &&
          w.flag(layout::kPassControl, r.PassControl) && w.flag(layout::kTimeControl, r.TimeControl) &&
          w.text(layout::kPassword, EncodePassword(scrambleKey, r.Password)) &&
          w.number(layout::kStartDay, r.StartDay) && w.number(layout::kFinishDay, r.FinishDay) &&
          w.number(layout::kStartHour, r.StartHour) && w.number(layout::kFinishHour, r.FinishHour) &&
          w.number(layout::kStartMin, r.StartMin) && w.number(layout::kFinishMin, r.FinishMin)))
        return false;
    for (const auto& v : Reg.valueNames()) {
        const bool known = std::any_of(std::begin(kGroupValueNames), std::end(kGroupValueNames),
                                       [&](const wchar_t* n) { return equalsNoCase(n, v); });
        if (!known && !w.removeValue(v)) return false;
    }
    for (const auto& k : Reg.keyNames())
        if (!equalsNoCase(k, layout::kUrlsSubkey) && !w.removeKey(k)) return false;
    Reg.closeKey();

    // Site list: one empty text value per pattern. The registry merges names that differ only in
    // case, and the first spelling is the one that stays.
    std::vector<std::wstring> sites;
    for (const auto& u : r.URLs)
        if (!containsNameNoCase(sites, u)) sites.push_back(u);
    if (!w.open(path + L"\\" + layout::kUrlsSubkey)) return false;
    const std::vector<std::wstring> stored = Reg.valueNames();
    // A stored name in other letter case would keep its old spelling when written over, so it
    // goes just before its rewrite (not before the earlier sites, whose failure would lose it);
    // stale names go only once the current list is in place.
    for (const auto& s : sites) {
        auto old = std::find_if(stored.begin(), stored.end(), [&](const std::wstring& o) { return equalsNoCase(o, s); });
        if (old != stored.end() && *old != s && !w.removeValue(*old)) return false;
        if (!w.text(s, L"")) return false;
    }
    for (const auto& old : stored)
        if (!containsNameNoCase(sites, old) && !w.removeValue(old)) return false;
    for (const auto& k : Reg.keyNames())
        if (!w.removeKey(k)) return false;
    Reg.closeKey();
    return true;
}

std::wstring readBlockedPagePath() {
    Reg.closeKey();
    Reg.setMachineProgramRoot();
    std::wstring path;
    if (Reg.openKey(std::wstring(L"\\") + layout::kProgramKey, true))
        path = Reg.tryReadString(layout::kBlockPage).value_or(std::wstring());
    Reg.closeKey();
    return path;
}

}  // namespace

bool SaveGroupsKey(OptionTree& tree, std::wstring& error) {
    error.clear();
    GroupsWriter w(error);
    const std::wstring blockedPage = readBlockedPagePath();
    const std::wstring groupsKey = layout::kGroupsKey;

    // Which groups go into the registry. A name that is no key name, or that the registry would
    // merge with an earlier group, stays in the tree but is not written.
    bool complete = true;
    std::vector<const TreeNode*> groups;
    std::vector<std::wstring> names;
    const TreeNode* spy = WebSpyNode(tree);
    if (spy) {
        for (std::size_t i = 0; i < spy->childCount(); ++i) {
            const TreeNode& g = spy->child(i);
            if (!g.dataAs<TSpyInfo>()) continue;
            if (!IsValidGroupName(g.text())) {
                CurrentMessages().showMessage(L"The group \"" + g.text().substr(0, 64) +
                                              L"\" was not saved: its name can not be used !");
                complete = false;
            } else if (containsNameNoCase(names, g.text())) {
                CurrentMessages().showMessage(L"The group \"" + g.text() +
                                              L"\" was not saved: another group has the same name !");
                complete = false;
            } else {
                groups.push_back(&g);
                names.push_back(g.text());
            }
        }
    }

    if (!w.open(groupsKey)) return false;
    const auto* restr = recordAt<TIERestrTabInfo>(tree, kIERestrictionsNode);
    if ((restr && !w.flag(layout::kKillPopups, restr->KillPopups)) || !w.text(layout::kBlockPage, blockedPage))
        return false;
    const std::vector<std::wstring> stored = Reg.keyNames();
    Reg.closeKey();

    const std::wstring scrambleKey = groups.empty() ? std::wstring() : passwordScrambleKey();
    for (const TreeNode* g : groups) {
        // A stored group whose name differs from its tree name only in letter case would keep the
        // old spelling when written over, so it goes just before its rewrite: a failure in an
        // earlier group must not have taken it away already.
        auto old = std::find_if(stored.begin(), stored.end(), [&](const std::wstring& s) { return equalsNoCase(s, g->text()); });
        if (old != stored.end() && *old != g->text()) {
            if (!w.open(groupsKey) || !w.removeKey(*old)) return false;
            Reg.closeKey();
        }
        if (!writeGroup(w, groupsKey + L"\\" + g->text(), *g->dataAs<TSpyInfo>(), scrambleKey)) return false;
    }

    if (!w.open(groupsKey)) return false;
    const TreeNode* activity = UserActivityNode(tree);
    if (const TUserLogTabInfo* log = activity ? activity->dataAs<TUserLogTabInfo>() : nullptr) {
        if (!(w.flag(layout::kLogUser, log->LogUser) && w.text(layout::kLogFile, log->LogFile) &&
              w.number(layout::kLogPeriod, log->LogPeriod) && w.flag(layout::kInActive, log->InActive) &&
              w.flag(layout::kInActiveClose, log->InActiveClose) && w.number(layout::kInActiveTime, log->InActiveTime)))
            return false;
    }

    // Only now that every current group is in place do the stale ones go. A tree that never had
    // its groups loaded says nothing about which groups are stale.
    if (spy)
        for (const auto& old : Reg.keyNames())
            if (!containsNameNoCase(names, old) && !w.removeKey(old)) return false;
    Reg.closeKey();
    return complete;
}

bool SaveAll(OptionTree& tree) {
    // The Groups key is rewritten also after a refused policy write; the first failure of the
    // two is the one error shown.
    std::wstring applyError, groupsError;
    const bool applied = ApplyAll(tree, &applyError);
    const bool grouped = SaveGroupsKey(tree, groupsError);
    if (!applied || !grouped) {
        const std::wstring& error = applied ? groupsError : applyError;
        if (!error.empty()) CurrentMessages().showError(error);
        return false;
    }
    Modified = false;
    return true;
}

void ResetAll() {
    using BoolSetter = bool (*)(bool) noexcept;
    static constexpr BoolSetter kBooleanSetters[] = {
        SetNoFavorites,          SetNoAddingSubScriptions,  SetNoFileMenu,          SetNoFileOpen,
        SetNoFileNew,            SetNoBrowserSaveAs,        SetNoBrowserClose,      SetNoBrowserContextMenu,
        SetNoTheaterMode,        SetNoViewSource,           SetNoSelectDownloadDir, SetNoBrowserOptions,
        SetNoFolderOptions,      SetRestGoMenu,             SetNoWindowsUpdate,     SetNoHelpMenu,
        SetNoHelpItemNetscapeHelp, SetNoHelpItemSendFeedback, SetNoHelpItemTipOfTheDay, SetNoHelpItemTutorial,
        SetGeneralTab,           SetHomepage,               SetSettings,            SetHistory,
        SetAccessibility,        SetColors,                 SetFonts,               SetLanguages,
        SetSecurityTab,          SetControlPanelDefault,    SetSecAddSites,         SetSecChangeSettings,
        SetPrivacyTab,           SetPrivacySettings,        SetContentTab,          SetProfiles,
        SetCertificates,         SetRatings,                SetWallet,              SetResetWebSettings,
        SetConnectionsTab,       SetConnwizAdminLock,       SetConnectionSettings,  SetProgramsTab,
        SetMessaging,            SetCalendarContact,        SetCheck_If_Default,    SetAdvancedTab,
        SetNoToolbarOptions,     SetNoToolBar,              SetNoAddressBar,        SetNoLinksBar,
        SetNoToolbarCustomize,   SetNoBandCustomize,        SetNoLocalFiles,
    };
    for (BoolSetter set : kBooleanSetters) set(false);

    DeleteToolbarBrandBitMap();
    DeleteToolbarSmBrandBitMap();
    DeleteToolbarBigBitMap();
    DeleteToolbarSmallBitMap();
    DeleteToolbarBackBitmapIE5();
    DeleteMainWindowTitle();

    using TextSetter = bool (*)(std::wstring_view, int) noexcept;
    static constexpr TextSetter kTextSetters[] = {
        SetShellFolderCache,          SetShellFolderHistory,         SetShellFolderFavorites,
        SetShellFolderCookies,        SetIEDownloadDirectory,        SetMainSaveDirectory,
        SetMainUseFormSuggest,        SetMainFormSuggestPasswords,   SetMainStartPage,
        SetAboutURLNavigationCanceled, SetAboutURLNavigationFailure, SetAboutURLPostNotCached,
        SetAboutURLOfflineInformation,
    };
    for (TextSetter set : kTextSetters) set(L"", kModeRestore);
}

}  // namespace gv
