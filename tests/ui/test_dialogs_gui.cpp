// The program's modal dialogs driven in this process under Xvfb, through the main window's
// commands: export and import (boxes, file name, captions, the group page that an import
// removes). A screenshot of each dialog is kept.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "base/Unique.h"
#include "config/engine/Exchange.h"
#include "config/engine/SettingsEngine.h"
#include "config/ui/MainFrm.h"
#include "config/ui/Program.h"
#include "config/ui/Resources.h"
#include "config/ui/dialogs/DialogSupport.h"
#include "config/ui/dialogs/DialogsRes.h"
#include "config/ui/dialogs/TOptForm.h"
#include "config/ui/dialogs/TPass.h"
#include "platform/FileDialogs.h"
#include "platform/App.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"
#include "store/ini/IniDocument.h"
#include "store/ini/SettingsFile.h"
#include "store/services/AdminPassword.h"
#include "store/services/Encriptor.h"
#include "tests/TestFiles.h"
#include "tests/engine/EngineFixture.h"

namespace gv {
namespace {

using test::pumpFor;

constexpr wchar_t kUser[] = L"GVDLG_A";
// The test user's registry key lives under HKEY_USERS with this name, and the set-up recreates it
// empty for each test.
const std::wstring kUserKey = std::wstring(L"GatevaneTest_") + kUser;

// Sends a command to the main window while the steps answer the dialogs it opens, one step per
// dialog in order (a step may open the next dialog itself); true when every step ran.
struct DialogDriver {
    // The answers are armed before the command is sent. SendMessageW runs the handler in this
    // thread, so the dialogs it opens are answered while it is still running.
    static bool run(HWND frm, int command, std::vector<test::DialogAnswer::Step> steps) {
        test::DialogAnswer answer(std::move(steps));
        SendMessageW(frm, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        return test::DialogAnswer::seen();
    }
    // The single-dialog form, for commands that open only one dialog.
    static bool run(HWND frm, int command, std::wstring caption, std::function<void(HWND)> act) {
        return run(frm, command, {{std::move(caption), std::move(act)}});
    }
};

// Sends the notification a real click would send to the dialog, including the control's handle,
// without going through the button window.
void click(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id))); }
std::wstring itemText(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

// Keeps the dialog on top and in front, then pumps messages for 100 ms so that it is painted
// before its bitmap is saved.
void shoot(HWND dialog, const wchar_t* name) {
    // The capture reads the screen: nothing may stand over the dialog.
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(dialog);
    pumpFor(100);
    int colours = 0;
    EXPECT_TRUE(test::saveWindowBitmap(dialog, test::artifactFolder() + L"\\" + name, &colours));
    // A capture with two colours or fewer counts as blank.
    EXPECT_GT(colours, 2) << "the capture is blank";
}

class DialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::initWindowTestSuite(); }
    // Any key left by an earlier run is deleted and the key is then recreated empty, so each test
    // starts from a fresh user.
    void SetUp() override {
        globals = std::make_unique<test::ProgramGlobals>(messages, L"gv_dialogs_test.dat");
        dir = test::scratchFolder(L"gv_dialogs_");
        deleteKeyTree(HKEY_USERS, kUserKey);
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, kUserKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
        RegCloseKey(k);
        frm = test::startMainWindow(kUser, kUserKey);
        ASSERT_NE(frm, nullptr);
    }
    // The main window goes first while the globals still exist. The registry key is closed before
    // its tree is deleted, and Modified is reset because it is shared by all tests.
    void TearDown() override {
        frm.reset();
        test::removeScratchFolder(dir);
        globals.reset();
        Reg.closeKey();
        deleteKeyTree(HKEY_USERS, kUserKey);
        deleteKeyTree(HKEY_LOCAL_MACHINE, std::wstring(L"Software\\Gatevane\\Settings\\") + kUser, kMachineProgramView);
        Modified = false;
    }

    test::ScriptedMessages messages;
    std::unique_ptr<test::ProgramGlobals> globals;
    std::unique_ptr<TMainFrm> frm;
    std::wstring dir;
    gvtest::DefaultProgramValues defaults;
};

