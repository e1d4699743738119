// The tool pages, the section overviews and the about box in the main window under Xvfb: each
// page opens from the tree and from its overview's link, does its work, and leaves a screenshot.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <urlmon.h>
#include <wrl/client.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "base/Files.h"
#include "base/Unique.h"
#include "config/engine/SettingsEngine.h"
#include "config/ui/MainFrm.h"
#include "config/ui/Program.h"
#include "config/ui/Resources.h"
#include "config/ui/pages/ToolPagesRes.h"
#include "platform/App.h"
#include "platform/UrlHistory.h"
#include "platform/WebLabel.h"
#include "store/Registry.h"
#include "store/UserContext.h"
#include "store/UserPlatform.h"
#include "tests/platform/VisitedEntries.h"

namespace gv {
namespace {

using test::pumpFor;
using test::pumpUntil;
using test::ScriptedMessages;

// The one scratch user the pages show, under HKEY_USERS (never the real current user).
constexpr wchar_t kUser[] = L"GVTP_A";
// The key under HKEY_USERS that SetUp deletes and creates again empty and TearDown deletes; kUser
// is the user name the main window is started with.
constexpr wchar_t kUserKey[] = L"GatevaneTest_GVTP_A";

// Each test starts from new program globals with scripted message boxes and a scratch settings
// file, plus an empty scratch user key. Link targets are recorded in opened instead of being
// opened.
class ToolPagesTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before any test's SetUp.
    static void SetUpTestSuite() { test::initWindowTestSuite(); }

    void SetUp() override {
        // The globals take messages, so every message box and error the program shows during a
        // test is recorded there instead of being shown.
        globals = std::make_unique<test::ProgramGlobals>(messages, L"gv_toolpages_test.dat");
        // Deleting first drops anything an earlier aborted run left in the key.
        deleteKeyTree(HKEY_USERS, kUserKey);
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, kUserKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
        RegCloseKey(k);
        // linkOpener is program-wide, and this lambda captures the fixture, so TearDown clears it
        // again.
        linkOpener = [this](const std::wstring& target) { opened.push_back(target); };
    }

    void TearDown() override {
        // The main window is destroyed first, while the link opener and the globals it was started
        // with still exist.
        frm.reset();
        linkOpener = nullptr;
        globals.reset();
        // The registry handle is closed before the scratch tree is deleted.
        Reg.closeKey();
        deleteKeyTree(HKEY_USERS, kUserKey);
        // Modified is program-wide, so it is cleared to keep one test's edits from showing in the
        // next.
        Modified = false;
    }

    void start() {
        frm = test::startMainWindow(kUser, kUserKey);
        ASSERT_NE(frm, nullptr);
    }

    // index is a position in the option tree; the assertion names it on failure.
    void selectNode(int index) { ASSERT_TRUE(test::showNodePage(*frm, index)) << index; }

    HWND pageItem(int id) { return GetDlgItem(frm->currentPage()->body(), id); }

    // Keeps a screenshot of the main window with the page on show.
    void screenshot(const std::wstring& name) {
        // The window is brought to the front and messages are pumped for 150 ms so it repaints
        // before the capture. A picture with 8 colours or fewer fails the check.
        SetForegroundWindow(frm->hwnd());
        pumpFor(150);
        int colours = 0;
        EXPECT_TRUE(test::saveWindowBitmap(frm->hwnd(), test::artifactFolder() + L"\\" + name + L".bmp", &colours));
        EXPECT_GT(colours, 8) << name;
    }

    // Clicks a link label as the mouse would.
    static void clickLabel(HWND label) {
        // Sends a press and a release at point (2, 2) of the label. SendMessageW returns only
        // after the label has handled each one.
        SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }

    // Runs `inside` once the modal window with `caption` shows, while the command `id` runs (0:
    // the cookie page's search button).
    void whileModal(int id, const wchar_t* caption, const std::function<void(HWND)>& inside) {
        // The answer is set up before the command is sent, because SendMessageW does not return
        // until the modal window has closed. inside must therefore close it.
        test::DialogAnswer answer(caption, inside);
        if (id) SendMessageW(frm->hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        else SendMessageW(pageItem(IDC_COOKIES_SEARCH), BM_CLICK, 0, 0);
        // The check runs once the command has returned, so the modal window has come and gone by
        // then.
        EXPECT_TRUE(test::DialogAnswer::seen()) << "the window never showed";
    }

    ScriptedMessages messages;
    std::unique_ptr<test::ProgramGlobals> globals;
    std::unique_ptr<TMainFrm> frm;
    std::vector<std::wstring> opened;
};

// Texts of the link labels of the section page on show, top to bottom.
std::vector<std::wstring> linkTexts(HWND body) {
    std::vector<std::wstring> texts;
    // Section controls come in pairs from IDC_SECTION_FIRST, a picture then a link, so links sit
    // at odd offsets. The loop steps by two until an id has no control; with three links it reads
    // FIRST+1, FIRST+3 and FIRST+5.
    for (int id = IDC_SECTION_FIRST + 1; GetDlgItem(body, id); id += 2) texts.push_back(windowText(GetDlgItem(body, id)));
    return texts;
}

TEST_F(ToolPagesTest, SectionPagesLinkEveryChildAndOpenItsPage) {
    start();
    struct Case {
        int section;
        std::size_t links;
        const wchar_t* first;
        const wchar_t* last;
        bool scrolls;
    };
    // Each case gives a section node, its number of links, the first and last link texts, and
    // whether its help text scrolls. Only Tools expects a vertical scroll bar.
    const Case cases[] = {
        {kIESettingsNode, 10, L"Favorities", L"Web Spy", false},
        {kIEOptionTabsNode, 7, L"General tab", L"Advanced tab", false},
        {UserSettingsIndex, 1, L"User activity", L"User activity", false},
        {ToolsIndex, 3, L"Cookies", L"Typed Address History", true},
    };
    for (const Case& c : cases) {
        selectNode(c.section);
        // Section nodes open the section page kind, and the test stops at once if they do not.
        ASSERT_EQ(frm->currentPage()->kind(), PageKind::Section);
        HWND body = frm->currentPage()->body();
        const auto texts = linkTexts(body);
        ASSERT_EQ(texts.size(), c.links) << c.section;
        EXPECT_EQ(texts.front(), c.first);
        EXPECT_EQ(texts.back(), c.last);
        // Pictures and links stand 25 pixels apart from 24 pixels down.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Both controls of row i, the picture and the link, are checked; the third row (i = 2)
            // must sit at 24 + 50 = 74.
            for (int id : {IDC_SECTION_FIRST + 2 * static_cast<int>(i), IDC_SECTION_FIRST + 2 * static_cast<int>(i) + 1}) {
                RECT r{};
                GetWindowRect(GetDlgItem(body, id), &r);
                // The screen rectangle is turned into the body's client coordinates by treating
                // the RECT as its two corner POINTs.
                MapWindowPoints(nullptr, body, reinterpret_cast<POINT*>(&r), 2);
                EXPECT_EQ(r.top, 24 + 25 * static_cast<int>(i)) << c.section << " " << i;
                // The parity of the control id decides whether 24 or 50 is expected on the left.
                EXPECT_EQ(r.left, id % 2 ? 24 : 50);
            }
        }
        EXPECT_EQ((GetWindowLongPtrW(frm->currentPage()->memo(), GWL_STYLE) & WS_VSCROLL) != 0, c.scrolls) << c.section;
        EXPECT_FALSE(windowText(frm->currentPage()->memo()).empty());
    }
    screenshot(L"section-tools");
    selectNode(kIESettingsNode);
    screenshot(L"section-ie-settings");
    EXPECT_EQ(windowText(frm->currentPage()->memo()).substr(0, 36), L"Options of this section let you disa");

    // The last link of "Internet Explorer settings" opens the Web Spy page as the tree does.
    clickLabel(GetDlgItem(frm->currentPage()->body(), IDC_SECTION_FIRST + 2 * 9 + 1));
    // The page change is waited for by pumping messages rather than assumed to have happened
    // during the click.
    ASSERT_TRUE(pumpUntil([&] { return frm->currentPage() && frm->currentPage()->kind() == PageKind::Spy; }));
    // The tree selection follows the link, as if the node had been chosen in the tree.
    EXPECT_EQ(frm->OptTreeView().selectedIndex(), WebSpyIndex);
    EXPECT_FALSE(Modified) << "following a link edits nothing";

