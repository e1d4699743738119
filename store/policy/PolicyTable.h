// The named policy operations: one setter and one getter (and for some text values a deleter) per
// browser or Windows value the program manages for the selected user. Each passes its fixed value
// name to a base function of the policy store, which decides key, type, Boolean coding and backup;
// see PolicyStore.h for what the results mean. Main thread only; nothing here throws.
#pragma once
#include <string>
#include <string_view>

namespace gv {

// AboutURLs key, REG_SZ; mode as for WriteAboutURL.
bool SetAboutURLNavigationCanceled(std::wstring_view value, int mode) noexcept;
std::wstring GetAboutURLNavigationCanceled() noexcept;
bool SetAboutURLNavigationFailure(std::wstring_view value, int mode) noexcept;
std::wstring GetAboutURLNavigationFailure() noexcept;
bool SetAboutURLPostNotCached(std::wstring_view value, int mode) noexcept;
std::wstring GetAboutURLPostNotCached() noexcept;
bool SetAboutURLOfflineInformation(std::wstring_view value, int mode) noexcept;
std::wstring GetAboutURLOfflineInformation() noexcept;

// Internet Explorer key, REG_SZ; mode as for WriteIEValue.
bool SetIEDownloadDirectory(std::wstring_view value, int mode) noexcept;  // "Download Directory"
std::wstring GetIEDownloadDirectory() noexcept;

// Infodelivery restrictions key, REG_DWORD 0/1.
bool SetNoAddingSubScriptions(bool value) noexcept;
bool GetNoAddingSubScriptions() noexcept;

// Main key, REG_SZ; mode as for WriteIEMainValue. The two FormSuggest texts are "yes" or "no".
bool SetMainStartPage(std::wstring_view value, int mode) noexcept;  // "Start Page"
std::wstring GetMainStartPage() noexcept;
// "Window Title": always a plain write, never backed up or restored; the deleter removes it.
bool SetMainWindowTitle(std::wstring_view value) noexcept;
std::wstring GetMainWindowTitle() noexcept;
bool DeleteMainWindowTitle() noexcept;
bool SetMainSaveDirectory(std::wstring_view value, int mode) noexcept;  // "Save Directory"
std::wstring GetMainSaveDirectory() noexcept;
bool SetMainUseFormSuggest(std::wstring_view value, int mode) noexcept;  // "Use FormSuggest"
std::wstring GetMainUseFormSuggest() noexcept;
bool SetMainFormSuggestPasswords(std::wstring_view value, int mode) noexcept;  // "FormSuggest Passwords"
std::wstring GetMainFormSuggestPasswords() noexcept;

// User Shell Folders key, the value's own type; mode as for WriteShellFolder. "History" here is
// the history folder, not the Control Panel policy of the same name.
bool SetShellFolderCache(std::wstring_view value, int mode) noexcept;
std::wstring GetShellFolderCache() noexcept;
bool SetShellFolderHistory(std::wstring_view value, int mode) noexcept;
std::wstring GetShellFolderHistory() noexcept;
bool SetShellFolderFavorites(std::wstring_view value, int mode) noexcept;
std::wstring GetShellFolderFavorites() noexcept;
bool SetShellFolderCookies(std::wstring_view value, int mode) noexcept;
std::wstring GetShellFolderCookies() noexcept;

// Toolbars restrictions key, REG_DWORD 0/1.
bool SetNoToolbarOptions(bool value) noexcept;
bool GetNoToolbarOptions() noexcept;
bool SetNoToolBar(bool value) noexcept;
bool GetNoToolBar() noexcept;
bool SetNoAddressBar(bool value) noexcept;
bool GetNoAddressBar() noexcept;
bool SetNoLinksBar(bool value) noexcept;
bool GetNoLinksBar() noexcept;

// Internet Explorer restrictions key, REG_DWORD 0/1.
bool SetNoFavorites(bool value) noexcept;
bool GetNoFavorites() noexcept;
bool SetRestGoMenu(bool value) noexcept;
bool GetRestGoMenu() noexcept;
bool SetNoHelpMenu(bool value) noexcept;
bool GetNoHelpMenu() noexcept;
bool SetNoHelpItemNetscapeHelp(bool value) noexcept;
bool GetNoHelpItemNetscapeHelp() noexcept;
bool SetNoHelpItemSendFeedback(bool value) noexcept;
bool GetNoHelpItemSendFeedback() noexcept;
bool SetNoHelpItemTipOfTheDay(bool value) noexcept;
bool GetNoHelpItemTipOfTheDay() noexcept;
bool SetNoHelpItemTutorial(bool value) noexcept;
bool GetNoHelpItemTutorial() noexcept;
bool SetNoBrowserContextMenu(bool value) noexcept;
bool GetNoBrowserContextMenu() noexcept;
bool SetNoFileOpen(bool value) noexcept;
bool GetNoFileOpen() noexcept;
bool SetNoFileNew(bool value) noexcept;
bool GetNoFileNew() noexcept;
bool SetNoBrowserSaveAs(bool value) noexcept;
bool GetNoBrowserSaveAs() noexcept;
bool SetNoBrowserClose(bool value) noexcept;
bool GetNoBrowserClose() noexcept;
bool SetNoBrowserOptions(bool value) noexcept;
bool GetNoBrowserOptions() noexcept;
bool SetNoTheaterMode(bool value) noexcept;
bool GetNoTheaterMode() noexcept;
bool SetNoViewSource(bool value) noexcept;
bool GetNoViewSource() noexcept;
bool SetNoSelectDownloadDir(bool value) noexcept;
bool GetNoSelectDownloadDir() noexcept;

// Control Panel key, REG_DWORD 0/1; getters count only 1 as set.
bool SetGeneralTab(bool value) noexcept;
bool GetGeneralTab() noexcept;
bool SetHomepage(bool value) noexcept;
bool GetHomepage() noexcept;
bool SetSettings(bool value) noexcept;
bool GetSettings() noexcept;
bool SetHistory(bool value) noexcept;
bool GetHistory() noexcept;
bool SetAccessibility(bool value) noexcept;
bool GetAccessibility() noexcept;
bool SetColors(bool value) noexcept;
bool GetColors() noexcept;
bool SetFonts(bool value) noexcept;
bool GetFonts() noexcept;
bool SetLanguages(bool value) noexcept;
bool GetLanguages() noexcept;
bool SetPrivacyTab(bool value) noexcept;
bool GetPrivacyTab() noexcept;
bool SetPrivacySettings(bool value) noexcept;  // "Privacy Settings"
bool GetPrivacySettings() noexcept;
bool SetSecurityTab(bool value) noexcept;
bool GetSecurityTab() noexcept;
bool SetSecAddSites(bool value) noexcept;
bool GetSecAddSites() noexcept;
bool SetSecChangeSettings(bool value) noexcept;
bool GetSecChangeSettings() noexcept;
bool SetContentTab(bool value) noexcept;
bool GetContentTab() noexcept;
bool SetProfiles(bool value) noexcept;
bool GetProfiles() noexcept;
bool SetCertificates(bool value) noexcept;
bool GetCertificates() noexcept;
bool SetRatings(bool value) noexcept;
bool GetRatings() noexcept;
bool SetWallet(bool value) noexcept;
bool GetWallet() noexcept;
bool SetResetWebSettings(bool value) noexcept;
bool GetResetWebSettings() noexcept;
bool SetConnectionsTab(bool value) noexcept;
bool GetConnectionsTab() noexcept;
bool SetConnwizAdminLock(bool value) noexcept;  // "Connwiz Admin Lock"
bool GetConnwizAdminLock() noexcept;
bool SetConnectionSettings(bool value) noexcept;  // "Connection Settings"
bool GetConnectionSettings() noexcept;
bool SetProgramsTab(bool value) noexcept;
bool GetProgramsTab() noexcept;
bool SetMessaging(bool value) noexcept;
bool GetMessaging() noexcept;
bool SetCalendarContact(bool value) noexcept;
bool GetCalendarContact() noexcept;
bool SetCheck_If_Default(bool value) noexcept;
bool GetCheck_If_Default() noexcept;
bool SetAdvancedTab(bool value) noexcept;
bool GetAdvancedTab() noexcept;

// The Control Panel key's unnamed value, REG_DWORD 0/1; used by the reset only, no getter.
bool SetControlPanelDefault(bool value) noexcept;

// Explorer policies key, REG_DWORD 0/1.
bool SetNoToolbarCustomize(bool value) noexcept;
bool GetNoToolbarCustomize() noexcept;
bool SetNoBandCustomize(bool value) noexcept;
bool GetNoBandCustomize() noexcept;
bool SetNoFileMenu(bool value) noexcept;
bool GetNoFileMenu() noexcept;
bool SetNoFolderOptions(bool value) noexcept;
bool GetNoFolderOptions() noexcept;
bool SetNoWindowsUpdate(bool value) noexcept;
bool GetNoWindowsUpdate() noexcept;

// One setting over "NoFileUrl" and "NoRun": the setter writes "NoFileUrl", then (only when that
// succeeded) "NoRun", and is true only when both succeeded; the getter is true when either is set.
bool SetNoLocalFiles(bool value) noexcept;
bool GetNoLocalFiles() noexcept;

// Toolbar key, REG_SZ; an empty text deletes the value, and each deleter is the setter with "".
bool SetToolbarBackBitmapIE5(std::wstring_view value) noexcept;
std::wstring GetToolbarBackBitmapIE5() noexcept;
bool DeleteToolbarBackBitmapIE5() noexcept;
bool SetToolbarSmallBitMap(std::wstring_view value) noexcept;
std::wstring GetToolbarSmallBitMap() noexcept;
bool DeleteToolbarSmallBitMap() noexcept;
bool SetToolbarBigBitMap(std::wstring_view value) noexcept;
std::wstring GetToolbarBigBitMap() noexcept;
bool DeleteToolbarBigBitMap() noexcept;
bool SetToolbarBrandBitMap(std::wstring_view value) noexcept;
std::wstring GetToolbarBrandBitMap() noexcept;
bool DeleteToolbarBrandBitMap() noexcept;
bool SetToolbarSmBrandBitMap(std::wstring_view value) noexcept;
std::wstring GetToolbarSmBrandBitMap() noexcept;
bool DeleteToolbarSmBrandBitMap() noexcept;

}  // namespace gv