TEST_F(DialogsTest, ExportAsksForAFileRemembersItAndWritesTheCheckedParts) {
    // The name stored from a previous export is what the dialog must show first.
    ASSERT_TRUE(defaults.reg().writeString(layout::kExpURLsFN, L"C:\\last time.ini"));
    const std::wstring file = dir + L"\\out.ini";
    AddGroupNode(frm->tree(), L"Games", NewDefaultSpyInfo());
    bool allChecked = true;
    std::wstring shownName, enterMessage;
    ASSERT_TRUE(DialogDriver::run(frm->hwnd(), ID_CMD_EXPORT, L"Export settings", [&](HWND d) {
        // Each exchange box starts checked.
        for (int i = 0; i < kExchangeBoxCount; ++i) allChecked = allChecked && IsDlgButtonChecked(d, IDC_EXPIMP_BOX1 + i);
        shownName = itemText(d, IDC_EXPIMP_FILE);
        EXPECT_EQ(itemText(d, IDC_EXPIMP_OPTLABEL), L"Select options you would like to export :");
        EXPECT_EQ(itemText(d, IDC_EXPIMP_FILELABEL), L"Enter the export file :");
        shoot(d, L"dialog-export.bmp");
        SetDlgItemTextW(d, IDC_EXPIMP_FILE, L"");
        // With an empty name, OK shows a message and the dialog stays open.
        click(d, IDOK);  // no name: the dialog stays
        enterMessage = messages.shown.empty() ? L"" : messages.shown.back();
        for (int i = 0; i < kExchangeBoxCount; ++i)
            if (i != kBoxWebSpy) CheckDlgButton(d, IDC_EXPIMP_BOX1 + i, BST_UNCHECKED);
        // The spaces and quotes around the name are removed before it is used and stored, as the
        // stored value below shows.
        SetDlgItemTextW(d, IDC_EXPIMP_FILE, (L"  \"" + file + L"\" ").c_str());
        click(d, IDOK);
    }));
    EXPECT_TRUE(allChecked);
    EXPECT_EQ(shownName, L"C:\\last time.ini");
    EXPECT_EQ(enterMessage, L"Enter the export file ");
    EXPECT_EQ(defaults.reg().tryReadString(layout::kExpURLsFN).value_or(L""), file);
    const IniDocument ini = readIniFile(file).document;
    EXPECT_EQ(settingsfile::readGroupNames(ini), std::vector<std::wstring>{L"Games"});
    // No stamp is written because only the Web Spy box was checked.
    EXPECT_EQ(settingsfile::readStamp(ini), L"");  // only the Web Spy box
    EXPECT_FALSE(Modified);
}

TEST_F(DialogsTest, ImportReplacesTheGroupsAndLeavesAGroupPageForWebSpy) {
    const std::wstring file = dir + L"\\in.ini";
    std::ofstream(file.c_str(), std::ios::binary)
        << "[URLsGroups]\r\n0=Imported\r\n[Imported]\r\nDisallow=1\r\n[PFavoritiesInfo]\r\nDAddFavorite=1\r\n";
    AddGroupNode(frm->tree(), L"Old", NewDefaultSpyInfo());
    // The old group is the first node under Web Spy. Its page is shown so that the import has to
    // remove the page that is on screen.
    const int oldGroup = WebSpyIndex + 1;
    ASSERT_TRUE(test::showNodePage(*frm, oldGroup));
    ASSERT_TRUE(DialogDriver::run(frm->hwnd(), ID_CMD_IMPORT, L"Import settings", [&](HWND d) {
        EXPECT_EQ(itemText(d, IDC_EXPIMP_OPTLABEL), L"Select options you would like to import :");
        EXPECT_EQ(itemText(d, IDC_EXPIMP_FILELABEL), L"Enter the import file :");
        shoot(d, L"dialog-import.bmp");
        // The browse button puts the picked file's name in the box.
        SetFileDialogHook([&](const FileDialogRequest&) { return std::optional<std::wstring>(L" \"" + file + L"\""); });
        click(d, IDC_EXPIMP_BROWSE);
        SetFileDialogHook(nullptr);
        EXPECT_EQ(itemText(d, IDC_EXPIMP_FILE), file);
        click(d, IDOK);
    }));
    EXPECT_TRUE(messages.shown.empty());
    const TreeNode& spy = *WebSpyNode(frm->tree());
    ASSERT_EQ(spy.childCount(), 1u);
    EXPECT_EQ(spy.child(0).text(), L"Imported");
    // Selection moves up to the Web Spy node, whose page replaces the removed group's page.
    EXPECT_EQ(frm->OptTreeView().selectedIndex(), WebSpyIndex);
    ASSERT_NE(frm->currentPage(), nullptr);
    EXPECT_EQ(frm->currentPage()->kind(), PageKind::Spy);
    // The favourites section of the file is imported as well.
    EXPECT_TRUE(frm->tree().nodeAt(kFavoritiesNode)->dataAs<TFavoritiesInfo>()->DAddFavorite);
    EXPECT_TRUE(Modified);

    // Cancel changes nothing; OK with a missing file says so and still marks the settings modified.
    Modified = false;
    // Cancel leaves Modified false.
    ASSERT_TRUE(DialogDriver::run(frm->hwnd(), ID_CMD_IMPORT, L"Import settings", [&](HWND d) { click(d, IDCANCEL); }));
    EXPECT_FALSE(Modified);
    ASSERT_TRUE(DialogDriver::run(frm->hwnd(), ID_CMD_IMPORT, L"Import settings", [&](HWND d) {
        SetDlgItemTextW(d, IDC_EXPIMP_FILE, (dir + L"\\missing.ini").c_str());
        click(d, IDOK);
    }));
    // The missing file only adds a message. The groups imported before stay, yet Modified is set.
    EXPECT_EQ(messages.shown, std::vector<std::wstring>{kNoSettingsFileMsg});
    EXPECT_TRUE(Modified);
    EXPECT_EQ(WebSpyNode(frm->tree())->childCount(), 1u);
}