    // "Security Zones" has one link per zone node, and its help text in any case.
    selectNode(kSecurityZonesNode);
    const TreeNode* zones = frm->tree().nodeAt(kSecurityZonesNode);
    // The zone links are counted against the zones node's children rather than a fixed number.
    EXPECT_EQ(linkTexts(frm->currentPage()->body()).size(), zones->childCount());
    EXPECT_NE(windowText(frm->currentPage()->memo()).find(L"five predefined zones"), std::wstring::npos);
    screenshot(L"section-zones");
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ToolPagesTest, AboutBoxClosesWithEnterAndEscAndOpensItsLinks) {
    start();
    std::wstring mail, home;
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        HWND seen = nullptr;
        whileModal(ID_ABOUT, L"About", [&](HWND box) {
            seen = box;
            EXPECT_EQ(windowText(GetDlgItem(box, IDC_ABOUT_VERSION)), L"Version 7.0 (Build 7.0.1.1)");
            EXPECT_EQ(GetWindow(box, GW_OWNER), frm->hwnd());
            if (key == VK_RETURN) {
                EXPECT_TRUE(test::saveWindowBitmap(box, test::artifactFolder() + L"\\about.bmp"));
                mail = windowText(GetDlgItem(box, IDC_ABOUT_MAIL));
                home = windowText(GetDlgItem(box, IDC_ABOUT_HOME));
                clickLabel(GetDlgItem(box, IDC_ABOUT_MAIL));
                clickLabel(GetDlgItem(box, IDC_ABOUT_HOME));
            }
            HWND focus = GetFocus();
            PostMessageW(focus ? focus : box, WM_KEYDOWN, key, 0);
        });
        EXPECT_FALSE(IsWindow(seen)) << "each opening makes and frees its own window";
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], L"mailto:" + mail) << "the mail link starts a message to the address it shows";
    EXPECT_EQ(opened[1], home);
    EXPECT_EQ(home.substr(0, 8), L"https://");
}

// Values of a key of the scratch user.
std::vector<std::wstring> valueNames(const std::wstring& path) {
    // Opens read-only; a key that cannot be opened gives an empty list rather than a failure.
    Registry r(KEY_READ);
    r.setRootKey(HKEY_USERS);
    if (!r.openKeyReadOnly(std::wstring(kUserKey) + L"\\" + path)) return {};
    return r.valueNames();
}

void putUserString(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    Registry r;
    r.setRootKey(HKEY_USERS);
    // true lets the whole path be created. A failed assertion ends only this helper, not the
    // calling test.
    ASSERT_TRUE(r.openKey(std::wstring(kUserKey) + L"\\" + path, true));
    ASSERT_TRUE(r.writeString(name, value));
}

