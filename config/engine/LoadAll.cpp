// Loading a user's settings into the option tree: browser policies through the policy table, the
// security zones from the browser's zone manager, the Web Spy groups and activity values from the
// user's Groups key.
#include <windows.h>
#include <urlmon.h>
#include <wrl/client.h>

#include "config/engine/SecurityZones.h"
#include "config/engine/SettingsEngine.h"
#include "config/engine/StoredGroups.h"
#include "store/GroupValues.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"
#include "store/policy/PolicyStore.h"
#include "store/policy/PolicyTable.h"
#include "store/services/PasswordScrambling.h"

namespace gv {

bool Modified = false;

namespace {

// Makes a fresh record of type T, hands its ownership to the node at `index` and returns a
// reference to it; the reference stays usable because the node now owns the heap object. The node
// at `index` must exist, as nodeAt's result is dereferenced unchecked.
template <class T>
T& attach(OptionTree& tree, int index) {
    auto record = std::make_unique<T>();
    T& ref = *record;
    tree.nodeAt(index)->setData(std::move(record));
    return ref;
}

// Replaces the record of each browser page with one filled from its policy getter, so no value
// from an earlier load survives.
void loadBrowserSettings(OptionTree& tree) {
    auto& fav = attach<TFavoritiesInfo>(tree, kFavoritiesNode);
    fav.DAddFavorite = GetNoFavorites();
    fav.DAddSubscriptions = GetNoAddingSubScriptions();

    auto& menu = attach<TFileMenuInfo>(tree, kMenuOptionsNode);
    menu.DFileMenu = GetNoFileMenu();
    menu.DFileOpen = GetNoFileOpen();
    menu.DFileNew = GetNoFileNew();
    menu.DSaveAs = GetNoBrowserSaveAs();
    menu.DClose = GetNoBrowserClose();
    menu.DTheaterMode = GetNoTheaterMode();
    menu.DViewSource = GetNoViewSource();
    menu.DOptions = GetNoBrowserOptions();
    menu.DLinks = GetNoFolderOptions();
    menu.DMailNews = GetRestGoMenu();
    menu.DWindowsUpdate = GetNoWindowsUpdate();
    menu.DHelpMenu = GetNoHelpMenu();
    menu.DForNescape = GetNoHelpItemNetscapeHelp();
    menu.DSendFeed = GetNoHelpItemSendFeedback();
    menu.DTipDay = GetNoHelpItemTipOfTheDay();
    menu.DTour = GetNoHelpItemTutorial();

    auto& general = attach<TGeneralTabInfo>(tree, kGeneralTabNode);
    general.DGeneralTab = GetGeneralTab();
    general.DHomepage = GetHomepage();
    general.DSettings = GetSettings();
    general.DHistory = GetHistory();
    general.DAccessibility = GetAccessibility();
    general.DColors = GetColors();
    general.DFonts = GetFonts();
    general.DLanguages = GetLanguages();

    auto& security = attach<TSecurityTabInfo>(tree, kSecurityTabNode);
    security.DSecurityTab = GetSecurityTab();
    security.DSecAddSites = GetSecAddSites();
    security.DSecChangeSettings = GetSecChangeSettings();

    auto& privacy = attach<TPrivacyTabInfo>(tree, kPrivacyTabNode);
    privacy.DPrivacyTab = GetPrivacyTab();
    privacy.DSettings = GetPrivacySettings();

    auto& content = attach<TContentTabInfo>(tree, kContentTabNode);
    content.DContentTab = GetContentTab();
    content.DProfiles = GetProfiles();
    content.DCertificates = GetCertificates();
    content.DRatings = GetRatings();
    content.DWallet = GetWallet();
    content.DResetWebSettings = GetResetWebSettings();

    auto& connections = attach<TConnectionsTabInfo>(tree, kConnectionsTabNode);
    connections.DConnectionsTab = GetConnectionsTab();
    // Reads the same Connwiz Admin Lock value as restr.DConWiz below; the two pages show one
    // setting.
    connections.DConnectionWizard = GetConnwizAdminLock();
    connections.DConnectionSettings = GetConnectionSettings();

    auto& programs = attach<TProgramsTabInfo>(tree, kProgramsTabNode);
    programs.DProgramsTab = GetProgramsTab();
    programs.DMessaging = GetMessaging();
    programs.DCalendarContact = GetCalendarContact();
    programs.DCheckIfDefault = GetCheck_If_Default();

    auto& advanced = attach<TAdvancedTabInfo>(tree, kAdvancedTabNode);
    advanced.DAdvancedTab = GetAdvancedTab();

    auto& screen = attach<TScreenTabInfo>(tree, kScreenOptionsNode);
    screen.IEAddAnimatedBmp = GetToolbarBrandBitMap();
    screen.IEAddSmallAnimatedBmp = GetToolbarSmBrandBitMap();
    screen.IEAddBigBitmap = GetToolbarBigBitMap();
    screen.IEAddSmallBitmap = GetToolbarSmallBitMap();
    screen.IEAddSkin = GetToolbarBackBitmapIE5();
    screen.IEAddTitle = GetMainWindowTitle();

    auto& dirs = attach<TDirectoriesTabInfo>(tree, kDirectoriesNode);
    dirs.SetCacheDirectory = GetShellFolderCache();
    dirs.SetHistoryDirectory = GetShellFolderHistory();
    dirs.SetFavoritesDirectory = GetShellFolderFavorites();
    dirs.SetCookiesDirectory = GetShellFolderCookies();
    dirs.SetDownloadDirectory = GetIEDownloadDirectory();
    dirs.SetSaveDirectory = GetMainSaveDirectory();

    auto& pages = attach<TPagesTabInfo>(tree, kPagesNode);
    pages.SetStartPage = GetMainStartPage();
    pages.SetNavigationCanceled = GetAboutURLNavigationCanceled();
    pages.SetNavigationFailure = GetAboutURLNavigationFailure();
    pages.SetPostNotCached = GetAboutURLPostNotCached();
    pages.SetOfflineInformation = GetAboutURLOfflineInformation();

    auto& restr = attach<TIERestrTabInfo>(tree, kIERestrictionsNode);
    restr.DContextMenu = GetNoBrowserContextMenu();
    restr.DDownload = GetNoSelectDownloadDir();
    restr.DConWiz = GetConnwizAdminLock();
    restr.DLocalFiles = GetNoLocalFiles();
    restr.DFormAuto = GetMainUseFormSuggest();
    restr.DPassAuto = GetMainFormSuggestPasswords();

    auto& toolbar = attach<TToolbarTabInfo>(tree, kToolbarOptionsNode);
    toolbar.DToolbarOptions = GetNoToolbarOptions();
    toolbar.DisableTB = GetNoToolBar();
    toolbar.DisableAB = GetNoAddressBar();
    toolbar.DisableLB = GetNoLinksBar();
    toolbar.TBCustomiz = GetNoToolbarCustomize();
    toolbar.BandCustomiz = GetNoBandCustomize();
    // Button i reads kToolbarButtonValueNames[i]; both arrays hold kToolbarButtonCount entries, so
    // the loop stays in range and the buttons keep the page's list order.
    toolbar.ToolBarBtns = ReadExplorerRestriction(kSpecifyDefaultButtons);
    for (std::size_t i = 0; i < kToolbarButtonCount; ++i)
        toolbar.Buttons[i] = ReadExplorerRestriction(kToolbarButtonValueNames[i]);
}

// Readers of the program's own keys on the key Reg has open. A missing value, a value of another
// type or a key that could not be opened all give the default.
bool readFlag(bool opened, const wchar_t* name, bool def) {
    return opened ? Reg.tryReadBool(name).value_or(def) : def;
}
// Reg is only read when `opened` is true, so the caller must pass true only while the key it meant
// is still open.
int32_t readNumber(bool opened, const wchar_t* name, int32_t def) {
    if (!opened) return def;
    auto v = Reg.tryReadInteger(name);
    return v ? static_cast<int32_t>(*v) : def;
}
std::wstring readText(bool opened, const wchar_t* name) {
    return opened ? Reg.tryReadString(name).value_or(std::wstring()) : std::wstring();
}

// For a group named Kids this gives kGroupsKey followed by "\Kids"; the name is used as it stands,
// with nothing escaped.
std::wstring groupKeyPath(const std::wstring& name) { return std::wstring(layout::kGroupsKey) + L"\\" + name; }

// Reads one group. When its keys hold exactly what a save writes, the group is remembered with
// the state of its keys as read before their contents, so a save leaves it alone until it changes.
void loadGroup(TSpyInfo& r, const std::wstring& name, const std::wstring& scrambleKey) {
    const std::wstring path = groupKeyPath(name);
    std::optional<KeyState> groupKey, sitesKey;
    GroupValues v;
    bool exact = false;
    // Every read of the group's own values happens inside this branch; when the key cannot be
    // opened, `exact` stays false and the group is never remembered.
    if (OpenUserKey(path)) {
        groupKey = Reg.tryKeyState();
        v = readGroupValues(Reg);
        exact = groupKey && HoldsOnlyGroupValues(Reg, *groupKey);
    }
    // Runs even when the key could not be opened, in which case the default-constructed
    // GroupValues goes into the record.
    SetSpyInfoValues(r, v, scrambleKey);
    Reg.closeKey();
    // The site patterns are the value names of the sites subkey; when it cannot be opened, the
    // record keeps the URLs it already had.
    if (OpenUserKey(path + L"\\" + layout::kUrlsSubkey)) {
        sitesKey = Reg.tryKeyState();
        r.URLs = Reg.valueNames();
    }
    Reg.closeKey();
    // A group is remembered only when its own key held nothing but group values and its sites key
    // opened with no subkeys. Any other group is left out, so a save does not treat it as
    // unchanged.
    if (exact && sitesKey && sitesKey->subkeys == 0) RememberStoredGroup(path, {std::move(v), r.URLs, *groupKey, *sitesKey});
}

}  // namespace

// Returns one name per zone in enumerator order. A zone whose id or attributes cannot be read gets
// "Zone " and its id; when GetZoneAt fails, `zone` keeps `i`, so index 2 gives "Zone 2".
std::vector<std::wstring> ListZonesFrom(IInternetZoneManager& zm) {
    std::vector<std::wstring> names;
    DWORD enumId = 0, count = 0;
    if (FAILED(zm.CreateZoneEnumerator(&enumId, &count, 0))) return names;
    for (DWORD i = 0; i < count; ++i) {
        DWORD zone = i;
        const bool haveZone = SUCCEEDED(zm.GetZoneAt(enumId, i, &zone));
        ZONEATTRIBUTES attrs{};
        attrs.cbSize = sizeof attrs;
        if (haveZone && SUCCEEDED(zm.GetZoneAttributes(zone, &attrs))) {
            // Forces a terminator into the fixed display-name buffer before it is copied, so a
            // name that fills the buffer cannot run past it.
            attrs.szDisplayName[MAX_ZONE_PATH - 1] = L'\0';
            names.emplace_back(attrs.szDisplayName);
        } else {
            names.push_back(L"Zone " + std::to_wstring(zone));
        }
    }
    // Reached only after the enumerator was created, since a failed CreateZoneEnumerator returns
    // early.
    zm.DestroyZoneEnumerator(enumId);
    return names;
}

std::vector<std::wstring> ListSecurityZones() {
    std::vector<std::wstring> names;
    // The zone manager is a COM object; balance our own initialisation only.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        // The inner scope releases the zone manager before CoUninitialize can run.
        Microsoft::WRL::ComPtr<IInternetZoneManager> zm;
        if (SUCCEEDED(CoInternetCreateZoneManager(nullptr, &zm, 0)) && zm) names = ListZonesFrom(*zm.Get());
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return names;
}

// Replaces the zone nodes with one child per name, pictures numbered up from kFirstZonePicture.
// WebSpyIndex becomes the index after the last zone child: a zones node at 20 with 5 zones gives
// 26.
void RebuildZoneNodes(OptionTree& tree, const std::vector<std::wstring>& zoneNames) {
    TreeNode& zones = *tree.nodeAt(kSecurityZonesNode);
    tree.deleteChildren(zones);
    int i = 0;
    for (const auto& name : zoneNames) {
        TreeNode& child = tree.addChild(zones, name, kFirstZonePicture + i++);
        child.setData(std::make_unique<TEmptyInfo>());
    }
    WebSpyIndex = kSecurityZonesNode + static_cast<int>(zones.childCount()) + 1;
}

void LoadAll(OptionTree& tree) {
    // Records and remembered groups are dropped first, so nothing from a previous user's load can
    // leak into this one.
    FreeNodeRecords(tree);
    ForgetStoredGroups();
    loadBrowserSettings(tree);

    // Must run before WebSpyIndex is used below, because the zone count decides where the Web Spy
    // node sits.
    RebuildZoneNodes(tree, ListSecurityZones());

    TreeNode& spy = *tree.nodeAt(WebSpyIndex);
    tree.deleteChildren(spy);
    spy.setData(std::make_unique<TEmptyInfo>());

    // The Groups key: pop-up choice and the list of groups. When it cannot be opened, every
    // value below takes its default, so the records and indices are always complete.
    bool opened = OpenUserKey(layout::kGroupsKey);
    // Relies on loadBrowserSettings having attached the IE Restrictions record already; without it
    // dataAs would return null.
    tree.nodeAt(kIERestrictionsNode)->dataAs<TIERestrTabInfo>()->KillPopups = readFlag(opened, layout::kKillPopups, false);
    // Group names are the Groups key's subkeys in the order the registry enumerates them, which
    // becomes the order of the tree's children.
    const std::vector<std::wstring> groupNames = opened ? Reg.keyNames() : std::vector<std::wstring>();
    Reg.closeKey();

    // The scramble key is fetched only when there is at least one password to unscramble.
    const std::wstring scrambleKey = groupNames.empty() ? std::wstring() : passwordScrambleKey();
    // The indices count no groups while the children are added and take the final count once all
    // of them are in.
    SetGroupCountIndices(0);
    for (const auto& name : groupNames) {
        auto record = NewDefaultSpyInfo();
        loadGroup(*record, name, scrambleKey);
        TreeNode& node = tree.addChild(spy, name, kLoadedGroupPicture);
        node.setData(std::move(record));
    }
    SetGroupCountIndices(static_cast<int>(groupNames.size()));

    // Reopened because loadGroup used Reg for other keys and closed it; Reg holds one key at a
    // time.
    opened = OpenUserKey(layout::kGroupsKey);
    // Starts from a never-saved user's defaults, so a missing value keeps LogPeriod 6 and
    // InActiveTime 5; UseForAllUsers is never read.
    auto log = NewDefaultUserLogInfo();
    log->LogUser = readFlag(opened, layout::kLogUser, false);
    log->LogFile = readText(opened, layout::kLogFile);
    log->LogPeriod = readNumber(opened, layout::kLogPeriod, layout::kDefaultLogPeriod);
    log->InActive = readFlag(opened, layout::kInActive, false);
    log->InActiveClose = readFlag(opened, layout::kInActiveClose, false);
    log->InActiveTime = readNumber(opened, layout::kInActiveTime, layout::kDefaultInActiveTime);
    Reg.closeKey();
    tree.nodeAt(UserSettingsIndex + 1)->setData(std::move(log));
}

}  // namespace gv
