// Every named policy operation against its own (key, value name, type), written out here from the
// browser's and Windows' names: each setter must land on exactly that value in that type, and each
// getter must read that value back.
#include <gtest/gtest.h>

#include <set>

#include "store/policy/PolicyStore.h"
#include "store/policy/PolicyTable.h"
#include "tests/store/policy/PolicyFixture.h"

using namespace gv;
using namespace gvtest;

namespace {

enum class Kind {
    Flag,          // Boolean setter and getter
    FlagNoGetter,  // the Control Panel key's unnamed value
    Text,          // text setter with mode, getter
    Folder,        // as Text, on a folder value that must exist already
    TextPlain,     // text setter without mode, getter, deleter
};

struct Row {
    const char* op;
    Kind kind;
    const wchar_t* key;
    const wchar_t* name;
    bool (*setFlag)(bool) noexcept = nullptr;
    bool (*getFlag)() noexcept = nullptr;
    bool (*setText)(std::wstring_view, int) noexcept = nullptr;
    bool (*setPlain)(std::wstring_view) noexcept = nullptr;
    std::wstring (*getText)() noexcept = nullptr;
    bool (*del)() noexcept = nullptr;
};

#define ROW_FLAG(set, get, key, name) Row{#set, Kind::Flag, key, name, set, get}
#define ROW_TEXT(set, get, key, name) Row{#set, Kind::Text, key, name, nullptr, nullptr, set, nullptr, get}
#define ROW_FOLDER(set, get, name) Row{#set, Kind::Folder, kShell, name, nullptr, nullptr, set, nullptr, get}
#define ROW_PLAIN(set, get, del, key, name) Row{#set, Kind::TextPlain, key, name, nullptr, nullptr, nullptr, set, get, del}

const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        ROW_TEXT(SetAboutURLNavigationCanceled, GetAboutURLNavigationCanceled, kAbout, L"NavigationCanceled"),
        ROW_TEXT(SetAboutURLNavigationFailure, GetAboutURLNavigationFailure, kAbout, L"NavigationFailure"),
        ROW_TEXT(SetAboutURLPostNotCached, GetAboutURLPostNotCached, kAbout, L"PostNotCached"),
        ROW_TEXT(SetAboutURLOfflineInformation, GetAboutURLOfflineInformation, kAbout, L"OfflineInformation"),
        ROW_TEXT(SetIEDownloadDirectory, GetIEDownloadDirectory, kIEKey, L"Download Directory"),
        ROW_FLAG(SetNoAddingSubScriptions, GetNoAddingSubScriptions, kInfo, L"NoAddingSubScriptions"),
        ROW_TEXT(SetMainStartPage, GetMainStartPage, kMain, L"Start Page"),
        ROW_PLAIN(SetMainWindowTitle, GetMainWindowTitle, DeleteMainWindowTitle, kMain, L"Window Title"),
        ROW_TEXT(SetMainSaveDirectory, GetMainSaveDirectory, kMain, L"Save Directory"),
        ROW_TEXT(SetMainUseFormSuggest, GetMainUseFormSuggest, kMain, L"Use FormSuggest"),
        ROW_TEXT(SetMainFormSuggestPasswords, GetMainFormSuggestPasswords, kMain, L"FormSuggest Passwords"),
        ROW_FOLDER(SetShellFolderCache, GetShellFolderCache, L"Cache"),
        ROW_FOLDER(SetShellFolderHistory, GetShellFolderHistory, L"History"),
        ROW_FOLDER(SetShellFolderFavorites, GetShellFolderFavorites, L"Favorites"),
        ROW_FOLDER(SetShellFolderCookies, GetShellFolderCookies, L"Cookies"),
        ROW_FLAG(SetNoToolbarOptions, GetNoToolbarOptions, kTbRes, L"NoToolbarOptions"),
        ROW_FLAG(SetNoToolBar, GetNoToolBar, kTbRes, L"NoToolBar"),
        ROW_FLAG(SetNoAddressBar, GetNoAddressBar, kTbRes, L"NoAddressBar"),
        ROW_FLAG(SetNoLinksBar, GetNoLinksBar, kTbRes, L"NoLinksBar"),
        ROW_FLAG(SetNoFavorites, GetNoFavorites, kIERes, L"NoFavorites"),
        ROW_FLAG(SetRestGoMenu, GetRestGoMenu, kIERes, L"RestGoMenu"),
        ROW_FLAG(SetNoHelpMenu, GetNoHelpMenu, kIERes, L"NoHelpMenu"),
        ROW_FLAG(SetNoHelpItemNetscapeHelp, GetNoHelpItemNetscapeHelp, kIERes, L"NoHelpItemNetscapeHelp"),
        ROW_FLAG(SetNoHelpItemSendFeedback, GetNoHelpItemSendFeedback, kIERes, L"NoHelpItemSendFeedback"),
        ROW_FLAG(SetNoHelpItemTipOfTheDay, GetNoHelpItemTipOfTheDay, kIERes, L"NoHelpItemTipOfTheDay"),
        ROW_FLAG(SetNoHelpItemTutorial, GetNoHelpItemTutorial, kIERes, L"NoHelpItemTutorial"),
        ROW_FLAG(SetNoBrowserContextMenu, GetNoBrowserContextMenu, kIERes, L"NoBrowserContextMenu"),
        ROW_FLAG(SetNoFileOpen, GetNoFileOpen, kIERes, L"NoFileOpen"),
        ROW_FLAG(SetNoFileNew, GetNoFileNew, kIERes, L"NoFileNew"),
        ROW_FLAG(SetNoBrowserSaveAs, GetNoBrowserSaveAs, kIERes, L"NoBrowserSaveAs"),
        ROW_FLAG(SetNoBrowserClose, GetNoBrowserClose, kIERes, L"NoBrowserClose"),
        ROW_FLAG(SetNoBrowserOptions, GetNoBrowserOptions, kIERes, L"NoBrowserOptions"),
        ROW_FLAG(SetNoTheaterMode, GetNoTheaterMode, kIERes, L"NoTheaterMode"),
        ROW_FLAG(SetNoViewSource, GetNoViewSource, kIERes, L"NoViewSource"),
        ROW_FLAG(SetNoSelectDownloadDir, GetNoSelectDownloadDir, kIERes, L"NoSelectDownloadDir"),
        ROW_FLAG(SetGeneralTab, GetGeneralTab, kCP, L"GeneralTab"),
        ROW_FLAG(SetHomepage, GetHomepage, kCP, L"Homepage"),
        ROW_FLAG(SetSettings, GetSettings, kCP, L"Settings"),
        ROW_FLAG(SetHistory, GetHistory, kCP, L"History"),
        ROW_FLAG(SetAccessibility, GetAccessibility, kCP, L"Accessibility"),
        ROW_FLAG(SetColors, GetColors, kCP, L"Colors"),
        ROW_FLAG(SetFonts, GetFonts, kCP, L"Fonts"),
        ROW_FLAG(SetLanguages, GetLanguages, kCP, L"Languages"),
        ROW_FLAG(SetPrivacyTab, GetPrivacyTab, kCP, L"PrivacyTab"),
        ROW_FLAG(SetPrivacySettings, GetPrivacySettings, kCP, L"Privacy Settings"),
        ROW_FLAG(SetSecurityTab, GetSecurityTab, kCP, L"SecurityTab"),
        Row{"SetControlPanelDefault", Kind::FlagNoGetter, kCP, L"", SetControlPanelDefault},
        ROW_FLAG(SetSecAddSites, GetSecAddSites, kCP, L"SecAddSites"),
        ROW_FLAG(SetSecChangeSettings, GetSecChangeSettings, kCP, L"SecChangeSettings"),
        ROW_FLAG(SetContentTab, GetContentTab, kCP, L"ContentTab"),
        ROW_FLAG(SetProfiles, GetProfiles, kCP, L"Profiles"),
        ROW_FLAG(SetCertificates, GetCertificates, kCP, L"Certificates"),
        ROW_FLAG(SetRatings, GetRatings, kCP, L"Ratings"),
        ROW_FLAG(SetWallet, GetWallet, kCP, L"Wallet"),
        ROW_FLAG(SetResetWebSettings, GetResetWebSettings, kCP, L"ResetWebSettings"),
        ROW_FLAG(SetConnectionsTab, GetConnectionsTab, kCP, L"ConnectionsTab"),
        ROW_FLAG(SetConnwizAdminLock, GetConnwizAdminLock, kCP, L"Connwiz Admin Lock"),
        ROW_FLAG(SetConnectionSettings, GetConnectionSettings, kCP, L"Connection Settings"),
        ROW_FLAG(SetProgramsTab, GetProgramsTab, kCP, L"ProgramsTab"),
        ROW_FLAG(SetMessaging, GetMessaging, kCP, L"Messaging"),
        ROW_FLAG(SetCalendarContact, GetCalendarContact, kCP, L"CalendarContact"),
        ROW_FLAG(SetCheck_If_Default, GetCheck_If_Default, kCP, L"Check_If_Default"),
        ROW_FLAG(SetAdvancedTab, GetAdvancedTab, kCP, L"AdvancedTab"),
        ROW_FLAG(SetNoToolbarCustomize, GetNoToolbarCustomize, kExpl, L"NoToolbarCustomize"),
        ROW_FLAG(SetNoBandCustomize, GetNoBandCustomize, kExpl, L"NoBandCustomize"),
        ROW_FLAG(SetNoFileMenu, GetNoFileMenu, kExpl, L"NoFileMenu"),
        ROW_FLAG(SetNoFolderOptions, GetNoFolderOptions, kExpl, L"NoFolderOptions"),
        ROW_FLAG(SetNoWindowsUpdate, GetNoWindowsUpdate, kExpl, L"NoWindowsUpdate"),
        ROW_FLAG(SetNoLocalFiles, GetNoLocalFiles, kExpl, L"NoFileUrl"),
        ROW_FLAG(SetNoLocalFiles, GetNoLocalFiles, kExpl, L"NoRun"),
        ROW_PLAIN(SetToolbarBackBitmapIE5, GetToolbarBackBitmapIE5, DeleteToolbarBackBitmapIE5, kTb, L"BackBitmapIE5"),
        ROW_PLAIN(SetToolbarSmallBitMap, GetToolbarSmallBitMap, DeleteToolbarSmallBitMap, kTb, L"SmallBitMap"),
        ROW_PLAIN(SetToolbarBigBitMap, GetToolbarBigBitMap, DeleteToolbarBigBitMap, kTb, L"BigBitMap"),
        ROW_PLAIN(SetToolbarBrandBitMap, GetToolbarBrandBitMap, DeleteToolbarBrandBitMap, kTb, L"BrandBitMap"),
        ROW_PLAIN(SetToolbarSmBrandBitMap, GetToolbarSmBrandBitMap, DeleteToolbarSmBrandBitMap, kTb, L"SmBrandBitMap"),
    };
    return rows;
}

class PolicyTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        selectCurrentUser();
        guards_ = guardPolicyKeys(HKEY_CURRENT_USER, L"", SelectedUser);
    }
    std::list<KeyGuard> guards_;
};

// Value names are matched without regard to case by the registry, so the spelling is checked
// on the stored name itself.
bool storedWithExactName(const Row& r) {
    gv::UniqueHKey k;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, r.key, 0, KEY_READ, k.put()) != ERROR_SUCCESS) return false;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD len = 256;
        if (RegEnumValueW(k.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return false;
        if (std::wstring(name, len) == r.name) return true;
    }
}

std::optional<DWORD> rawDword(const Row& r) {
    auto v = readRaw(HKEY_CURRENT_USER, r.key, r.name);
    return v ? v->dword() : std::nullopt;
}

}  // namespace

TEST_F(PolicyTableTest, EveryOperationWritesAndReadsItsOwnValue) {
    ASSERT_EQ(table().size(), 75u);
    std::set<std::pair<std::wstring, std::wstring>> seen;
    for (const Row& r : table()) {
        SCOPED_TRACE(r.op);
        EXPECT_TRUE(seen.emplace(r.key, r.name).second) << "listed twice";
        const std::wstring v = std::wstring(L"C:\\gv\\") + r.name;
        switch (r.kind) {
        case Kind::Flag:
            // False is written as 0, never deleted; the getter must read this very value.
            EXPECT_TRUE(r.setFlag(false));
            EXPECT_EQ(rawDword(r), 0u);
            EXPECT_TRUE(storedWithExactName(r));
            writeRawDword(HKEY_CURRENT_USER, r.key, r.name, 1);
            EXPECT_TRUE(r.getFlag());
            writeRawDword(HKEY_CURRENT_USER, r.key, r.name, 0);
            EXPECT_FALSE(r.getFlag());
            EXPECT_TRUE(r.setFlag(true));
            EXPECT_EQ(rawDword(r), 1u);
            EXPECT_TRUE(r.getFlag());
            EXPECT_TRUE(r.setFlag(false));
            EXPECT_FALSE(r.getFlag());
            break;
        case Kind::FlagNoGetter:
            EXPECT_TRUE(r.setFlag(true));
            EXPECT_EQ(rawDword(r), 1u);
            EXPECT_TRUE(r.setFlag(false));
            EXPECT_EQ(rawDword(r), 0u);
            break;
        case Kind::Folder:
            // Folder values are only changed, never created.
            writeRawText(HKEY_CURRENT_USER, r.key, r.name, L"C:\\before");
            [[fallthrough]];
        case Kind::Text: {
            EXPECT_TRUE(r.setText(v, kModePlain));
            EXPECT_TRUE(storedWithExactName(r));
            auto raw = readRaw(HKEY_CURRENT_USER, r.key, r.name);
            ASSERT_TRUE(raw);
            EXPECT_EQ(raw->type, static_cast<DWORD>(REG_SZ));
            EXPECT_EQ(raw->text(), v);
            EXPECT_EQ(r.getText(), v);
            writeRawText(HKEY_CURRENT_USER, r.key, r.name, L"raw");
            EXPECT_EQ(r.getText(), L"raw");
            break;
        }
        case Kind::TextPlain: {
            EXPECT_TRUE(r.setPlain(v));
            EXPECT_TRUE(storedWithExactName(r));
            auto raw = readRaw(HKEY_CURRENT_USER, r.key, r.name);
            ASSERT_TRUE(raw);
            EXPECT_EQ(raw->type, static_cast<DWORD>(REG_SZ));
            EXPECT_EQ(raw->text(), v);
            EXPECT_EQ(r.getText(), v);
            EXPECT_TRUE(r.del());
            EXPECT_FALSE(readRaw(HKEY_CURRENT_USER, r.key, r.name));
            EXPECT_EQ(r.getText(), L"");
            break;
        }
        }
    }
    // The plain text setters never record a backup.
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, backupKeyOf(SelectedUser)));
}