TEST_F(ToolPagesTest, TypedAddressPageListsDeletesAndStoresTheClearOnQuitChoice) {
    const std::wstring typed = L"Software\\Microsoft\\Internet Explorer\\TypedUrls";
    putUserString(typed, L"url1", L"http://one.example/");
    putUserString(typed, L"url2", L"http://two.example/");
    putUserString(typed, L"url3", L"http://three.example/");
    start();
    // From the "Tools" overview: its third link.
    selectNode(ToolsIndex);
    // Offset 2 * 2 + 1 is the third row's link, Typed Address History in the Tools overview.
    clickLabel(GetDlgItem(frm->currentPage()->body(), IDC_SECTION_FIRST + 2 * 2 + 1));
    ASSERT_TRUE(pumpUntil([&] { return frm->currentPage() && frm->currentPage()->kind() == PageKind::TypedUrl; }));
    HWND list = pageItem(IDC_TYPEDURL_LIST);
    EXPECT_EQ(test::listBoxRows(list), (std::vector<std::wstring>{L"http://one.example/", L"http://two.example/", L"http://three.example/"}));
    EXPECT_FALSE(IsWindowVisible(frm->currentPage()->memo()));
    EXPECT_FALSE(Modified) << "showing the page marks nothing";
    EXPECT_EQ(valueNames(L"Software\\Gatevane").size(), 0u) << "showing the page creates the program key, no value";
    screenshot(L"typed-addresses");

    // Delete URL takes the selected row and its value; Delete All the rest, and the key stays.
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    SendMessageW(pageItem(IDC_TYPEDURL_DELETE), BM_CLICK, 0, 0);
    EXPECT_EQ(test::listBoxRows(list), (std::vector<std::wstring>{L"http://one.example/", L"http://three.example/"}));
    EXPECT_EQ(valueNames(typed), (std::vector<std::wstring>{L"url1", L"url3"}));
    EXPECT_FALSE(Modified) << "deleting acts at once and needs no Save";
    SendMessageW(pageItem(IDC_TYPEDURL_DELETEALL), BM_CLICK, 0, 0);
    EXPECT_TRUE(test::listBoxRows(list).empty());
    EXPECT_TRUE(valueNames(typed).empty());
    EXPECT_FALSE(Modified);

    // Ticking is an edit; leaving the page writes the choice, unticking and leaving removes it.
    SendMessageW(pageItem(IDC_TYPEDURL_CLEAR), BM_CLICK, 0, 0);
    EXPECT_TRUE(Modified);
    selectNode(CookiesIndex);
    EXPECT_EQ(valueNames(L"Software\\Gatevane"), (std::vector<std::wstring>{L"ClearTypedURL"}));
    // Cleared by hand so the next check sees whether reopening the page sets it again.
    Modified = false;
    selectNode(TypedUrlsIndex);
    EXPECT_EQ(IsDlgButtonChecked(frm->currentPage()->body(), IDC_TYPEDURL_CLEAR), BST_CHECKED);
    EXPECT_FALSE(Modified) << "a ticked box shown from the registry is no edit";
    // Unticking a box that was read from the registry and leaving the page removes the value
    // again.
    SendMessageW(pageItem(IDC_TYPEDURL_CLEAR), BM_CLICK, 0, 0);
    selectNode(CookiesIndex);
    EXPECT_TRUE(valueNames(L"Software\\Gatevane").empty());
    EXPECT_TRUE(messages.errors.empty());
}