TEST_F(DialogsTest, ProgramSettingsShowAndStoreTheExternalFileChoice) {
    ASSERT_TRUE(defaults.reg().writeString(layout::kExtSet, L"C:\\shared\\settings.ini"));
    ASSERT_TRUE(defaults.reg().writeBool(layout::kUseExtSet, true));
    bool externalShown = false, editEnabled = false;
    std::wstring shownName;
    ASSERT_TRUE(DialogDriver::run(frm->hwnd(), ID_CMD_SETTINGS, L"Program settings", [&](HWND d) {
        externalShown = IsDlgButtonChecked(d, IDC_PROGSET_EXTERNAL) == BST_CHECKED;
        editEnabled = IsWindowEnabled(GetDlgItem(d, IDC_PROGSET_FILE));
        shownName = itemText(d, IDC_PROGSET_FILE);
        shoot(d, L"dialog-program-settings.bmp");
        SetDlgItemTextW(d, IDC_PROGSET_FILE, L"");
        click(d, IDOK);  // the external file without a name: the dialog stays
        SetDlgItemTextW(d, IDC_PROGSET_FILE, L"\"C:\\pasted.ini\"");
        // CheckRadioButton sends no notification, so the click that follows is what disables the
        // file box.
        CheckRadioButton(d, IDC_PROGSET_LOCAL, IDC_PROGSET_EXTERNAL, IDC_PROGSET_LOCAL);
        click(d, IDC_PROGSET_LOCAL);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_PROGSET_FILE)));
        click(d, IDOK);
    }));
    EXPECT_TRUE(externalShown);
    EXPECT_TRUE(editEnabled);
    EXPECT_EQ(shownName, L"C:\\shared\\settings.ini");
    EXPECT_EQ(messages.shown, std::vector<std::wstring>{kSetUpExternalFileMsg});
    // The pasted name is stored without its quotes, even though the local file was chosen.
    EXPECT_EQ(defaults.reg().tryReadString(layout::kExtSet).value_or(L""), L"C:\\pasted.ini");
    EXPECT_EQ(defaults.reg().tryReadBool(layout::kUseExtSet), std::optional<bool>(false));

    // Cancel writes nothing.
    ASSERT_TRUE(DialogDriver::run(frm->hwnd(), ID_CMD_SETTINGS, L"Program settings", [&](HWND d) {
        // Switching back to the external file is cancelled, so the stored choice stays false.
        CheckRadioButton(d, IDC_PROGSET_LOCAL, IDC_PROGSET_EXTERNAL, IDC_PROGSET_EXTERNAL);
        click(d, IDCANCEL);
    }));
    EXPECT_EQ(defaults.reg().tryReadBool(layout::kUseExtSet), std::optional<bool>(false));
}