TEST_F(PolicyTableTest, LocalFilesIsOnWhenEitherValueIsSet) {
    EXPECT_TRUE(SetNoLocalFiles(false));
    writeRawDword(HKEY_CURRENT_USER, kExpl, L"NoRun", 1);  // set by another tool
    EXPECT_TRUE(GetNoLocalFiles());
    EXPECT_TRUE(SetNoLocalFiles(false));
    EXPECT_FALSE(GetNoLocalFiles());
    EXPECT_EQ(readRaw(HKEY_CURRENT_USER, kExpl, L"NoRun")->dword(), 0u);
}

TEST_F(PolicyTableTest, TheTwoHistoryValuesAreIndependent) {
    writeRawText(HKEY_CURRENT_USER, kShell, L"History", L"%USERPROFILE%\\History", REG_EXPAND_SZ);
    EXPECT_TRUE(SetHistory(true));
    EXPECT_EQ(GetShellFolderHistory(), L"%USERPROFILE%\\History");
    EXPECT_TRUE(SetShellFolderHistory(L"D:\\History", kModePlain));
    EXPECT_TRUE(GetHistory());
    EXPECT_EQ(readRaw(HKEY_CURRENT_USER, kCP, L"History")->dword(), 1u);
    EXPECT_EQ(readRaw(HKEY_CURRENT_USER, kShell, L"History")->type, static_cast<DWORD>(REG_EXPAND_SZ));
}

TEST_F(PolicyTableTest, WindowTitleIsNeverBackedUpAndTheResetDeletesIt) {
    writeRawText(HKEY_CURRENT_USER, kMain, L"Window Title", L"Earlier title");
    ASSERT_TRUE(SetMainStartPage(L"http://start/", kModeBackup));  // the save creates the backup key
    EXPECT_TRUE(SetMainWindowTitle(L"Managed"));
    EXPECT_FALSE(readRaw(HKEY_LOCAL_MACHINE, backupKeyOf(SelectedUser), L"Window Title"));
    EXPECT_TRUE(DeleteMainWindowTitle());
    EXPECT_FALSE(readRaw(HKEY_CURRENT_USER, kMain, L"Window Title"));
    EXPECT_TRUE(DeleteMainWindowTitle());  // absent already
}
