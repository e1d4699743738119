// The named policy operations, generated from one table per kind of value. The value names are
// read by the browser and Windows and stay exactly as they are, odd spellings included.
#include "store/policy/PolicyTable.h"

#include "store/policy/PolicyStore.h"

namespace gv {

// Boolean values: operation name, base writer/reader pair (Write<Base>/Read<Base>), value name.
#define GV_FLAG_POLICIES(X)                                                  \
    X(NoAddingSubScriptions, InfodeliveryRestriction, L"NoAddingSubScriptions") \
    X(NoToolbarOptions, ToolbarRestriction, L"NoToolbarOptions")             \
    X(NoToolBar, ToolbarRestriction, L"NoToolBar")                           \
    X(NoAddressBar, ToolbarRestriction, L"NoAddressBar")                     \
    X(NoLinksBar, ToolbarRestriction, L"NoLinksBar")                         \
    X(NoFavorites, IERestriction, L"NoFavorites")                            \
    X(RestGoMenu, IERestriction, L"RestGoMenu")                              \
    X(NoHelpMenu, IERestriction, L"NoHelpMenu")                              \
    X(NoHelpItemNetscapeHelp, IERestriction, L"NoHelpItemNetscapeHelp")      \
    X(NoHelpItemSendFeedback, IERestriction, L"NoHelpItemSendFeedback")      \
    X(NoHelpItemTipOfTheDay, IERestriction, L"NoHelpItemTipOfTheDay")        \
    X(NoHelpItemTutorial, IERestriction, L"NoHelpItemTutorial")              \
    X(NoBrowserContextMenu, IERestriction, L"NoBrowserContextMenu")          \
    X(NoFileOpen, IERestriction, L"NoFileOpen")                              \
    X(NoFileNew, IERestriction, L"NoFileNew")                                \
    X(NoBrowserSaveAs, IERestriction, L"NoBrowserSaveAs")                    \
    X(NoBrowserClose, IERestriction, L"NoBrowserClose")                      \
    X(NoBrowserOptions, IERestriction, L"NoBrowserOptions")                  \
    X(NoTheaterMode, IERestriction, L"NoTheaterMode")                        \
    X(NoViewSource, IERestriction, L"NoViewSource")                          \
    X(NoSelectDownloadDir, IERestriction, L"NoSelectDownloadDir")            \
    X(GeneralTab, ControlPanelRestriction, L"GeneralTab")                    \
    X(Homepage, ControlPanelRestriction, L"Homepage")                        \
    X(Settings, ControlPanelRestriction, L"Settings")                        \
    X(History, ControlPanelRestriction, L"History")                          \
    X(Accessibility, ControlPanelRestriction, L"Accessibility")              \
    X(Colors, ControlPanelRestriction, L"Colors")                            \
    X(Fonts, ControlPanelRestriction, L"Fonts")                              \
    X(Languages, ControlPanelRestriction, L"Languages")                      \
    X(PrivacyTab, ControlPanelRestriction, L"PrivacyTab")                    \
    X(PrivacySettings, ControlPanelRestriction, L"Privacy Settings")         \
    X(SecurityTab, ControlPanelRestriction, L"SecurityTab")                  \
    X(SecAddSites, ControlPanelRestriction, L"SecAddSites")                  \
    X(SecChangeSettings, ControlPanelRestriction, L"SecChangeSettings")      \
    X(ContentTab, ControlPanelRestriction, L"ContentTab")                    \
    X(Profiles, ControlPanelRestriction, L"Profiles")                        \
    X(Certificates, ControlPanelRestriction, L"Certificates")                \
    X(Ratings, ControlPanelRestriction, L"Ratings")                          \
    X(Wallet, ControlPanelRestriction, L"Wallet")                            \
    X(ResetWebSettings, ControlPanelRestriction, L"ResetWebSettings")        \
    X(ConnectionsTab, ControlPanelRestriction, L"ConnectionsTab")            \
    X(ConnwizAdminLock, ControlPanelRestriction, L"Connwiz Admin Lock")      \
    X(ConnectionSettings, ControlPanelRestriction, L"Connection Settings")   \
    X(ProgramsTab, ControlPanelRestriction, L"ProgramsTab")                  \
    X(Messaging, ControlPanelRestriction, L"Messaging")                      \
    X(CalendarContact, ControlPanelRestriction, L"CalendarContact")          \
    X(Check_If_Default, ControlPanelRestriction, L"Check_If_Default")        \
    X(AdvancedTab, ControlPanelRestriction, L"AdvancedTab")                  \
    X(NoToolbarCustomize, ExplorerRestriction, L"NoToolbarCustomize")        \
    X(NoBandCustomize, ExplorerRestriction, L"NoBandCustomize")              \
    X(NoFileMenu, ExplorerRestriction, L"NoFileMenu")                        \
    X(NoFolderOptions, ExplorerRestriction, L"NoFolderOptions")              \
    X(NoWindowsUpdate, ExplorerRestriction, L"NoWindowsUpdate")

// Text values written with a mode: operation name, base pair, value name.
#define GV_TEXT_POLICIES(X)                                                        \
    X(AboutURLNavigationCanceled, AboutURL, L"NavigationCanceled")                 \
    X(AboutURLNavigationFailure, AboutURL, L"NavigationFailure")                   \
    X(AboutURLPostNotCached, AboutURL, L"PostNotCached")                           \
    X(AboutURLOfflineInformation, AboutURL, L"OfflineInformation")                 \
    X(IEDownloadDirectory, IEValue, L"Download Directory")                         \
    X(MainStartPage, IEMainValue, L"Start Page")                                   \
    X(MainSaveDirectory, IEMainValue, L"Save Directory")                           \
    X(MainUseFormSuggest, IEMainValue, L"Use FormSuggest")                         \
    X(MainFormSuggestPasswords, IEMainValue, L"FormSuggest Passwords")             \
    X(ShellFolderCache, ShellFolder, L"Cache")                                     \
    X(ShellFolderHistory, ShellFolder, L"History")                                 \
    X(ShellFolderFavorites, ShellFolder, L"Favorites")                             \
    X(ShellFolderCookies, ShellFolder, L"Cookies")

// Toolbar bitmaps (empty text = value absent): operation name, value name.
#define GV_TOOLBAR_POLICIES(X)                     \
    X(ToolbarBackBitmapIE5, L"BackBitmapIE5")      \
    X(ToolbarSmallBitMap, L"SmallBitMap")          \
    X(ToolbarBigBitMap, L"BigBitMap")              \
    X(ToolbarBrandBitMap, L"BrandBitMap")          \
    X(ToolbarSmBrandBitMap, L"SmBrandBitMap")

#define GV_DEFINE_FLAG(Op, Base, Name)                                    \
    bool Set##Op(bool value) noexcept { return Write##Base(Name, value); } \
    bool Get##Op() noexcept { return Read##Base(Name); }
#define GV_DEFINE_TEXT(Op, Base, Name)                                                                   \
    bool Set##Op(std::wstring_view value, int mode) noexcept { return Write##Base(Name, value, mode); } \
    std::wstring Get##Op() noexcept { return Read##Base(Name); }
#define GV_DEFINE_TOOLBAR(Op, Name)                                                           \
    bool Set##Op(std::wstring_view value) noexcept { return WriteToolbarBitmap(Name, value); } \
    std::wstring Get##Op() noexcept { return ReadToolbarBitmap(Name); }                      \
    bool Delete##Op() noexcept { return WriteToolbarBitmap(Name, L""); }

GV_FLAG_POLICIES(GV_DEFINE_FLAG)
GV_TEXT_POLICIES(GV_DEFINE_TEXT)
GV_TOOLBAR_POLICIES(GV_DEFINE_TOOLBAR)

#undef GV_DEFINE_FLAG
#undef GV_DEFINE_TEXT
#undef GV_DEFINE_TOOLBAR
#undef GV_FLAG_POLICIES
#undef GV_TEXT_POLICIES
#undef GV_TOOLBAR_POLICIES

// The window title is always written plainly: a title the program sets is never recorded, so a
// reset deletes it rather than bringing an earlier one back.
bool SetMainWindowTitle(std::wstring_view value) noexcept { return WriteIEMainValue(L"Window Title", value, kModePlain); }
std::wstring GetMainWindowTitle() noexcept { return ReadIEMainValue(L"Window Title"); }
bool DeleteMainWindowTitle() noexcept { return WriteIEMainValue(L"Window Title", L"", kModeDelete); }

bool SetControlPanelDefault(bool value) noexcept { return WriteControlPanelRestriction(L"", value); }

// Local files are blocked through two Explorer policies that must move together; "NoRun" is left
// alone when "NoFileUrl" could not be written.
bool SetNoLocalFiles(bool value) noexcept {
    return WriteExplorerRestriction(L"NoFileUrl", value) && WriteExplorerRestriction(L"NoRun", value);
}

// Either policy set (by this program or any other tool) shows the setting as on.
bool GetNoLocalFiles() noexcept { return ReadExplorerRestriction(L"NoFileUrl") || ReadExplorerRestriction(L"NoRun"); }

}  // namespace gv