TEST_F(DialogsTest, ThePasswordIsKeptAsASaltedHashAndTwoEmptyEntriesRemoveIt) {
    // The password is read straight from the settings file on disk, through its own reader.
    auto storedPassword = [&] { return TEncriptor(globals->storePath(), true).ReadText(settings::kAdminPass, L""); };
    std::wstring confirmAfterMismatch = L"unchanged";
    ASSERT_TRUE(DialogDriver::run(frm->hwnd(), ID_CMD_PASSWORD, L"Administrator Password", [&](HWND d) {
        EXPECT_EQ(itemText(d, IDC_ADMINPASS_ENTER), L"");
        SetDlgItemTextW(d, IDC_ADMINPASS_ENTER, L"Secret\u00e9");
        // The two entries differ only in letter case, which is enough for them to count as
        // different.
        SetDlgItemTextW(d, IDC_ADMINPASS_CONFIRM, L"secret\u00e9");  // letter case counts
        shoot(d, L"dialog-admin-password.bmp");
        click(d, IDOK);
        // After the mismatch, the confirm box is emptied and focused for a new entry.
        confirmAfterMismatch = itemText(d, IDC_ADMINPASS_CONFIRM);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_ADMINPASS_CONFIRM));
        SetDlgItemTextW(d, IDC_ADMINPASS_CONFIRM, L"Secret\u00e9");
        // Enter acts as OK.
        PostMessageW(GetDlgItem(d, IDC_ADMINPASS_CONFIRM), WM_KEYDOWN, VK_RETURN, 0);
    }));
    EXPECT_EQ(messages.shown, std::vector<std::wstring>{kConfirmPasswordMsg});
    EXPECT_EQ(confirmAfterMismatch, L"");
    const std::wstring stored = storedPassword();
    EXPECT_TRUE(isAdminPasswordHash(stored)) << "the password itself is never stored";
    EXPECT_TRUE(verifyAdminPassword(stored, L"Secret\u00e9"));
    EXPECT_EQ(stored.find(L"Secret"), std::wstring::npos);

    // Through "Change password" of the program settings; Cancel there keeps the new password.
    ASSERT_TRUE(DialogDriver::run(frm->hwnd(), ID_CMD_SETTINGS,
                                  {{L"Program settings", [](HWND d) {
                                        click(d, IDC_PROGSET_CHANGEPASS);
                                        click(d, IDCANCEL);
                                    }},
                                   {L"Administrator Password", [](HWND d) { click(d, IDOK); }}}));
    EXPECT_EQ(storedPassword(), L"") << "two empty entries remove the password";
    // With no password stored, the start-up check passes.
    EXPECT_TRUE(CheckAdminPassword()) << "no password: start-up asks for none";
}

// A password whose save is refused never takes effect: the store keeps the one it had, and the
// next save of the settings file (a column width here) writes that one.
TEST_F(DialogsTest, ARefusedPasswordLeavesTheOldOneForEveryLaterSave) {
    const auto old = tryMakeAdminPasswordHash(L"Old");
    ASSERT_TRUE(old.has_value());
    // The old password is saved as a hash and written to the file before the file is locked.
    SettingsStore->WriteText(settings::kAdminPass, *old);
    ASSERT_TRUE(SettingsStore->UpdateFile(true));
    {
        // Another program holds the file open without sharing: the save cannot replace it.
        UniqueFile held(CreateFileW(globals->storePath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        ASSERT_TRUE(DialogDriver::run(frm->hwnd(), ID_CMD_PASSWORD, L"Administrator Password", [](HWND d) {
            SetDlgItemTextW(d, IDC_ADMINPASS_ENTER, L"New");
            SetDlgItemTextW(d, IDC_ADMINPASS_CONFIRM, L"New");
            click(d, IDOK);
        }));
    }
    EXPECT_EQ(messages.errors, std::vector<std::wstring>{kCannotStorePasswordMsg});
    // The refused save also leaves the old password in the in-memory store.
    EXPECT_EQ(SettingsStore->ReadText(settings::kAdminPass, L""), *old);
    SettingsStore->WriteNumber(settings::kTitleCol, 150);
    // A later, unrelated save writes the old password, and the new one is never stored.
    ASSERT_TRUE(SettingsStore->UpdateFile(true));
    const std::wstring stored = TEncriptor(globals->storePath(), true).ReadText(settings::kAdminPass, L"");
    EXPECT_TRUE(verifyAdminPassword(stored, L"Old"));
    EXPECT_FALSE(verifyAdminPassword(stored, L"New"));
}

}  // namespace
}  // namespace gv
