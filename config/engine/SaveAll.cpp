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

void ApplyAll(OptionTree& tree) {
    if (const auto* fav = recordAt<TFavoritiesInfo>(tree, kFavoritiesNode)) {
        SetNoFavorites(fav->DAddFavorite);
        SetNoAddingSubScriptions(fav->DAddSubscriptions);
    }

    if (const auto* menu = recordAt<TFileMenuInfo>(tree, kMenuOptionsNode)) {
        SetNoFileMenu(menu->DFileMenu);
        SetNoFileOpen(menu->DFileOpen);
        SetNoFileNew(menu->DFileNew);
        SetNoBrowserSaveAs(menu->DSaveAs);
        SetNoBrowserClose(menu->DClose);
        SetNoTheaterMode(menu->DTheaterMode);
        SetNoViewSource(menu->DViewSource);
        SetNoBrowserOptions(menu->DOptions);
        SetNoFolderOptions(menu->DLinks);
        SetRestGoMenu(menu->DMailNews);
        SetNoWindowsUpdate(menu->DWindowsUpdate);
        SetNoHelpMenu(menu->DHelpMenu);
        SetNoHelpItemNetscapeHelp(menu->DForNescape);
        SetNoHelpItemSendFeedback(menu->DSendFeed);
        SetNoHelpItemTipOfTheDay(menu->DTipDay);
        SetNoHelpItemTutorial(menu->DTour);
    }

    if (const auto* general = recordAt<TGeneralTabInfo>(tree, kGeneralTabNode)) {
        SetGeneralTab(general->DGeneralTab);
        SetHomepage(general->DHomepage);
        SetSettings(general->DSettings);
        SetHistory(general->DHistory);
        SetAccessibility(general->DAccessibility);
        SetColors(general->DColors);
        SetFonts(general->DFonts);
        SetLanguages(general->DLanguages);
    }

    if (const auto* security = recordAt<TSecurityTabInfo>(tree, kSecurityTabNode)) {
        SetSecurityTab(security->DSecurityTab);
        SetSecAddSites(security->DSecAddSites);
        SetSecChangeSettings(security->DSecChangeSettings);
    }

    if (const auto* privacy = recordAt<TPrivacyTabInfo>(tree, kPrivacyTabNode)) {
        SetPrivacyTab(privacy->DPrivacyTab);
        SetPrivacySettings(privacy->DSettings);
    }

    if (const auto* content = recordAt<TContentTabInfo>(tree, kContentTabNode)) {
        SetContentTab(content->DContentTab);
        SetProfiles(content->DProfiles);
        SetCertificates(content->DCertificates);
        SetRatings(content->DRatings);
        SetWallet(content->DWallet);
        SetResetWebSettings(content->DResetWebSettings);
    }

    if (const auto* connections = recordAt<TConnectionsTabInfo>(tree, kConnectionsTabNode)) {
        SetConnectionsTab(connections->DConnectionsTab);
        SetConnwizAdminLock(connections->DConnectionWizard);
        SetConnectionSettings(connections->DConnectionSettings);
    }

    if (const auto* programs = recordAt<TProgramsTabInfo>(tree, kProgramsTabNode)) {
        SetProgramsTab(programs->DProgramsTab);
        SetMessaging(programs->DMessaging);
        SetCalendarContact(programs->DCalendarContact);
        SetCheck_If_Default(programs->DCheckIfDefault);
    }

    if (const auto* advanced = recordAt<TAdvancedTabInfo>(tree, kAdvancedTabNode)) SetAdvancedTab(advanced->DAdvancedTab);

    if (const auto* toolbar = recordAt<TToolbarTabInfo>(tree, kToolbarOptionsNode)) {
        SetNoToolbarOptions(toolbar->DToolbarOptions);
        SetNoToolBar(toolbar->DisableTB);
        SetNoAddressBar(toolbar->DisableAB);
        SetNoLinksBar(toolbar->DisableLB);
        SetNoToolbarCustomize(toolbar->TBCustomiz);
        SetNoBandCustomize(toolbar->BandCustomiz);
        WriteExplorerRestriction(kSpecifyDefaultButtons, toolbar->ToolBarBtns, false);
        for (std::size_t i = 0; i < kToolbarButtonCount; ++i)
            WriteExplorerRestriction(kToolbarButtonValueNames[i], toolbar->Buttons[i], true);
    }

    // Node 7 writes "Connwiz Admin Lock" after node 13, so its box is the one that stands.
    if (const auto* restr = recordAt<TIERestrTabInfo>(tree, kIERestrictionsNode)) {
        SetNoBrowserContextMenu(restr->DContextMenu);
        SetNoSelectDownloadDir(restr->DDownload);
        SetConnwizAdminLock(restr->DConWiz);
        SetNoLocalFiles(restr->DLocalFiles);
    }

    if (const auto* screen = recordAt<TScreenTabInfo>(tree, kScreenOptionsNode)) {
        // The toolbar setters delete the value for an empty text.
        SetToolbarBrandBitMap(screen->IEAddAnimatedBmp);
        SetToolbarSmBrandBitMap(screen->IEAddSmallAnimatedBmp);
        SetToolbarBigBitMap(screen->IEAddBigBitmap);
        SetToolbarSmallBitMap(screen->IEAddSmallBitmap);
        SetToolbarBackBitmapIE5(screen->IEAddSkin);
        if (screen->IEAddTitle.empty())
            DeleteMainWindowTitle();
        else
            SetMainWindowTitle(screen->IEAddTitle);
    }

    if (const auto* dirs = recordAt<TDirectoriesTabInfo>(tree, kDirectoriesNode)) {
        SetShellFolderCache(dirs->SetCacheDirectory, kModeBackup);
        SetShellFolderHistory(dirs->SetHistoryDirectory, kModeBackup);
        SetShellFolderFavorites(dirs->SetFavoritesDirectory, kModeBackup);
        SetShellFolderCookies(dirs->SetCookiesDirectory, kModeBackup);
        SetIEDownloadDirectory(dirs->SetDownloadDirectory, kModeBackup);
        SetMainSaveDirectory(dirs->SetSaveDirectory, kModeBackup);
    }

    if (const auto* restr = recordAt<TIERestrTabInfo>(tree, kIERestrictionsNode)) {
        SetMainUseFormSuggest(restr->DFormAuto, kModeBackup);
        SetMainFormSuggestPasswords(restr->DPassAuto, kModeBackup);
    }

    if (const auto* pages = recordAt<TPagesTabInfo>(tree, kPagesNode)) {
        SetMainStartPage(pages->SetStartPage, kModeBackup);
        SetAboutURLNavigationCanceled(pages->SetNavigationCanceled, kModeBackup);
        SetAboutURLNavigationFailure(pages->SetNavigationFailure, kModeBackup);
        SetAboutURLPostNotCached(pages->SetPostNotCached, kModeBackup);
        SetAboutURLOfflineInformation(pages->SetOfflineInformation, kModeBackup);
    }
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
    Reg.setRootKey(HKEY_LOCAL_MACHINE);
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
    ApplyAll(tree);
    std::wstring error;
    if (!SaveGroupsKey(tree, error)) {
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
