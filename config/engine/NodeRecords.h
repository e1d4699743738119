// Node records: the in-memory settings of the option tree, one record type per page kind. Loading
// fills them, the pages edit them, saving writes them back. Field names are the names of the page
// controls that show them and the keys of the export file, so they keep their historic spelling.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gv {

// Base of every record. A node owns its record through std::unique_ptr<TNodeRecord>; the pages
// reach the concrete type with TreeNode::dataAs<T>(). A fresh record has every flag false, every
// number 0 and every text and list empty.
struct TNodeRecord {
    virtual ~TNodeRecord() = default;
    bool operator==(const TNodeRecord&) const = default;
};

// The record of the "Web Spy" node and of every security-zone node: nothing reads or writes it.
struct TEmptyInfo final : TNodeRecord {
    bool operator==(const TEmptyInfo&) const = default;
};

// Node 1 "Favorities".
struct TFavoritiesInfo final : TNodeRecord {
    bool DAddFavorite = false;       // R "NoFavorites"
    bool DAddSubscriptions = false;  // IR "NoAddingSubScriptions"

    bool operator==(const TFavoritiesInfo&) const = default;
};

// Node 2 "Menu options".
struct TFileMenuInfo final : TNodeRecord {
    bool DFileMenu = false;       // EX "NoFileMenu"
    bool DFileOpen = false;       // R "NoFileOpen"
    bool DFileNew = false;        // R "NoFileNew"
    bool DSaveAs = false;         // R "NoBrowserSaveAs"
    bool DClose = false;          // R "NoBrowserClose"
    bool DTheaterMode = false;    // R "NoTheaterMode"
    bool DViewSource = false;     // R "NoViewSource"
    bool DOptions = false;        // R "NoBrowserOptions"
    bool DMailNews = false;       // R "RestGoMenu"
    bool DWindowsUpdate = false;  // EX "NoWindowsUpdate"
    bool DHelpMenu = false;       // R "NoHelpMenu"
    bool DForNescape = false;     // R "NoHelpItemNetscapeHelp"
    bool DSendFeed = false;       // R "NoHelpItemSendFeedback"
    bool DTipDay = false;         // R "NoHelpItemTipOfTheDay"
    bool DTour = false;           // R "NoHelpItemTutorial"
    bool DLinks = false;          // EX "NoFolderOptions" (the box says "Show Related Links")

    bool operator==(const TFileMenuInfo&) const = default;
};

// The browser's toolbar buttons, in the order of the page's button list. The registry value of
// button i is L"Btn_" + kToolbarButtonNames[i] (kToolbarButtonValueNames).
inline constexpr std::size_t kToolbarButtonCount = 22;
inline constexpr std::array<const wchar_t*, kToolbarButtonCount> kToolbarButtonNames = {
    L"Back",    L"Forward",    L"Stop",  L"Refresh",  L"Home",        L"Search",
    L"Folders", L"Favorites",  L"Media", L"History",  L"Fullscreen",  L"Tools",
    L"MailNews", L"Size",      L"Print", L"Edit",     L"Discussions", L"Cut",
    L"Copy",    L"Paste",      L"Encoding", L"PrintPreview"};
inline constexpr std::array<const wchar_t*, kToolbarButtonCount> kToolbarButtonValueNames = {
    L"Btn_Back",    L"Btn_Forward",   L"Btn_Stop",     L"Btn_Refresh", L"Btn_Home",
    L"Btn_Search",  L"Btn_Folders",   L"Btn_Favorites", L"Btn_Media",  L"Btn_History",
    L"Btn_Fullscreen", L"Btn_Tools",  L"Btn_MailNews", L"Btn_Size",    L"Btn_Print",
    L"Btn_Edit",    L"Btn_Discussions", L"Btn_Cut",    L"Btn_Copy",    L"Btn_Paste",
    L"Btn_Encoding", L"Btn_PrintPreview"};
inline constexpr wchar_t kSpecifyDefaultButtons[] = L"SpecifyDefaultButtons";

