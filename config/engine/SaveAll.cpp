// Applying the node records to the policy keys, rewriting the user's Groups key, and the reset
// that the removal mode runs for every user.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "base/Strings.h"
#include "config/engine/Messages.h"
#include "config/engine/SettingsEngine.h"
#include "config/engine/SiteNames.h"
#include "config/engine/StoredGroups.h"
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
    if (error) *error = FailedToSetDataText(failed);
    return false;
}

bool IsValidGroupName(std::wstring_view name) noexcept {
    return !name.empty() && name.size() <= 255 && name.find(L'\\') == std::wstring_view::npos &&
           name.find(L'\0') == std::wstring_view::npos;
}

namespace {

bool containsNameNoCase(const std::vector<std::wstring>& names, std::wstring_view name) {
    return std::any_of(names.begin(), names.end(), [&](const std::wstring& n) { return equalsNoCase(n, name); });
}

bool isGroupValueName(std::wstring_view name) {
    return std::any_of(std::begin(layout::kGroupValueNames), std::end(layout::kGroupValueNames),
                       [&](const wchar_t* n) { return equalsNoCase(n, name); });
}

// The writes of one save of the Groups key. Each write is made whatever the earlier ones gave:
// the first failure is kept for the message, and the count tells the writer of a group whether
// any of its own writes failed.
class GroupsWriter {
public:
    bool open(const std::wstring& path) { return OpenUserKey(path) || fail(L"Failed to create key " + QuotedName(path)); }
    bool flag(const wchar_t* name, bool v) { return Reg.writeBool(name, v) || fail(FailedToSetDataText(name)); }
    bool number(const wchar_t* name, int32_t v) {
        return Reg.writeInteger(name, static_cast<DWORD>(v)) || fail(FailedToSetDataText(name));
    }
    bool text(std::wstring_view name, std::wstring_view v) { return Reg.writeString(name, v) || fail(FailedToSetDataText(name)); }
    bool removeValue(std::wstring_view name) {
        return Reg.deleteValue(name) || fail(L"Failed to delete value " + QuotedName(name));
    }
    bool removeKey(std::wstring_view name) { return Reg.deleteKey(name) || fail(L"Failed to delete key " + QuotedName(name)); }

