// The restrictions viewer under Xvfb: the rows of the records, the saved file, a file that cannot
// be written, Esc, and the size and place kept between runs. The modal dialog is driven from a
// timer that runs inside its own message loop.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>

#include "UiTestSupport.h"
#include "config/engine/PageTables.h"
#include "config/ui/Program.h"
#include "config/ui/dialogs/SetRFrm.h"
#include "config/ui/pages/OptionPagesRes.h"
#include "platform/App.h"
#include "platform/FileDialogs.h"

namespace gv {
namespace {

std::vector<std::wstring> listed(HWND dlg) { return test::listBoxRows(GetDlgItem(dlg, IDC_RESTRLIST)); }

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Errors go to the scripted messages so the test can count them. Every node in
        // OptionPageTables gets a fresh record, so no restriction is set unless a test sets it.
        SetMessages(&messages);
        for (const auto& t : OptionPageTables()) tree.nodeAt(t.node)->setData(t.newRecord());
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = temp;
        ini = Application::programFolder() + kPlacementFileName;
        // A null key deletes the whole SetRFrm section, so no size or place saved by an earlier
        // run leaks into this one.
        WritePrivateProfileStringW(L"SetRFrm", nullptr, nullptr, ini.c_str());
    }
    void TearDown() override {
        // Cleared again, and the hooks removed, so later tests see neither this test's placement
        // nor its file-dialog and message handlers.
        WritePrivateProfileStringW(L"SetRFrm", nullptr, nullptr, ini.c_str());
        SetFileDialogHook(nullptr);
        SetMessages(nullptr);
    }
    // Shows the viewer modally; `step` runs once it is on screen and must close it.
    INT_PTR run(TSetRFrm& dlg, std::function<void(HWND)> step) {
        // The answer is built before show is called and lives until show returns, across the whole
        // modal loop.
        test::DialogAnswer answer(L"View set restrictions", std::move(step));
        return dlg.show(nullptr);
    }

    test::ScriptedMessages messages;
    OptionTree tree;
    std::wstring folder, ini;
};

TEST_F(ViewerTest, ListsTheSetRowsSavesThemAndReportsAFileItCannotWrite) {
    tree.nodeAt(kToolbarOptionsNode)->dataAs<TToolbarTabInfo>()->DisableTB = true;
    // Going by the expected rows, DFormAuto set to "no" is listed while DPassAuto set to "yes" is
    // not.
    tree.nodeAt(kIERestrictionsNode)->dataAs<TIERestrTabInfo>()->DFormAuto = L"no";
    tree.nodeAt(kIERestrictionsNode)->dataAs<TIERestrTabInfo>()->DPassAuto = L"yes";
    const std::vector<std::wstring> rows = {L"Internet Explorer settings\\Toolbar options\\Disable Tool Bar",
                                            L"Internet Explorer settings\\IE Restrictions\\Disable Form Autocomplete"};
    const std::wstring file = folder + L"gv_viewer_test.txt";
    TSetRFrm dlg(tree, L"bob");
    const INT_PTR result = run(dlg, [&](HWND d) {
        EXPECT_EQ(listed(d), rows);
        RECT r{};
        GetWindowRect(d, &r);
        // Minimum size of the viewer as first shown.
        EXPECT_GE(r.right - r.left, 470);
        EXPECT_GE(r.bottom - r.top, 245);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDOK)));
        // OK must be the dialog's default button.
        EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
        SetForegroundWindow(d);
        test::pumpFor(50);
        test::saveWindowBitmap(d, test::artifactFolder() + L"\\setrestrictions.bmp");

        SetFileDialogHook([&](const FileDialogRequest& r) {
            EXPECT_TRUE(r.save);
            EXPECT_EQ(r.defaultExtension, L"txt");
            EXPECT_EQ(r.filter, L"");
            return std::optional<std::wstring>(file);
        });
        // Saved twice to the same file. The check below reads from the first header to the end and
        // expects exactly one header and body, so the second save must replace the file, not
        // append to it.
        for (int twice = 0; twice < 2; ++twice) SendMessageW(GetDlgItem(d, IDC_SAVETOFILE), BM_CLICK, 0, 0);
        const std::string text = test::fileText(file);
        const std::string header = "\r\nList of Set restrictions for user bob :\r\n\r\n";
        const std::string body = "Internet Explorer settings\\Toolbar options\\Disable Tool Bar\r\n"
                                 "Internet Explorer settings\\IE Restrictions\\Disable Form Autocomplete\r\n";
        ASSERT_NE(text.find(header), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.find(header)), header + body);
        EXPECT_FALSE(text.substr(0, text.find(header)).empty()) << "the first line is the date and time";
        EXPECT_TRUE(messages.errors.empty());

        // The folder does not exist, so the write fails. That must give exactly one error naming
        // the path, while the viewer and its rows stay as they were.
        const std::wstring nowhere = folder + L"gv-no-such-folder\\list.txt";
        SetFileDialogHook([&](const FileDialogRequest&) { return std::optional<std::wstring>(nowhere); });
        SendMessageW(GetDlgItem(d, IDC_SAVETOFILE), BM_CLICK, 0, 0);
        ASSERT_EQ(messages.errors.size(), 1u);
        EXPECT_NE(messages.errors[0].find(nowhere), std::wstring::npos);
        EXPECT_TRUE(IsWindow(d)) << "the viewer stays open";
        EXPECT_EQ(listed(d), rows);
        // An empty optional stands for a cancelled file dialog.
        SetFileDialogHook([](const FileDialogRequest&) { return std::optional<std::wstring>(); });
        SendMessageW(GetDlgItem(d, IDC_SAVETOFILE), BM_CLICK, 0, 0);
        EXPECT_EQ(messages.errors.size(), 1u) << "a cancelled file dialog does nothing";
        SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(result, IDOK);
    DeleteFileW(file.c_str());
}

TEST_F(ViewerTest, EscClosesAndTheSizeAndPlaceComeBackNextTime) {
    TSetRFrm first(tree, L"bob");
    EXPECT_EQ(run(first,
                  [](HWND d) {
                      EXPECT_TRUE(listed(d).empty());
                      // Moved and resized before Esc. The second viewer must come back at this
                      // exact rectangle, so the place is kept even when the dialog ends with
                      // IDCANCEL.
                      SetWindowPos(d, nullptr, 37, 41, 520, 300, SWP_NOZORDER);
                      // Esc sent to the OK button still cancels the dialog rather than pressing
                      // OK.
                      PostMessageW(GetDlgItem(d, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);
                  }),
              IDCANCEL);
    TSetRFrm second(tree, L"bob");
    run(second, [](HWND d) {
        RECT r{};
        GetWindowRect(d, &r);
        EXPECT_EQ(r.left, 37);
        EXPECT_EQ(r.top, 41);
        EXPECT_EQ(r.right - r.left, 520);
        EXPECT_EQ(r.bottom - r.top, 300);
        SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
    });
}

}  // namespace
}  // namespace gv