// Another program removes the typed-address key while "Delete All" runs (its first deletion
// wakes the remover): the deletions after that fail, and the list shows what the registry then
// holds, which is nothing, not the old rows.
TEST_F(ToolPagesTest, TypedAddressDeleteAllShowsWhatTheRegistryHoldsAfterFailedDeletions) {
    const std::wstring typed = L"Software\\Microsoft\\Internet Explorer\\TypedUrls";
    const std::wstring typedKey = std::wstring(kUserKey) + L"\\" + typed;
    // Two thousand values leave many deletions still to run after the first one wakes the remover.
    for (int i = 0; i < 2000; ++i) putUserString(typed, L"url" + std::to_wstring(i), L"http://site" + std::to_wstring(i) + L".example/");
    start();
    selectNode(TypedUrlsIndex);
    HWND list = pageItem(IDC_TYPEDURL_LIST);
    ASSERT_EQ(test::listBoxRows(list).size(), 2000u);
    UniqueHKey watched;
    // A KEY_NOTIFY handle on the typed-address key; the manual-reset event is signalled on the
    // first value change.
    ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, typedKey.c_str(), 0, KEY_NOTIFY, watched.put()), ERROR_SUCCESS);
    UniqueHandle changed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // With TRUE as its last argument, the call returns at once and only arms the event. Its filter
    // reports changes to values.
    ASSERT_EQ(RegNotifyChangeKeyValue(watched.get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed.get(), TRUE), ERROR_SUCCESS);
    // The thread waits at most ten seconds for the first deletion, then deletes the whole key.
    std::thread remover([&] {
        // The key goes with its values still in it: the page's later deletions meet a deleted key.
        if (WaitForSingleObject(changed.get(), 10000) == WAIT_OBJECT_0) RegDeleteKeyW(HKEY_USERS, typedKey.c_str());
    });
    // Delete All runs on this thread inside SendMessageW, while the remover works alongside it.
    SendMessageW(pageItem(IDC_TYPEDURL_DELETEALL), BM_CLICK, 0, 0);
    remover.join();
    EXPECT_TRUE(test::listBoxRows(list).empty());
    UniqueHKey gone;
    // The key failing to open shows the remover did run during Delete All.
    EXPECT_NE(RegOpenKeyExW(HKEY_USERS, typedKey.c_str(), 0, KEY_READ, gone.put()), ERROR_SUCCESS);
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ToolPagesTest, CookiesPageShowsSearchesAndDeletesTheTickedFiles) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id in the folder name keeps runs at the same time from sharing files.
    const std::wstring folder = std::wstring(temp) + L"gv_ui_cookies_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::vector<std::wstring> files = {L"admin@one.txt", L"admin@two.txt", L"admin@three.txt", L"admin@NEWS.txt"};
    for (const auto& f : files) {
        HANDLE h = CreateFileW((folder + L"\\" + f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        // The wide name is narrowed one character to one byte, which keeps ASCII names as they
        // are.
        const std::string content = "cookie of " + std::string(f.begin(), f.end()) + "\n";
        DWORD written = 0;
        WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(h);
    }
    // The Cookies entry under Shell Folders points the cookie page at this scratch folder.
    putUserString(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", L"Cookies", folder);
    start();
    selectNode(CookiesIndex);
    HWND list = pageItem(IDC_COOKIES_LIST);
    const auto rows = test::listViewRows(list);
    // rows keeps the list's own order, which the later checks use instead of the order of files.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0);
    // The file's "\n" ending shows as "\r\n" in the memo.
    EXPECT_EQ(windowText(frm->currentPage()->memo()), L"cookie of " + rows[0] + L"\r\n");
    screenshot(L"cookies");

    // Delete without a tick only asks for one.
    SendMessageW(pageItem(IDC_COOKIES_DELETE), BM_CLICK, 0, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], L"Select some cookies !");

    // Search: lower-case text finds the upper-case row.
    whileModal(0, L"Search Cookie", [&](HWND box) {
        SetDlgItemTextW(box, IDC_COOKIES_SEARCHTEXT, L"news");
        // OK is posted, not sent, so the dialog reads the text and closes inside its own loop.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    const int news = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    ASSERT_GE(news, 0);
    EXPECT_EQ(test::listViewRows(list)[static_cast<size_t>(news)], L"admin@NEWS.txt");
    EXPECT_EQ(windowText(frm->currentPage()->memo()), L"cookie of admin@NEWS.txt\r\n");

    // Three ticked rows in a row go from the list and the disk; the first remaining row shows.
    for (int i = 0; i < 3; ++i) ListView_SetCheckState(list, i, TRUE);
    SendMessageW(pageItem(IDC_COOKIES_DELETE), BM_CLICK, 0, 0);
    ASSERT_EQ(test::listViewRows(list), (std::vector<std::wstring>{rows[3]}));
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0);
    EXPECT_EQ(windowText(frm->currentPage()->memo()), L"cookie of " + rows[3] + L"\r\n");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(isRegularFile(folder + L"\\" + rows[static_cast<size_t>(i)])) << rows[i];
    EXPECT_TRUE(isRegularFile(folder + L"\\" + rows[3]));
    // The tick delete adds no message to the one that the empty delete produced.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(Modified);

    // Check All / Uncheck All.
    SendMessageW(pageItem(IDC_COOKIES_CHECKALL), BM_CLICK, 0, 0);
    EXPECT_TRUE(ListView_GetCheckState(list, 0));
    SendMessageW(pageItem(IDC_COOKIES_UNCHECKALL), BM_CLICK, 0, 0);
    EXPECT_FALSE(ListView_GetCheckState(list, 0));
    // The last file and the folder are removed by hand; the page deleted the other three.
    DeleteFileW((folder + L"\\" + rows[3]).c_str());
    RemoveDirectoryW(folder.c_str());
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ToolPagesTest, ZonePageAddsAndDeletesSitesOfItsOwnZoneAtOnce) {
    const std::wstring domainKey = std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ZoneMap"
                                                L"\\Domains\\gvzonepage.example");
    // Removes the site's mapping under the current user before the test, and again at the end.
    deleteKeyTree(HKEY_CURRENT_USER, domainKey);
    start();
    const TreeNode* zones = frm->tree().nodeAt(kSecurityZonesNode);
    ASSERT_GE(zones->childCount(), 5u);
    // From the overview: the last zone's link ("Restricted sites" in the browser's order).
    const int last = static_cast<int>(zones->childCount()) - 1;
    selectNode(kSecurityZonesNode);
    clickLabel(GetDlgItem(frm->currentPage()->body(), IDC_SECTION_FIRST + 2 * last + 1));
    ASSERT_TRUE(pumpUntil([&] { return frm->currentPage() && frm->currentPage()->kind() == PageKind::SecZone; }));
    // The page opened is bound to that exact zone child node.
    EXPECT_EQ(frm->currentPage()->Node, &zones->child(static_cast<size_t>(last)));
    const std::wstring help = windowText(frm->currentPage()->memo());
    EXPECT_NE(help.find(L"(You have logged-in as the user \"" + CurrentUser + L"\")"), std::wstring::npos) << std::string(help.begin(), help.end());

    const std::wstring site = L"http://www.gvzonepage.example";
    HWND list = pageItem(IDC_SECZONE_LIST);
    HWND del = pageItem(IDC_SECZONE_DELETE);
    // Delete stays disabled until a row is chosen.
    EXPECT_FALSE(IsWindowEnabled(del));
    SetWindowTextW(pageItem(IDC_SECZONE_NEWURL), site.c_str());
    SendMessageW(pageItem(IDC_SECZONE_ADD), BM_CLICK, 0, 0);
    const auto rows = test::listBoxRows(list);
    EXPECT_NE(std::find(rows.begin(), rows.end(), site), rows.end());
    EXPECT_TRUE(messages.shown.empty());
    screenshot(L"zone-restricted");
    // Adding the same address a second time is refused with a message and no second row.
    SendMessageW(pageItem(IDC_SECZONE_ADD), BM_CLICK, 0, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], L"The mapping already exists !");

    // Another zone lists its own sites only and refuses the site as one of another zone.
    selectNode(kSecurityZonesNode + 2);
    const auto other = test::listBoxRows(pageItem(IDC_SECZONE_LIST));
    EXPECT_EQ(std::find(other.begin(), other.end(), site), other.end());
    SetWindowTextW(pageItem(IDC_SECZONE_NEWURL), site.c_str());
    SendMessageW(pageItem(IDC_SECZONE_ADD), BM_CLICK, 0, 0);
    ASSERT_EQ(messages.shown.size(), 2u);
    // Either refusal is accepted, since which one appears depends on the zone's own rules.
    EXPECT_TRUE(messages.shown[1] == L"The URL already exists in another zone !" ||
                messages.shown[1] == L"Attempted to enter a non-SSL site into a zone that requires server verification !")
        << std::string(messages.shown[1].begin(), messages.shown[1].end());
    SetWindowTextW(pageItem(IDC_SECZONE_NEWURL), L"");
    SendMessageW(pageItem(IDC_SECZONE_ADD), BM_CLICK, 0, 0);
    EXPECT_EQ(messages.shown.size(), 2u) << "an empty address adds nothing and says nothing";

    // Delete: gone from the list at once, "Delete" off again, no Save needed.
    selectNode(kSecurityZonesNode + 1 + last);
    list = pageItem(IDC_SECZONE_LIST);
    del = pageItem(IDC_SECZONE_DELETE);
    const auto shown = test::listBoxRows(list);
    const auto at = std::find(shown.begin(), shown.end(), site);
    ASSERT_NE(at, shown.end());
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at - shown.begin()), 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the notification is sent by hand to let the page
    // enable Delete.
    SendMessageW(frm->currentPage()->body(), WM_COMMAND, MAKEWPARAM(IDC_SECZONE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_TRUE(IsWindowEnabled(del));
    SendMessageW(del, BM_CLICK, 0, 0);
    const auto after = test::listBoxRows(list);
    EXPECT_EQ(std::find(after.begin(), after.end(), site), after.end());
    EXPECT_FALSE(IsWindowEnabled(del));

    // A wildcard site is listed as typed, puts the sites below it into the zone, and deletes.
    const std::wstring wildcard = L"*.gvzonepage.example";
    // The system security manager shows what zone the browser's own mapping now gives a site.
    Microsoft::WRL::ComPtr<IInternetSecurityManager> manager;
    ASSERT_HRESULT_SUCCEEDED(CoInternetCreateSecurityManager(nullptr, &manager, 0));
    auto zoneOfSite = [&] {
        DWORD zone = 0;
        EXPECT_HRESULT_SUCCEEDED(manager->MapUrlToZone(L"http://www.gvzonepage.example/", &zone, 0));
        return zone;
    };
    // The zone before the wildcard is added, so the test can check it comes back after the delete.
    const DWORD before = zoneOfSite();
    SetWindowTextW(pageItem(IDC_SECZONE_NEWURL), wildcard.c_str());
    SendMessageW(pageItem(IDC_SECZONE_ADD), BM_CLICK, 0, 0);
    const auto withWildcard = test::listBoxRows(list);
    const auto row = std::find(withWildcard.begin(), withWildcard.end(), wildcard);
    ASSERT_NE(row, withWildcard.end());
    EXPECT_EQ(zoneOfSite(), static_cast<DWORD>(URLZONE_UNTRUSTED));
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row - withWildcard.begin()), 0);
    SendMessageW(frm->currentPage()->body(), WM_COMMAND, MAKEWPARAM(IDC_SECZONE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    SendMessageW(del, BM_CLICK, 0, 0);
    const auto withoutWildcard = test::listBoxRows(list);
    EXPECT_EQ(std::find(withoutWildcard.begin(), withoutWildcard.end(), wildcard), withoutWildcard.end());
    EXPECT_EQ(zoneOfSite(), before);
    // Adding and deleting the wildcard show no new message.
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_FALSE(Modified);
    EXPECT_TRUE(messages.errors.empty());
    deleteKeyTree(HKEY_CURRENT_USER, domainKey);
}

TEST_F(ToolPagesTest, HistoryPageListsEarliestFirstDeletesAndKeepsColumnWidths) {
    // Empties the URL history first, so the list holds only the three visits made here.
    TUrlHistory(CreateUrlHistoryStore()).ClearHistory();
    const std::wstring a = L"http://a.gvhistpage.example/", b = L"http://b.gvhistpage.example/", upper = L"http://A.gvhistpage.example/";
    test::visit(b, 1);
    test::visit(a, 3);
    test::visit(upper, 2);
    // Seeds column widths in the settings store: a number for the title, text that is no number
    // for the URL, and 0 for expiry.
    SettingsStore->WriteNumber(settings::kTitleCol, 150);
    SettingsStore->WriteText(settings::kUrlCol, L"wide");
    SettingsStore->WriteNumber(settings::kExpiresCol, 0);
    start();
    selectNode(ToolsIndex);
    // Offset 2 * 1 + 1 is the second link of the Tools overview, the history page.
    clickLabel(GetDlgItem(frm->currentPage()->body(), IDC_SECTION_FIRST + 2 * 1 + 1));
    ASSERT_TRUE(pumpUntil([&] { return frm->currentPage() && frm->currentPage()->kind() == PageKind::UrlHistory; }));
    HWND list = pageItem(IDC_URLHISTORY_LIST);
    ASSERT_EQ(ListView_GetItemCount(list), 3);
    auto cell = [&](int row, int col) {
        wchar_t buf[512] = {};
        ListView_GetItemText(list, row, col, buf, 512);
        return std::wstring(buf);
    };
    // Column 2 holds the address.
    EXPECT_EQ(cell(0, 2), a) << "the earliest visit is the top row";
    EXPECT_EQ(cell(2, 2), b);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0);
    EXPECT_EQ(windowText(pageItem(IDC_URLHISTORY_URL)), a);
    EXPECT_EQ(windowText(pageItem(IDC_URLHISTORY_COUNT)), L"3");
    EXPECT_TRUE(IsWindowVisible(pageItem(IDC_URLHISTORY_TOTAL)));
    // A width that is no number gives the default, one below the smallest the smallest.
    const int widths[] = {100, 150, 200, 100, 50};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(ListView_GetColumnWidth(list, c), widths[c]) << c;
    screenshot(L"url-history");

    // Go hands the selected address to the link opener rather than opening it itself.
    SendMessageW(pageItem(IDC_URLHISTORY_GO), BM_CLICK, 0, 0);
    EXPECT_EQ(opened, std::vector<std::wstring>{a});

    // Delete URL: that exact address leaves the history; the one differing in case stays.
    SendMessageW(pageItem(IDC_URLHISTORY_DELETE), BM_CLICK, 0, 0);
    EXPECT_EQ(ListView_GetItemCount(list), 2);
    TUrlHistory check(CreateUrlHistoryStore());
    check.Enumerate();
    std::vector<std::wstring> left;
    for (const auto& e : check.Items()) left.push_back(e.url);
    // Only the address with exactly the same case is removed; the remaining order is as Enumerate
    // gives it.
    EXPECT_EQ(left, (std::vector<std::wstring>{upper, b}));

    // Widths go into the settings store when the page is left, and come back with it.
    ListView_SetColumnWidth(list, 0, 130);
    selectNode(CookiesIndex);
    EXPECT_EQ(SettingsStore->ReadNumber(settings::kLastvisitedCol, 0), 130);
    // The stored expiry width is now the 50 the column showed, not the 0 that was seeded.
    EXPECT_EQ(SettingsStore->ReadNumber(settings::kExpiresCol, 0), 50);
    selectNode(HistoryIndex);
    // Going back to the page makes a new list window, so its handle is fetched again.
    list = pageItem(IDC_URLHISTORY_LIST);
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), 130);

    SendMessageW(pageItem(IDC_URLHISTORY_DELETEALL), BM_CLICK, 0, 0);
    EXPECT_EQ(ListView_GetItemCount(list), 0);
    EXPECT_EQ(windowText(pageItem(IDC_URLHISTORY_URL)), L"");
    // Delete All empties the history itself; a new reader finds no entries.
    EXPECT_EQ(TUrlHistory(CreateUrlHistoryStore()).Enumerate(), 0);
    EXPECT_FALSE(Modified);
    EXPECT_TRUE(messages.errors.empty());
}