    std::size_t failures() const noexcept { return failures_; }
    const std::wstring& firstError() const noexcept { return first_; }

private:
    bool fail(std::wstring text) {
        if (failures_++ == 0) first_ = std::move(text);
        return false;
    }
    std::size_t failures_ = 0;
    std::wstring first_;
};

// Writes one group completely: afterwards its key holds exactly the eleven values and the URLs
// subkey, and that holds one empty text value per site of `sites`, named by the site. The
// registry merges names that differ only in letter case; the spelling that comes first is the
// one stored. Sites stored already stay in place while the list is written (the browser helper
// may read the group meanwhile), stale ones go last. `storedSites` is the list the URLs key holds
// when that is known (a remembered group); otherwise the key's names are listed.
void writeGroup(GroupsWriter& w, const std::wstring& path, const GroupValues& v, const std::vector<std::wstring>& sites,
                const std::vector<std::wstring>* storedSites) {
    if (w.open(path)) {
        w.flag(layout::kDisallow, v.Disallow);
        w.flag(layout::kInTheList, v.inTheList);
        w.flag(layout::kPassControl, v.PassControl);
        w.flag(layout::kTimeControl, v.TimeControl);
        w.text(layout::kPassword, v.EncodedPassword);
        w.number(layout::kStartDay, v.StartDay);
        w.number(layout::kFinishDay, v.FinishDay);
        w.number(layout::kStartHour, v.StartHour);
        w.number(layout::kFinishHour, v.FinishHour);
        w.number(layout::kStartMin, v.StartMin);
        w.number(layout::kFinishMin, v.FinishMin);
        for (const auto& name : Reg.valueNames())
            if (!isGroupValueName(name)) w.removeValue(name);
        for (const auto& k : Reg.keyNames())
            if (!equalsNoCase(k, layout::kUrlsSubkey)) w.removeKey(k);
    }
    Reg.closeKey();

    if (!w.open(path + L"\\" + layout::kUrlsSubkey)) return;
    const std::vector<std::wstring> listed = storedSites ? std::vector<std::wstring>() : Reg.valueNames();
    const std::vector<std::wstring>& stored = storedSites ? *storedSites : listed;
    // Stored spelling by key; with a remembered list, the first of equal ones is the stored one.
    std::unordered_map<std::wstring, const std::wstring*> storedByKey;
    storedByKey.reserve(stored.size());
    for (const auto& s : stored) storedByKey.emplace(SiteKey(s), &s);
    std::unordered_set<std::wstring> written;
    written.reserve(sites.size());
    for (const auto& s : sites) {
        std::wstring key = SiteKey(s);
        const auto old = storedByKey.find(key);
        if (!written.insert(std::move(key)).second) continue;
        // A stored name in other letter case would keep its old spelling when written over.
        if (old != storedByKey.end() && *old->second != s) w.removeValue(*old->second);
        w.text(s, L"");
    }
    for (const auto& [key, spelling] : storedByKey)
        if (!written.count(key)) w.removeValue(*spelling);
    for (const auto& k : Reg.keyNames()) w.removeKey(k);
    Reg.closeKey();
}

// Remembers a group just written in full, with the state its keys show now.
void rememberWritten(const std::wstring& path, GroupValues values, const std::vector<std::wstring>& sites) {
    std::optional<KeyState> groupKey, sitesKey;
    if (OpenUserKey(path)) groupKey = Reg.tryKeyState();
    if (OpenUserKey(path + L"\\" + layout::kUrlsSubkey)) sitesKey = Reg.tryKeyState();
    Reg.closeKey();
    if (groupKey && sitesKey) RememberStoredGroup(path, {std::move(values), sites, *groupKey, *sitesKey});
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
    GroupsWriter w;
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
                CurrentMessages().showMessage(L"The group " + QuotedName(g.text(), L'"') +
                                              L" was not saved: its name can not be used !");
                complete = false;
            } else if (containsNameNoCase(names, g.text())) {
                CurrentMessages().showMessage(L"The group " + QuotedName(g.text(), L'"') +
                                              L" was not saved: another group has the same name !");
                complete = false;
            } else {
                groups.push_back(&g);
                names.push_back(g.text());
            }
        }
    }

    std::vector<std::wstring> stored;
    if (w.open(groupsKey)) {
        if (const auto* restr = recordAt<TIERestrTabInfo>(tree, kIERestrictionsNode))
            w.flag(layout::kKillPopups, restr->KillPopups);
        w.text(layout::kBlockPage, blockedPage);
        stored = Reg.keyNames();
    }
    Reg.closeKey();

    const std::wstring scrambleKey = groups.empty() ? std::wstring() : passwordScrambleKey();
    for (const TreeNode* g : groups) {
        const std::wstring path = groupsKey + L"\\" + g->text();
        const TSpyInfo& r = *g->dataAs<TSpyInfo>();
        std::optional<GroupValues> encoded = trySpyInfoValues(r, scrambleKey);
        if (!encoded) {
            // Its key, if any, keeps what it holds: the name stays among the current groups.
            CurrentMessages().showMessage(L"The group " + QuotedName(g->text(), L'"') +
                                          L" was not saved: its password has characters that the system's code page can not hold !");
            complete = false;
            continue;
        }
        GroupValues& values = *encoded;
        // A stored group whose name differs from its tree name only in letter case would keep the
        // old spelling when written over: it goes, and the group is written anew.
        const auto old = std::find_if(stored.begin(), stored.end(),
                                      [&](const std::wstring& s) { return equalsNoCase(s, g->text()) && s != g->text(); });
        if (old != stored.end()) {
            if (w.open(groupsKey)) w.removeKey(*old);
            Reg.closeKey();
            ForgetStoredGroup(groupsKey + L"\\" + *old);
        }
        // A group whose keys hold what its record says, untouched since, is left as it is.
        std::optional<StoredGroup> before = TakeStoredGroup(path);
        if (before && before->values == values && before->sites == r.URLs) {
            RememberStoredGroup(path, std::move(*before));
            continue;
        }
        const std::size_t failures = w.failures();
        writeGroup(w, path, values, r.URLs, before ? &before->sites : nullptr);
        // A group with a refused write is not remembered: the next save writes it again.
        if (w.failures() == failures) rememberWritten(path, std::move(values), r.URLs);
    }

    if (w.open(groupsKey)) {
        const TreeNode* activity = UserActivityNode(tree);
        if (const TUserLogTabInfo* log = activity ? activity->dataAs<TUserLogTabInfo>() : nullptr) {
            w.flag(layout::kLogUser, log->LogUser);
            w.text(layout::kLogFile, log->LogFile);
            w.number(layout::kLogPeriod, log->LogPeriod);
            w.flag(layout::kInActive, log->InActive);
            w.flag(layout::kInActiveClose, log->InActiveClose);
            w.number(layout::kInActiveTime, log->InActiveTime);
        }
        // Only now that every current group is in place do the stale ones go. A tree that never
        // had its groups loaded says nothing about which groups are stale.
        if (spy)
            for (const auto& old : Reg.keyNames())
                if (!containsNameNoCase(names, old)) {
                    w.removeKey(old);
                    ForgetStoredGroup(groupsKey + L"\\" + old);
                }
    }
    Reg.closeKey();
    error = w.firstError();
    return complete && w.failures() == 0;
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