// Node 3 "Toolbar options".
struct TToolbarTabInfo final : TNodeRecord {
    bool DisableTB = false;        // TR "NoToolBar"
    bool DisableAB = false;        // TR "NoAddressBar"
    bool DisableLB = false;        // TR "NoLinksBar"
    bool TBCustomiz = false;       // EX "NoToolbarCustomize"
    bool BandCustomiz = false;     // EX "NoBandCustomize"
    bool DToolbarOptions = false;  // TR "NoToolbarOptions"
    bool ToolBarBtns = false;      // EX "SpecifyDefaultButtons", 1/0
    // True = the button is checked in the page's list; EX "Btn_<name>", stored as 2/0.
    std::array<bool, kToolbarButtonCount> Buttons{};

    bool operator==(const TToolbarTabInfo&) const = default;
};

// Node 4 "Screen options". An empty text means the setting is not made (the save deletes it).
struct TScreenTabInfo final : TNodeRecord {
    std::wstring IEAddAnimatedBmp;       // TB "BrandBitMap"
    std::wstring IEAddSmallAnimatedBmp;  // TB "SmBrandBitMap"
    std::wstring IEAddBigBitmap;         // TB "BigBitMap"
    std::wstring IEAddSmallBitmap;       // TB "SmallBitMap"
    std::wstring IEAddSkin;              // TB "BackBitmapIE5"
    std::wstring IEAddTitle;             // M "Window Title"

    bool operator==(const TScreenTabInfo&) const = default;
};

// Node 5 "Directories": folder paths as stored (environment references not expanded).
struct TDirectoriesTabInfo final : TNodeRecord {
    std::wstring SetCacheDirectory;      // USF "Cache"
    std::wstring SetHistoryDirectory;    // USF "History"
    std::wstring SetFavoritesDirectory;  // USF "Favorites"
    std::wstring SetCookiesDirectory;    // USF "Cookies"
    std::wstring SetDownloadDirectory;   // IE "Download Directory"
    std::wstring SetSaveDirectory;       // M "Save Directory"

    bool operator==(const TDirectoriesTabInfo&) const = default;
};

// Node 6 "Pages".
struct TPagesTabInfo final : TNodeRecord {
    std::wstring SetStartPage;           // M "Start Page"
    std::wstring SetNavigationCanceled;  // AB "NavigationCanceled"
    std::wstring SetNavigationFailure;   // AB "NavigationFailure"
    std::wstring SetPostNotCached;       // AB "PostNotCached"
    std::wstring SetOfflineInformation;  // AB "OfflineInformation"

    bool operator==(const TPagesTabInfo&) const = default;
};

// Node 7 "IE Restrictions".
struct TIERestrTabInfo final : TNodeRecord {
    bool DContextMenu = false;  // R "NoBrowserContextMenu"
    bool DLocalFiles = false;   // EX "NoFileUrl" and "NoRun" (either set loads as true)
    bool DDownload = false;     // R "NoSelectDownloadDir"
    bool DConWiz = false;       // CP "Connwiz Admin Lock", shared with TConnectionsTabInfo
    bool KillPopups = false;    // Groups "KillPopups" (the program's own key)
    // "yes", "no" or empty as loaded; the page's box is checked exactly for "no".
    std::wstring DFormAuto;     // M "Use FormSuggest"
    std::wstring DPassAuto;     // M "FormSuggest Passwords"

    bool operator==(const TIERestrTabInfo&) const = default;
};

// Nodes 9 to 15: flags of the Control Panel policy key (a stored value counts only when it is 1).
struct TGeneralTabInfo final : TNodeRecord {
    bool DGeneralTab = false;     // "GeneralTab"
    bool DHomepage = false;       // "Homepage"
    bool DSettings = false;       // "Settings"
    bool DHistory = false;        // "History"
    bool DAccessibility = false;  // "Accessibility"
    bool DColors = false;         // "Colors"
    bool DFonts = false;          // "Fonts"
    bool DLanguages = false;      // "Languages"

    bool operator==(const TGeneralTabInfo&) const = default;
};

struct TSecurityTabInfo final : TNodeRecord {
    bool DSecurityTab = false;        // "SecurityTab"
    bool DSecAddSites = false;        // "SecAddSites"
    bool DSecChangeSettings = false;  // "SecChangeSettings"

    bool operator==(const TSecurityTabInfo&) const = default;
};