// A column of the history list is never made narrower than its smallest width: the list passes
// its header's question on to the page, and the page's answer is what the header gets back.
TEST_F(ToolPagesTest, HistoryColumnsRefuseWidthsBelowTheirSmallest) {
    start();
    selectNode(HistoryIndex);
    HWND list = pageItem(IDC_URLHISTORY_LIST);
    HWND header = ListView_GetHeader(list);
    ASSERT_NE(header, nullptr);
    // Each case asks one header column for a width and says whether the page should refuse it.
    // Column 0 and column 4 refuse anything below 50, and column 1 anything below 100.
    const struct {
        int column, asked;
        LRESULT refused;
    } cases[] = {{0, 49, TRUE}, {0, 50, FALSE}, {1, 99, TRUE}, {1, 100, FALSE}, {2, 20, TRUE},
                 {3, 10, TRUE},  {4, 49, TRUE},  {4, 300, FALSE}};
    for (const auto& c : cases) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = c.asked;
        NMHEADERW change{};
        change.hdr.hwndFrom = header;
        // The notification carries the header's own id and window, as the header itself would send
        // it.
        change.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(header));
        // For HDN_ITEMCHANGINGW, an answer of TRUE keeps the header from applying the change.
        change.hdr.code = HDN_ITEMCHANGINGW;
        change.iItem = c.column;
        change.pitem = &item;
        // Sent to the list's parent, the page body, so the result is the answer the page gives.
        EXPECT_EQ(SendMessageW(GetParent(list), WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change)), c.refused)
            << c.column << " " << c.asked;
    }
    // Refused or allowed widths are not edits of the settings.
    EXPECT_FALSE(Modified);
}

}  // namespace
}  // namespace gv
