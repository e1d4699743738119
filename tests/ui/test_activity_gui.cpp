// The "User activity" page and the log viewer in the main window under Xvfb: the log file made
// with its header when it is chosen while logging is on (and only then), names without a folder,
// the idle choices that exclude each other, and the viewer's show, empty and save.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include <shlwapi.h>

#include "MainWindowFixture.h"
#include "base/Strings.h"
#include "base/Unique.h"
#include "config/engine/ActivityLogFile.h"
#include "config/ui/pages/TUserLogTab.h"
#include "config/ui/pages/WebSpyPagesRes.h"
#include "platform/FileDialogs.h"
#include "store/ini/IniDocument.h"
#include "tests/LogLockHolder.h"

namespace gv::test {
namespace {

class ActivityPageTest : public MainWindowTest {
protected:
    // Runs after the base set-up has opened the main window. It makes this process's scratch
    // folder and installs the file-dialog hook before any page is shown, so a browse press never
    // opens a real dialog.
    void SetUp() override {
        MainWindowTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id in the folder name keeps test processes that run at the same time from
        // sharing or deleting each other's files.
        dir_ = std::wstring(temp) + L"gv_activity_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(dir_.c_str(), nullptr);
        // The hook records the filter it was asked with, so a test can check it, and returns
        // whatever `answer` holds at that moment. It captures `this`, which is why TearDown
        // removes it first.
        SetFileDialogHook([this](const FileDialogRequest& r) -> std::optional<std::wstring> {
            lastFilter = r.filter;
            return answer;
        });
    }
    void TearDown() override {
        // The hook is cleared before the base tear-down because it still points at this fixture.
        SetFileDialogHook(nullptr);
        MainWindowTest::TearDown();
        // Only the names the tests create are deleted, because RemoveDirectoryW fails on a folder
        // that is not empty. Files with other names, such as the 255-character name or a folder
        // left where a log was, are removed by the test that made them.
        for (const wchar_t* f : {L"\\new.log", L"\\old.log", L"\\bare.log", L"\\other.log", L"\\big.log"}) DeleteFileW((dir_ + f).c_str());
        RemoveDirectoryW(dir_.c_str());
    }
    // The page shown for a record prepared as loading would give it.
    void openActivity(const std::function<void(TUserLogTabInfo&)>& prepare = {}) {
        // `start()` must run first so that the tree and its record exist. `prepare` then edits the
        // record before the node is selected, so the page reads the prepared values as it opens.
        // The node one past UserSettingsIndex is the one whose page the first test checks is
        // titled "User activity".
        start();
        if (prepare) prepare(record());
        selectNode(UserSettingsIndex + 1);
    }
    // A reference dynamic_cast throws std::bad_cast when the shown page is of another type, so a
    // wrong selection fails at once instead of reading stray memory.
    TUserLogTab& page() { return dynamic_cast<TUserLogTab&>(*frm->currentPage()); }
    // The record behind the activity node is what the page stores into. Tests read it to tell a
    // stored value apart from one that is only shown in a control.
    TUserLogTabInfo& record() { return *UserActivityNode(frm->tree())->dataAs<TUserLogTabInfo>(); }
    void choose(const std::wstring& path) {
        // The answer is set before the click, because the hook reads `answer` while the browse
        // press is being handled. The page then handles the name as if it had been picked in the
        // dialog.
        answer = path;
        click(IDC_LOGFILE_BROWSE);
    }
    // The viewer on the shown log file, `act` run on it once it shows.
    void inViewer(const std::function<void(HWND)>& act) {
        // `act` runs on the dialog captioned "View the Log File" as soon as it appears. `seen()`
        // then confirms that it ran, so a viewer that never opened fails the test instead of
        // passing silently.
        DialogAnswer answer(L"View the Log File", act);
        click(IDC_VIEWLOG);
        EXPECT_TRUE(DialogAnswer::seen());
    }
    // Appends text the way typing at the end would. EM_SETSEL with the text length at both ends
    // makes an empty selection after the last character; with 40 characters, the selection is
    // 40..40. EM_REPLACESEL then inserts there, and its TRUE makes the insertion undoable.
    static void typeAtEnd(HWND dlg, const wchar_t* text) {
        HWND memo = GetDlgItem(dlg, IDC_LOGMEMO);
        const int end = GetWindowTextLengthW(memo);
        SendMessageW(memo, EM_SETSEL, end, end);
        SendMessageW(memo, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    }
    // BM_CLICK makes the button send its own click notification, so the dialog's handler runs as
    // it would for a mouse click.
    static void press(HWND dlg, int id) { SendMessageW(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
    std::wstring dir_;
    std::optional<std::wstring> answer;
    std::wstring lastFilter;
};

TEST_F(ActivityPageTest, ChoosingANewFileWithLoggingOnMakesItWithItsHeader) {
    openActivity();
    EXPECT_EQ(frm->currentPage()->title(), L"User activity");
    click(IDC_LOGUSER);
    EXPECT_TRUE(record().LogUser);
    // Modified is cleared after logging is switched on, so the check below reflects only the
    // choice of file.
    Modified = false;
    const std::wstring log = dir_ + L"\\new.log";
    choose(log);
    EXPECT_EQ(lastFilter, L"All files(*.*)|*.*");
    // The header is read back as INI data: a section named after the selected user whose StartDate
    // key is not empty.
    const IniDocument ini = readIniFile(log).document;
    EXPECT_FALSE(ini.readString(L"Web sites activity for the user : " + SelectedUser, L"StartDate").empty());
    // A position of 0 means the header opens the file, with nothing written before it.
    EXPECT_EQ(fileText(log).find("[Web sites activity for the user : "), 0u);
    EXPECT_EQ(record().LogFile, log);
    EXPECT_EQ(page().logFileHint(), log);
    EXPECT_TRUE(Modified);
    screenshotWholePage(L"activity_page");

    // The name the record holds, chosen again with the file there: nothing changes.
    Modified = false;
    // The record already holds this name and the file exists, so choosing it again leaves Modified
    // false.
    choose(log);
    EXPECT_FALSE(Modified);

    // An existing file is taken as it is.
    const std::wstring old = dir_ + L"\\old.log";
    // The temporary stream is written in binary mode so "\r\n" stays two bytes. It closes at the
    // end of the statement, before the file is chosen.
    std::ofstream(old.c_str(), std::ios::binary) << "kept\r\n";
    choose(old);
    // The existing file's bytes are unchanged, so no header is added to it.
    EXPECT_EQ(fileText(old), "kept\r\n");
    EXPECT_EQ(record().LogFile, old);
}

TEST_F(ActivityPageTest, WithLoggingOffAChosenNameIsOnlyShown) {
    openActivity([&](TUserLogTabInfo& r) { r.LogFile = L""; });
    Modified = false;
    const std::wstring log = dir_ + L"\\new.log";
    choose(log);
    // With logging off, the picked name only reaches the edit box: no file is made, the record
    // keeps its empty name and nothing is marked modified.
    EXPECT_EQ(windowText(control(IDC_LOGFILEEDIT)), log);
    EXPECT_EQ(GetFileAttributesW(log.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(record().LogFile, L"");
    EXPECT_FALSE(Modified);
    // Switching logging on afterwards keeps the stored name until a name is chosen again.
    click(IDC_LOGUSER);
    EXPECT_EQ(record().LogFile, L"");
    // Leaving the node and coming back rebuilds the page from the record. The edit box then shows
    // the stored empty name instead of the one that was only shown before.
    selectNode(WebSpyIndex);
    selectNode(UserSettingsIndex + 1);
    EXPECT_EQ(windowText(control(IDC_LOGFILEEDIT)), L"");
}

TEST_F(ActivityPageTest, TheShownNameChosenAgainWithLoggingOnIsStoredAndMade) {
    // The name chosen while logging was off stays shown; the file dialog opens on it, so OK there
    // gives the same name back.
    openActivity([&](TUserLogTabInfo& r) { r.LogFile = L""; });
    const std::wstring log = dir_ + L"\\new.log";
    choose(log);
    click(IDC_LOGUSER);
    Modified = false;
    // The hook returns the same name the box already shows. With logging now on, that name is
    // stored and the file is created.
    choose(log);
    EXPECT_EQ(record().LogFile, log);
    EXPECT_TRUE(Modified);
    // The user name is converted with toAnsi because the file holds narrow bytes. The section line
    // must be followed directly by the StartDate key.
    EXPECT_EQ(fileText(log).find("[Web sites activity for the user : " + toAnsi(SelectedUser) + "]\r\nStartDate="), 0u);
    EXPECT_EQ(page().logFileHint(), log);
}

TEST_F(ActivityPageTest, ANameLongerThan255CharactersIsRefusedWhole) {
    const std::wstring old = dir_ + L"\\old.log";
    std::ofstream(old.c_str(), std::ios::binary) << "kept\r\n";
    openActivity([&](TUserLogTabInfo& r) {
        r.LogUser = true;
        r.LogFile = old;
    });
    Modified = false;
    const std::wstring stem = dir_ + L"\\";
    // The padding is sized so that the whole name is 256 characters. For a 40-character stem, that
    // is 212 letters, and 40 + 212 + 4 = 256.
    const std::wstring tooLong = stem + std::wstring(256 - stem.size() - 4, L'a') + L".log";
    ASSERT_EQ(tooLong.size(), 256u);
    choose(tooLong);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], L"The name of the log file can not be longer than 255 characters !");
    // The refused name reaches neither the edit box nor the record, and Modified stays false.
    EXPECT_EQ(windowText(control(IDC_LOGFILEEDIT)), old);
    EXPECT_EQ(record().LogFile, old);
    EXPECT_FALSE(Modified);
    EXPECT_EQ(GetFileAttributesW(tooLong.c_str()), INVALID_FILE_ATTRIBUTES);
    // Checks that the name was not silently cut to its first 255 characters and created under that
    // shorter name.
    EXPECT_EQ(GetFileAttributesW(tooLong.substr(0, 255).c_str()), INVALID_FILE_ATTRIBUTES) << "nor is a name cut short made";

    // 255 characters still fit.
    const std::wstring longest = tooLong.substr(0, 251) + L".log";
    choose(longest);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(record().LogFile, longest);
    EXPECT_EQ(fileText(longest).find("[Web sites activity for the user : "), 0u);
    // Deleted here because TearDown's list of names does not include it, and the folder could not
    // be removed while it remained.
    DeleteFileW(longest.c_str());
}

TEST_F(ActivityPageTest, ANameWithoutAFolderIsMadeAFullPathOnceAndAFailureKeepsTheOldName) {
    openActivity([&](TUserLogTabInfo& r) { r.LogUser = true; });
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    // The current folder is switched so that the bare name resolves inside the scratch folder. It
    // is restored right after the choice so later steps and tests do not depend on it.
    SetCurrentDirectoryW(dir_.c_str());
    // The quotes around the name are removed by the page before it resolves the name, as the path
    // stored below shows.
    choose(L"\"bare.log\"");
    SetCurrentDirectoryW(cwd);
    const std::wstring full = dir_ + L"\\bare.log";
    // A missing file gives INVALID_FILE_ATTRIBUTES, whose bits include the directory bit. This
    // single check therefore fails both for a missing file and for a folder.
    EXPECT_EQ(GetFileAttributesW(full.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // The path is compared without regard to letter case, since the full path built from the
    // current folder may be cased differently from `dir_`.
    EXPECT_EQ(lstrcmpiW(record().LogFile.c_str(), full.c_str()), 0) << record().LogFile.c_str();
    EXPECT_EQ(windowText(control(IDC_LOGFILEEDIT)), record().LogFile);

    const std::wstring before = record().LogFile;
    // This folder does not exist, so the file cannot be created. The page reports one error and
    // keeps the earlier name.
    choose(dir_ + L"\\no such folder\\x.log");
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_EQ(messages.errors[0], L"Unable to write to " + dir_ + L"\\no such folder\\x.log");
    EXPECT_EQ(record().LogFile, before);
}

TEST_F(ActivityPageTest, AStoredLogFileThatCannotBeMadeIsReportedAndThePageStillOpens) {
    const std::wstring gone = dir_ + L"\\gone folder\\x.log";
    openActivity([&](TUserLogTabInfo& r) {
        r.LogUser = true;
        r.LogFile = gone;
    });
    // The stored file is tried as the page opens. The failure is reported once, yet the page still
    // shows, with the name in its box.
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_EQ(messages.errors[0], L"Unable to write to " + gone);
    ASSERT_NE(frm->currentPage(), nullptr);
    EXPECT_EQ(frm->currentPage()->kind(), PageKind::UserLog);
    EXPECT_EQ(windowText(control(IDC_LOGFILEEDIT)), gone);
    // Logging was on in the record, so this one click must switch it off, even though the file
    // can't be made.
    click(IDC_LOGUSER);
    EXPECT_FALSE(record().LogUser) << "the page can switch logging off";
}

TEST_F(ActivityPageTest, TheTwoIdleActionsExcludeEachOther) {
    openActivity([](TUserLogTabInfo& r) {
        r.InActive = true;
        r.InActiveClose = true;
        r.InActiveTime = 200;
    });
    // Both idle flags arrive set. The page keeps only the close choice, and it lowers 200 minutes
    // to 120 both in the box and in the record.
    EXPECT_FALSE(checkedBox(IDC_INACTIVE));
    EXPECT_TRUE(checkedBox(IDC_INACTIVECLOSE));
    EXPECT_FALSE(record().InActive);
    EXPECT_TRUE(record().InActiveClose);
    EXPECT_EQ(windowText(control(IDC_INACTIVETIME)), L"120");
    EXPECT_EQ(record().InActiveTime, 120);

    // Checking either box clears the other one, both on screen and in the record.
    click(IDC_INACTIVE);
    EXPECT_TRUE(record().InActive);
    EXPECT_FALSE(record().InActiveClose);
    EXPECT_FALSE(checkedBox(IDC_INACTIVECLOSE));
    click(IDC_INACTIVECLOSE);
    EXPECT_FALSE(record().InActive);
    EXPECT_TRUE(record().InActiveClose);
    // The label beside the close box toggles the go-home box.
    SendMessageW(frm->currentPage()->body(), WM_COMMAND, MAKEWPARAM(IDC_LOG_LABEL1, STN_CLICKED),
                 reinterpret_cast<LPARAM>(control(IDC_LOG_LABEL1)));
    EXPECT_TRUE(checkedBox(IDC_INACTIVE));
    EXPECT_FALSE(checkedBox(IDC_INACTIVECLOSE));
    EXPECT_TRUE(record().InActive);

    // The typed value is stored at once, without focus leaving the box.
    type(IDC_INACTIVETIME, L"30");
    EXPECT_EQ(record().InActiveTime, 30);
    EXPECT_FALSE(IsWindowVisible(control(IDC_USERSCHECKBOX)));
}

TEST_F(ActivityPageTest, LeavingTheIdleTimeBoxShowsTheStoredMinutes) {
    openActivity();
    struct Case {
        const wchar_t* typed;
        int stored;
    } cases[] = {{L"3", 5}, {L"", 5}, {L"300", 120}, {L"99999999999", 120}, {L"42", 42}};
    for (const auto& c : cases) {
        SetFocus(control(IDC_INACTIVETIME));
        type(IDC_INACTIVETIME, c.typed);
        // Moving focus to another control is what makes the box give up focus and store its value.
        SetFocus(control(IDC_LOGUSER));
        EXPECT_EQ(record().InActiveTime, c.stored) << c.typed;
        EXPECT_EQ(windowText(control(IDC_INACTIVETIME)), std::to_wstring(c.stored)) << c.typed;
    }
}

TEST_F(ActivityPageTest, TheViewerShowsEmptiesAndSavesTheLog) {
    openActivity([&](TUserLogTabInfo& r) { r.LogFile = L""; });
    // No log name is set yet, so the viewer refuses to open and shows a message instead.
    click(IDC_VIEWLOG);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], L"Please define the log file before viewing !");
    const std::wstring log = dir_ + L"\\other.log";
    // Logging is off here, so the name is only shown. The viewer still works on the shown name.
    choose(log);
    click(IDC_VIEWLOG);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1], L"The log file does not exists yet or it is empty !");

    std::ofstream(log.c_str(), std::ios::binary) << "KID,http://a.example/,1.1.2026,10:00:00\r\n";
    // Clear, then Close: the file stays as it was.
    std::wstring shown;
    bool saveAtFirst = true;
    {
        DialogAnswer answer(L"View the Log File", [&](HWND dlg) {
            shown = windowText(GetDlgItem(dlg, IDC_LOGMEMO));
            // IDOK is the Save button here. It starts disabled because the text has not been
            // edited yet.
            saveAtFirst = IsWindowEnabled(GetDlgItem(dlg, IDOK));
            screenshot(dlg, L"logviewer_dialog");
            SendMessageW(GetDlgItem(dlg, IDC_LOG_CLEAR), BM_CLICK, 0, 0);
            // Closing after Clear writes nothing, as the unchanged file below shows.
            SendMessageW(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
        });
        click(IDC_VIEWLOG);
        EXPECT_TRUE(DialogAnswer::seen());
    }
    EXPECT_EQ(shown, L"KID,http://a.example/,1.1.2026,10:00:00\r\n");
    EXPECT_FALSE(saveAtFirst);
    EXPECT_EQ(fileText(log), "KID,http://a.example/,1.1.2026,10:00:00\r\n");

    // Clear, then Save answered No and then Yes: the file is emptied only by the Yes.
    messages.yesNo = {false, true};
    std::string afterNo;
    {
        DialogAnswer answer(L"View the Log File", [&](HWND dlg) {
            SendMessageW(GetDlgItem(dlg, IDC_LOG_CLEAR), BM_CLICK, 0, 0);
            SendMessageW(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
            // The file is read between the two Save presses to show that the No answer wrote
            // nothing.
            afterNo = fileText(log);
            SendMessageW(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
            // After a successful save, Save is disabled again until the text changes.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
            // A WM_COMMAND carrying IDCANCEL is what the Esc key sends to a dialog.
            SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0);  // Esc
        });
        click(IDC_VIEWLOG);
    }
    EXPECT_EQ(afterNo, "KID,http://a.example/,1.1.2026,10:00:00\r\n");
    ASSERT_EQ(messages.asked.size(), 2u);
    EXPECT_EQ(messages.asked[0], L"Do you want to save modifications ?|View the Log File");
    EXPECT_EQ(fileText(log), "");

    // A file that cannot be written (a folder took its place meanwhile) keeps Save enabled.
    std::ofstream(log.c_str(), std::ios::binary) << "line\r\n";
    messages.yesNo = {true};
    bool saveStays = false;
    {
        DialogAnswer answer(L"View the Log File", [&](HWND dlg) {
            // The viewer has already read the file by now. Replacing it with a folder of the same
            // name makes only the save fail.
            DeleteFileW(log.c_str());
            CreateDirectoryW(log.c_str(), nullptr);
            SendMessageW(GetDlgItem(dlg, IDC_LOG_CLEAR), BM_CLICK, 0, 0);
            SendMessageW(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
            saveStays = IsWindowEnabled(GetDlgItem(dlg, IDOK));
            SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
        });
        click(IDC_VIEWLOG);
    }
    // The folder is removed so that the empty file below, and TearDown's DeleteFileW, can use the
    // name.
    RemoveDirectoryW(log.c_str());
    ASSERT_EQ(messages.captioned.size(), 1u);
    EXPECT_EQ(messages.captioned[0], L"The log file can not be saved !|View the Log File");
    EXPECT_TRUE(saveStays);
    std::ofstream(log.c_str(), std::ios::binary).close();

    // An empty existing file opens with no text.
    shown = L"x";
    {
        DialogAnswer answer(L"View the Log File", [&](HWND dlg) {
            shown = windowText(GetDlgItem(dlg, IDC_LOGMEMO));
            SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
        });
        click(IDC_VIEWLOG);
    }
    EXPECT_EQ(shown, L"");
}

TEST_F(ActivityPageTest, TheViewerShowsALogWithANulWholeAndSavesItBack) {
    // A URL with a NUL, or a line half written when the machine stopped: the text box would end
    // the text there, and Save would then cut the log.
    const std::wstring log = dir_ + L"\\other.log";
    // The literal holds an inner NUL and two 0x01 bytes.
    constexpr char kLog[] = "KID,http://a.example/,1.1.2026,10:00:00\r\nKID,http://b\0.example/,1.1.2026,10:00:01\r\n\x01\x01\r\n"
                            "KID,http://c.example/,1.1.2026,10:00:02\r\n";
    // `sizeof kLog - 1` drops only the terminating NUL. The string keeps the inner NUL, where a
    // string built from the pointer alone would stop.
    const std::string bytes(kLog, sizeof kLog - 1);
    writeFile(log, bytes);
    openActivity([&](TUserLogTabInfo& r) { r.LogFile = log; });
    messages.yesNo = {true};
    std::wstring shown;
    inViewer([&](HWND dlg) {
        shown = windowText(GetDlgItem(dlg, IDC_LOGMEMO));
        typeAtEnd(dlg, L"checked\r\n");
        press(dlg, IDOK);
        press(dlg, IDCANCEL);
    });
    // The control bytes are shown as symbols from the Unicode Control Pictures block: 0x00 as
    // U+2400 and 0x01 as U+2401. The text goes on after them.
    EXPECT_EQ(shown, L"KID,http://a.example/,1.1.2026,10:00:00\r\nKID,http://b\x2400.example/,1.1.2026,10:00:01\r\n\x2401\x2401\r\n"
                     L"KID,http://c.example/,1.1.2026,10:00:02\r\n");
    // The save turns the symbols back into the original bytes, and the typed line is appended
    // after them.
    EXPECT_EQ(fileText(log), bytes + "checked\r\n");
}

TEST_F(ActivityPageTest, ALogWithLfLineEndsShowsItsLinesAndIsSavedWithCrLf) {
    const std::wstring log = dir_ + L"\\other.log";
    writeFile(log, "KID,http://a.example/,1.1.2026,10:00:00\nKID,http://b.example/,1.1.2026,10:00:01\n");
    openActivity([&](TUserLogTabInfo& r) { r.LogFile = log; });
    messages.yesNo = {true};
    LRESULT lines = 0;
    inViewer([&](HWND dlg) {
        lines = SendMessageW(GetDlgItem(dlg, IDC_LOGMEMO), EM_GETLINECOUNT, 0, 0);
        typeAtEnd(dlg, L"checked");
        press(dlg, IDOK);
        press(dlg, IDCANCEL);
    });
    // The file ends with an LF, so the memo shows a third, empty line after it.
    EXPECT_EQ(lines, 3) << "two lines and the empty one after the last line end";
    // Every line end is written back as CRLF. The typed "checked" had no line end and is given
    // one.
    EXPECT_EQ(fileText(log), "KID,http://a.example/,1.1.2026,10:00:00\r\nKID,http://b.example/,1.1.2026,10:00:01\r\nchecked\r\n");
}

TEST_F(ActivityPageTest, SaveRefusesWhatWouldLoseTextAndStaysPossible) {
    const std::wstring log = dir_ + L"\\other.log";
    std::string bytes;
    // 1000 lines give a log big enough for a partial read to be possible.
    for (int i = 0; i < 1000; ++i) bytes.append("KID,http://site").append(std::to_string(i)).append(".example/,1.1.2026,10:00:00\r\n");
    writeFile(log, bytes);
    openActivity([&](TUserLogTabInfo& r) { r.LogFile = log; });

    // A backup tool holds the log without sharing while the viewer opens it: the viewer shows a
    // fresh text, and Save does not put it in place of the log it never showed.
    messages.yesNo = {true};
    bool saveStays = false;
    // Share mode 0 keeps any other opening of the file from succeeding while this handle stays
    // open.
    UniqueFile holder(CreateFileW(log.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    inViewer([&](HWND dlg) {
        // The lock is released once the viewer shows. Save could now open the file, yet it still
        // refuses, because the text shown was not what the file held.
        holder.reset();
        typeAtEnd(dlg, L"note\r\n");
        press(dlg, IDOK);
        saveStays = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != FALSE;
        press(dlg, IDCANCEL);
    });
    // The first message comes from opening and is captioned with the log's path. The second comes
    // from Save.
    ASSERT_EQ(messages.captioned.size(), 2u);
    EXPECT_EQ(messages.captioned[0], L"Error in the log file !|" + log);
    EXPECT_EQ(messages.captioned[1],
              L"The log file could not be read when the viewer opened it: it is not saved, so that nothing of it is lost ! Close "
              L"the viewer and open the log again.|View the Log File");
    EXPECT_TRUE(saveStays);
    EXPECT_TRUE(fileText(log) == bytes) << "the log keeps every line";

    // A typed character that the code page cannot hold would be saved as "?".
    const std::wstring foreign = L"\x4e2d\x6587";
    // `tryToAnsiExact` returns a value only when the system code page holds the text exactly. In
    // that case there is no lossy case to show, and the rest of the test is skipped.
    if (tryToAnsiExact(foreign)) GTEST_SKIP() << "the system code page holds the typed text";
    messages.yesNo = {true};
    saveStays = false;
    inViewer([&](HWND dlg) {
        typeAtEnd(dlg, (L"note " + foreign + L"\r\n").c_str());
        press(dlg, IDOK);
        saveStays = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != FALSE;
        press(dlg, IDCANCEL);
    });
    // The typed text is refused before anything is written. The message quotes the offending line
    // without its line end.
    ASSERT_EQ(messages.captioned.size(), 3u);
    EXPECT_EQ(messages.captioned[2], L"The log file can not be saved: the line \"note " + foreign +
                                         L"\" has characters that the system's code page can not hold !|View the Log File");
    EXPECT_TRUE(saveStays);
    EXPECT_TRUE(fileText(log) == bytes) << "nothing written";
}

// Another program keeps the log locked: the viewer waits a few seconds, says so and changes
// nothing; the typed text stays for a later Save.
TEST_F(ActivityPageTest, TheViewerSaysALogLockedByAnotherProgramIsInUseAndChangesNothing) {
    const std::wstring log = dir_ + L"\\other.log";
    const std::string bytes = "KID,http://a.example/,1.1.2026,10:00:00\r\n";
    writeFile(log, bytes);
    openActivity([&](TUserLogTabInfo& r) { r.LogFile = log; });
    constexpr wchar_t kInUse[] = L"The log file is in use by another program !";
    {
        // The lock is held while the viewer opens and is released when this block ends.
        HeldLogLock holder(log);
        ASSERT_TRUE(holder.held());
        inViewer([&](HWND dlg) { press(dlg, IDCANCEL); });
    }
    ASSERT_EQ(messages.captioned.size(), 1u);
    // The message opened by the viewer is captioned with the log's path. The one from Save, below,
    // is captioned with the viewer's title.
    EXPECT_EQ(messages.captioned[0], kInUse + (L"|" + log));
    EXPECT_EQ(fileText(log), bytes);

    // One Yes for each of the two Save presses.
    messages.yesNo = {true, true};
    std::wstring kept;
    bool saveStays = false;
    inViewer([&](HWND dlg) {
        {
            // The lock covers only the first Save, which must leave both the file and the typed
            // text unchanged.
            HeldLogLock holder(log);
            EXPECT_TRUE(holder.held());
            typeAtEnd(dlg, L"note\r\n");
            press(dlg, IDOK);
        }
        kept = windowText(GetDlgItem(dlg, IDC_LOGMEMO));
        saveStays = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != FALSE;
        EXPECT_EQ(fileText(log), bytes) << "nothing written";
        // The lock is free now, so this second Save writes the text that was kept.
        press(dlg, IDOK);
        press(dlg, IDCANCEL);
    });
    ASSERT_EQ(messages.captioned.size(), 2u);
    EXPECT_EQ(messages.captioned[1], kInUse + std::wstring(L"|View the Log File"));
    EXPECT_EQ(kept, fromAnsi(bytes) + L"note\r\n");
    EXPECT_TRUE(saveStays);
    EXPECT_EQ(fileText(log), bytes + "note\r\n") << "saved once the lock was free";
}

TEST_F(ActivityPageTest, TheViewerShowsTheEndOfALongLogAndSaveKeepsTheRest) {
    const std::wstring log = dir_ + L"\\big.log";
    std::string bytes = "[Web sites activity for the user : Kid]\r\nStartDate=1.1.2026\r\n";
    // The log is built to at least three times what the viewer shows, so its start is left out of
    // the view.
    for (int i = 0; bytes.size() < 3 * LogFileView::kShownBytes; ++i)
        bytes.append("KID,http://site").append(std::to_string(i)).append(".example/page,1.1.2026,10:00:00\r\n");
    writeFile(log, bytes);
    openActivity([&](TUserLogTabInfo& r) { r.LogFile = log; });

    // Shown: the last whole lines, with a line above them that says how much comes before.
    // Saved: the edited end after the part not shown, then what the helper appended meanwhile.
    messages.yesNo = {true};
    std::wstring shown, note;
    bool noteShown = false;
    const std::string late = "KID,http://late.example/,1.1.2026,11:00:00\r\n";
    inViewer([&](HWND dlg) {
        shown = windowText(GetDlgItem(dlg, IDC_LOGMEMO));
        note = windowText(GetDlgItem(dlg, IDC_LOG_HIDDEN));
        noteShown = IsWindowVisible(GetDlgItem(dlg, IDC_LOG_HIDDEN)) != FALSE;
        screenshot(dlg, L"logviewer_long_log");
        // This line is appended after the viewer has read the file. Save must keep it after the
        // edited text.
        std::ofstream(log.c_str(), std::ios::binary | std::ios::app) << late;
        typeAtEnd(dlg, L"checked\r\n");
        press(dlg, IDOK);
        press(dlg, IDCANCEL);
    });
    // The shown text is cut to whole lines, so it is a little under kShownBytes and starts at the
    // beginning of a line.
    ASSERT_LE(shown.size(), LogFileView::kShownBytes);
    EXPECT_GT(shown.size(), LogFileView::kShownBytes - 100);
    EXPECT_EQ(shown.substr(0, 15), L"KID,http://site");
    // `hidden` is the byte count before the shown part. The note reports it in the form
    // StrFormatByteSizeW produces.
    const std::size_t hidden = bytes.size() - shown.size();
    EXPECT_EQ(bytes.substr(hidden), toAnsi(shown));
    wchar_t size[64]{};
    StrFormatByteSizeW(static_cast<LONGLONG>(hidden), size, 64);
    EXPECT_TRUE(noteShown);
    EXPECT_EQ(note, std::wstring(size) + L" of earlier lines are not shown; Save keeps them.");
    EXPECT_EQ(messages.captioned.size(), 0u);
    // Saved file = the hidden start + the edited end + the late line.
    EXPECT_TRUE(fileText(log) == bytes + "checked\r\n" + late) << "the log keeps its start and the late line";

    // Rewritten by someone else while it is shown: Save writes nothing and stays possible.
    messages.yesNo = {true};
    bool saveStays = false;
    inViewer([&](HWND dlg) {
        // The file is rewritten to something shorter while it is shown. Save must notice this,
        // write nothing and stay enabled.
        writeFile(log, "other\r\n");
        typeAtEnd(dlg, L"mine\r\n");
        press(dlg, IDOK);
        saveStays = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != FALSE;
        press(dlg, IDCANCEL);
    });
    ASSERT_EQ(messages.captioned.size(), 1u);
    EXPECT_EQ(messages.captioned[0],
              L"The log file has been emptied or rewritten since it was opened: it is not saved ! Close the viewer and open the log again."
              L"|View the Log File");
    EXPECT_TRUE(saveStays);
    EXPECT_EQ(fileText(log), "other\r\n");

    // Clear empties the whole log, the part not shown included.
    writeFile(log, bytes);
    messages.yesNo = {true};
    inViewer([&](HWND dlg) {
        // Clear hides the note about earlier lines, and Save then empties the whole file, the
        // hidden start included.
        press(dlg, IDC_LOG_CLEAR);
        noteShown = IsWindowVisible(GetDlgItem(dlg, IDC_LOG_HIDDEN)) != FALSE;
        press(dlg, IDOK);
        press(dlg, IDCANCEL);
    });
    EXPECT_FALSE(noteShown);
    EXPECT_EQ(fileText(log).size(), 0u);
}

}  // namespace
}  // namespace gv::test