struct TPrivacyTabInfo final : TNodeRecord {
    bool DPrivacyTab = false;  // "PrivacyTab"
    bool DSettings = false;    // "Privacy Settings"

    bool operator==(const TPrivacyTabInfo&) const = default;
};

struct TContentTabInfo final : TNodeRecord {
    bool DContentTab = false;        // "ContentTab"
    bool DProfiles = false;          // "Profiles"
    bool DCertificates = false;      // "Certificates"
    bool DRatings = false;           // "Ratings"
    bool DWallet = false;            // "Wallet"
    bool DResetWebSettings = false;  // "ResetWebSettings"

    bool operator==(const TContentTabInfo&) const = default;
};

struct TConnectionsTabInfo final : TNodeRecord {
    bool DConnectionsTab = false;      // "ConnectionsTab"
    bool DConnectionWizard = false;    // "Connwiz Admin Lock", shared with TIERestrTabInfo::DConWiz
    bool DConnectionSettings = false;  // "Connection Settings"

    bool operator==(const TConnectionsTabInfo&) const = default;
};

struct TProgramsTabInfo final : TNodeRecord {
    bool DProgramsTab = false;      // "ProgramsTab"
    bool DMessaging = false;        // "Messaging"
    bool DCalendarContact = false;  // "CalendarContact"
    bool DCheckIfDefault = false;   // "Check_If_Default"

    bool operator==(const TProgramsTabInfo&) const = default;
};

struct TAdvancedTabInfo final : TNodeRecord {
    bool DAdvancedTab = false;  // "AdvancedTab"

    bool operator==(const TAdvancedTabInfo&) const = default;
};

// One Web Spy group (a child of the "Web Spy" node; the group's name is the node's text).
// Stored under the user's Software\Gatevane\Groups\<name>.
struct TSpyInfo final : TNodeRecord {
    bool Disallow = false;     // the group is enabled
    bool inTheList = false;    // true: the listed sites are blocked; false: every other site is
    bool PassControl = false;  // a password lifts the block
    bool TimeControl = false;  // the block holds only inside the time window
    std::wstring Password;     // in clear text here; scrambled in the registry and the export file
    int32_t StartDay = 0;      // 0 = Sunday ... 6 = Saturday
    int32_t FinishDay = 0;
    int32_t StartHour = 0;     // 0 to 24
    int32_t FinishHour = 0;
    int32_t StartMin = 0;      // 0 to 60
    int32_t FinishMin = 0;
    std::vector<std::wstring> URLs;  // site patterns, in order

    bool operator==(const TSpyInfo&) const = default;
};

// A group with the values that loading takes for missing ones and that a new group starts with:
// not in force, block the listed sites, no password, the whole week Sunday 0:00 to Saturday 24:00.
std::unique_ptr<TSpyInfo> NewDefaultSpyInfo();

// Node "User activity" (UserSettingsIndex + 1). Stored as values of the user's Groups key.
struct TUserLogTabInfo final : TNodeRecord {
    bool LogUser = false;
    bool InActive = false;        // go home after InActiveTime idle minutes
    bool UseForAllUsers = false;  // state of a hidden box; neither loaded nor saved
    bool InActiveClose = false;   // close the browser after InActiveTime idle minutes
    std::wstring LogFile;
    int32_t LogPeriod = 0;        // carried from load to save; nothing acts on it
    int32_t InActiveTime = 0;     // minutes

    bool operator==(const TUserLogTabInfo&) const = default;
};

// An activity record with the defaults of a user who never saved (LogPeriod 6, InActiveTime 5).
std::unique_ptr<TUserLogTabInfo> NewDefaultUserLogInfo();

// The rules of the idle values as the "User activity" page holds them, for everything that puts
// values into the record (the page, the import). The idle time is kept to the page's range.
inline constexpr int32_t kMinInActiveTime = 5, kMaxInActiveTime = 120;
int32_t InActiveTimeInRange(int32_t minutes) noexcept;
// At most one idle action is on: turning one on turns the other off.
void SetInActive(TUserLogTabInfo& record, bool on) noexcept;
void SetInActiveClose(TUserLogTabInfo& record, bool on) noexcept;

}  // namespace gv
