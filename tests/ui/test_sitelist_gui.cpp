// The site list page of a group in the main window under Xvfb: reached from the Web Spy page,
// adding, deleting, saving to and importing from a text file, and the address box with the
// browser's typed addresses and its completion.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "MainWindowFixture.h"
#include "base/Strings.h"
#include "config/engine/SiteListFile.h"
#include "config/engine/SiteNames.h"
#include "config/ui/pages/TURLs.h"
#include "config/ui/pages/WebSpyPagesRes.h"
#include "config/engine/TypedUrls.h"
#include "platform/AddressBox.h"
#include "platform/FileDialogs.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"

namespace gv::test {
namespace {

// file_ carries the process id so concurrent runs do not share a file. The hook records every
// file-dialog request and answers with `answer`; an empty optional means the user cancelled.
class SiteListPageTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        file_ = std::wstring(temp) + L"gv_sites_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
        SetFileDialogHook([this](const FileDialogRequest& r) -> std::optional<std::wstring> {
            requests.push_back(r);
            return answer;
        });
    }
    void TearDown() override {
        SetFileDialogHook(nullptr);
        DeleteFileW(file_.c_str());
        MainWindowTest::TearDown();
    }
    // A window with one group "Kids" whose site list page is shown.
    void openSiteList(std::vector<std::wstring> urls = {}) {
        start();
        auto r = NewDefaultSpyInfo();
        r->URLs = std::move(urls);
        TreeNode& kids = AddGroupNode(frm->tree(), L"Kids", std::move(r));
        selectNode(kids.absoluteIndex());
    }
    TURLs& page() { return dynamic_cast<TURLs&>(*frm->currentPage()); }
    // The first child of the Web Spy node is the group openSiteList added. Changes made on the
    // page must show up in this record.
    TSpyInfo& kids() { return *WebSpyNode(frm->tree())->child(0).dataAs<TSpyInfo>(); }
    void add(const std::wstring& text) {
        SetWindowTextW(control(IDC_NEWURL), text.c_str());
        click(IDC_URLS_ADDBTN);
    }
    void selectEntry(int i) {
        SendMessageW(control(IDC_URLLIST), LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the notification is sent to the page body by
        // hand, as a user's click would send it.
        SendMessageW(frm->currentPage()->body(), WM_COMMAND, MAKEWPARAM(IDC_URLLIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(control(IDC_URLLIST)));
    }
    std::vector<FileDialogRequest> requests;
    std::optional<std::wstring> answer;
    std::wstring file_;
};

TEST_F(SiteListPageTest, EditSitesListOpensTheGroupsPageWithItsHelp) {
    start();
    AddGroupNode(frm->tree(), L"Kids", NewDefaultSpyInfo());
    AddGroupNode(frm->tree(), L"Adults", NewDefaultSpyInfo());
    selectNode(WebSpyIndex);
    HWND lv = control(IDC_GROUPLIST);
    // Row 1 must be "Kids" although Kids was added first, so the row order is not the order of
    // adding.
    ListView_SetItemState(lv, 1, LVIS_SELECTED, LVIS_SELECTED);
    click(IDC_SPY_EDBTN);
    // The switch to the site list page arrives through messages, so they are pumped until it
    // shows.
    ASSERT_TRUE(pumpUntil([&] { return frm->currentPage()->kind() == PageKind::URLs; }));
    EXPECT_EQ(frm->currentPage()->title(), L"Kids");
    EXPECT_TRUE(page().entries().empty());
    EXPECT_FALSE(enabled(IDC_URLS_DELBTN));
    EXPECT_EQ(windowText(frm->currentPage()->memo()),
              L"Use the \"Add new\" button to add new Web site to the list.\r\nUse the \"Delete\" button to remove a Web site from the list.");
    // A hint without a long part is tooltip and status text alike.
    EXPECT_EQ(tooltipOf(IDC_SAVELIST), L"Save the list to a file");
    EXPECT_EQ(statusOver(IDC_SAVELIST), L"Save the list to a file");
    EXPECT_EQ(statusOver(IDC_URLLIST), L"");
}

TEST_F(SiteListPageTest, AddIgnoresEmptyTextAndLetterCaseRepeatsAndDeleteKeepsTheOrder) {
    openSiteList();
    // Reset so that only the adds below can set it. Empty text adds nothing and leaves it false.
    Modified = false;
    add(L"");
    EXPECT_FALSE(Modified);
    // Traced: "ONE.example" is refused as a letter-case repeat of "one.example". "one.example "
    // differs by its trailing space and is kept, so text is not trimmed.
    for (const wchar_t* u : {L"one.example", L"ONE.example", L"one.example ", L"three.example", L"four.example"}) add(u);
    const std::vector<std::wstring> added = {L"one.example", L"one.example ", L"three.example", L"four.example"};
    EXPECT_EQ(page().entries(), added);
    EXPECT_EQ(kids().URLs, added);
    EXPECT_TRUE(Modified);
    EXPECT_EQ(windowText(control(IDC_NEWURL)), L"four.example") << "the box keeps its text";

    // Deleting row 1 ("one.example ") leaves nothing selected, so Delete turns off. The remaining
    // rows keep their order.
    selectEntry(1);
    EXPECT_TRUE(enabled(IDC_URLS_DELBTN));
    click(IDC_URLS_DELBTN);
    EXPECT_FALSE(enabled(IDC_URLS_DELBTN));
    EXPECT_EQ(kids().URLs, (std::vector<std::wstring>{L"one.example", L"three.example", L"four.example"}));
    selectEntry(1);
    click(IDC_URLS_DELBTN);
    EXPECT_EQ(kids().URLs, (std::vector<std::wstring>{L"one.example", L"four.example"}));
    EXPECT_EQ(page().entries(), kids().URLs);

    // Shown again, the list comes from the record, never twice.
    selectNode(WebSpyIndex);
    selectNode(WebSpyIndex + 1);
    EXPECT_EQ(page().entries(), kids().URLs);
    screenshotWholePage(L"sitelist_page");
}

TEST_F(SiteListPageTest, SavedListsImportAsTheyAreAndTheRegistryKeepsTheFirstSpelling) {
    openSiteList({L"a.example", L"", L"b.example"});
    answer = file_;
    click(IDC_SAVELIST);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    // The empty entry is written as an empty line, and each line ends with CRLF.
    EXPECT_EQ(fileText(file_), "a.example\r\n\r\nb.example\r\n");

    // Mixed endings: LF, CRLF, a lone CR, and none at the end. The lone CR yields the empty entry,
    // and letter-case repeats stay as separate entries.
    std::ofstream(file_.c_str(), std::ios::binary) << "x.example\nX.EXAMPLE\r\n\rx.example\r\ny.example";
    Modified = false;
    click(IDC_IMPORTLIST);
    const std::vector<std::wstring> imported = {L"x.example", L"X.EXAMPLE", L"", L"x.example", L"y.example"};
    EXPECT_EQ(page().entries(), imported);
    EXPECT_EQ(kids().URLs, imported);
    EXPECT_TRUE(Modified);

    // Saved, the registry holds each site once, in the spelling that came first.
    save();
    EXPECT_FALSE(Modified);
    Registry reg;
    reg.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.openKey(std::wstring(layout::kGroupsKey) + L"\\Kids\\" + layout::kUrlsSubkey, false));
    std::vector<std::wstring> stored = reg.valueNames();
    // Sorted, since only the set of names is checked and not their order.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::wstring>{L"", L"x.example", L"y.example"}));
}

TEST_F(SiteListPageTest, CancelledImportKeepsTheListUnreadableFileIsReported) {
    openSiteList({L"a.example"});
    Modified = false;
    // A cancelled import leaves the list as it was, yet still marks it modified.
    answer.reset();
    click(IDC_IMPORTLIST);
    EXPECT_EQ(kids().URLs, std::vector<std::wstring>{L"a.example"});
    EXPECT_TRUE(Modified) << "a cancelled import still enables Save";

    Modified = false;
    // A missing file gives one message and changes neither the list nor Modified.
    answer = file_ + L".missing";
    click(IDC_IMPORTLIST);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], L"Can not import data !");
    EXPECT_EQ(kids().URLs, std::vector<std::wstring>{L"a.example"});
    EXPECT_FALSE(Modified);

    answer = L"C:\\gv no such folder\\sites.txt";
    click(IDC_SAVELIST);
    ASSERT_EQ(messages.shown.size(), 2u);
    // rfind at position 0 checks that the message starts with this text; the system's reason
    // follows it.
    EXPECT_EQ(messages.shown[1].rfind(L"Cannot create file \"C:\\gv no such folder\\sites.txt\". ", 0), 0u);
    EXPECT_EQ(kids().URLs, std::vector<std::wstring>{L"a.example"});
}

// A site the registry could never store (a value name has at most 16,383 characters) is refused
// where it enters, named in a message cut to its first 100 characters; the rest of an imported
// list is taken as it is.
TEST_F(SiteListPageTest, SitesTheRegistryCannotStoreAreRefusedWhereTheyEnter) {
    openSiteList({L"a.example"});
    Modified = false;
    const std::wstring tooLong = L"http://" + std::wstring(kMaxSiteLength, L'x');
    add(tooLong);
    const std::wstring named = L"'http://" + std::wstring(93, L'x') + L"...' (cut: the first 100 of 16390 characters)";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], L"The site " + named + L" can not be stored: a site can have at most 16383 characters !");
    EXPECT_EQ(kids().URLs, std::vector<std::wstring>{L"a.example"});
    EXPECT_EQ(page().entries(), kids().URLs);
    EXPECT_FALSE(Modified);

    // Exactly the limit is accepted without any message.
    const std::wstring longest(kMaxSiteLength, L'y');
    add(longest);
    EXPECT_EQ(kids().URLs, (std::vector<std::wstring>{L"a.example", longest}));
    EXPECT_EQ(messages.shown.size(), 1u);

    std::string lines = "first.example\r\n";
    // 16384 z's and 20000 w's are over the limit and left out. The blank line before the end gives
    // the kept "" entry.
    lines += std::string(kMaxSiteLength + 1, 'z') + "\r\nsecond.example\r\n" + std::string(20000, 'w') + "\r\n\r\n";
    writeFile(file_, lines);
    answer = file_;
    Modified = false;
    click(IDC_IMPORTLIST);
    const std::vector<std::wstring> taken = {L"first.example", L"second.example", L""};
    EXPECT_EQ(kids().URLs, taken);
    EXPECT_EQ(page().entries(), taken);
    EXPECT_TRUE(Modified);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1], L"2 sites can not be stored and were left out, among them '" + std::wstring(100, L'z') +
                                     L"...' (cut: the first 100 of 16384 characters), '" + std::wstring(100, L'w') +
                                     L"...' (cut: the first 100 of 20000 characters): a site can have at most 16383 characters !");

    // A single over-long line with no ending leaves the list empty, so an import replaces the list
    // even when it takes nothing. The message uses the singular form.
    writeFile(file_, std::string(20000, 'v'));
    click(IDC_IMPORTLIST);
    EXPECT_TRUE(kids().URLs.empty());
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].rfind(L"The site '" + std::wstring(100, L'v') + L"...' (cut: the first 100 of 20000 characters) can not be stored and was left out", 0), 0u);
}

// Add appends one row and tells repeats from the record's sites, which may hold one site in two
// spellings after an import: deleting one of them keeps the other listed.
TEST_F(SiteListPageTest, AddAppendsARowAndStillKnowsTheListAfterDeletes) {
    openSiteList({L"x.example", L"X.EXAMPLE", L"y.example"});
    HWND list = control(IDC_URLLIST);
    // Recorded before the wide row is added, so growth can be measured.
    const auto extent = SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0);
    selectEntry(0);
    click(IDC_URLS_DELBTN);
    // Traced: after "x.example" is deleted the record still holds "X.EXAMPLE", so this add is a
    // repeat and is refused. After that row goes too, the same add succeeds and appends at the
    // end.
    add(L"x.example");
    EXPECT_EQ(kids().URLs, (std::vector<std::wstring>{L"X.EXAMPLE", L"y.example"}));
    selectEntry(0);
    click(IDC_URLS_DELBTN);
    add(L"x.example");
    const std::wstring wide = L"http://" + std::wstring(300, L'm') + L".example/";
    add(wide);
    EXPECT_EQ(kids().URLs, (std::vector<std::wstring>{L"y.example", L"x.example", wide}));
    EXPECT_EQ(page().entries(), kids().URLs);
    EXPECT_GT(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), extent) << "the list scrolls to the widest row";
}

// "Save the List" writes the system's 8-bit code page; an entry that code page cannot hold is
// refused by name and nothing is written, where a plain conversion would write question marks.
TEST_F(SiteListPageTest, SaveTheListRefusesEntriesTheCodePageCannotHold) {
    const std::wstring foreign = L"\u65e5\u672c.example";
    // Precondition: tryToAnsiExact must fail for these characters under the test's code page.
    ASSERT_FALSE(tryToAnsiExact(foreign)) << "the prefix's code page holds the test's characters";
    openSiteList({L"a.example", foreign, L"b.example"});
    // Pre-filled, so a refused save can be seen to leave the file untouched.
    writeFile(file_, "kept\r\n");
    answer = file_;
    click(IDC_SAVELIST);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], L"Cannot write file \"" + file_ + L"\": the entry '" + foreign +
                                     L"' has characters that the system's code page can not hold !");
    EXPECT_EQ(fileText(file_), "kept\r\n");

    // Entries the code page holds, its own letters beyond ASCII included, are written as before.
    kids().URLs = {L"a.example", L"caf\u00e9.example"};
    selectNode(WebSpyIndex);
    selectNode(WebSpyIndex + 1);
    click(IDC_SAVELIST);
    EXPECT_EQ(messages.shown.size(), 1u);
    // é is written as its code-page byte, through toAnsi.
    EXPECT_EQ(fileText(file_), "a.example\r\n" + toAnsi(L"caf\u00e9.example") + "\r\n");
}

TEST_F(SiteListPageTest, TheAddressBoxOffersTheTypedAddressesAndCompletesFromThem) {
    Registry reg;
    reg.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.openKey(L"Software\\Microsoft\\Internet Explorer\\TypedURLs", true));
    ASSERT_TRUE(reg.writeString(L"url1", L"http://first.example/"));
    ASSERT_TRUE(reg.writeString(L"url3", L"http://third.example/"));
    // Going by the assertion, url1 and url3 are read despite the gap at url2, while url26 is not.
    ASSERT_TRUE(reg.writeString(L"url26", L"http://beyond.example/"));
    reg.closeKey();
    EXPECT_EQ(RunningUserTypedUrls(), (std::vector<std::wstring>{L"http://first.example/", L"http://third.example/"}));

    openSiteList();
    HWND box = control(IDC_NEWURL);
    // The box starts with the first typed address and lists both of them. Add then takes the box's
    // text as the site.
    EXPECT_EQ(windowText(box), L"http://first.example/");
    EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(page().NewUrl().completing()) << "the completion object is bound to the box";
    click(IDC_URLS_ADDBTN);
    EXPECT_EQ(kids().URLs, std::vector<std::wstring>{L"http://first.example/"});
    EXPECT_EQ(RunningUserTypedUrls().size(), 2u) << "the page never writes the typed addresses";
}

TEST(StringEnumerator, HandsOutEveryItemOnceAndClonesItsPlace) {
    Microsoft::WRL::ComPtr<IEnumString> e;
    // Attach adopts the returned reference without adding one, so the ComPtr releases it.
    e.Attach(NewStringEnumerator({L"a", L"bb", L"ccc"}));
    ASSERT_TRUE(e);
    LPOLESTR got[2] = {};
    ULONG n = 0;
    ASSERT_EQ(e->Next(2, got, &n), S_OK);
    ASSERT_EQ(n, 2u);
    EXPECT_STREQ(got[0], L"a");
    EXPECT_STREQ(got[1], L"bb");
    // Next hands out task-allocated copies, which the caller frees with CoTaskMemFree.
    for (auto* s : got) CoTaskMemFree(s);
    Microsoft::WRL::ComPtr<IEnumString> copy;
    // Clone is taken after two items, so the copy goes on from "ccc" on its own, whatever e does
    // next.
    ASSERT_EQ(e->Clone(&copy), S_OK);
    // Asking for 2 when only 1 is left gives S_FALSE and a count of 1.
    EXPECT_EQ(e->Next(2, got, &n), S_FALSE);
    EXPECT_EQ(n, 1u);
    EXPECT_STREQ(got[0], L"ccc");
    CoTaskMemFree(got[0]);
    // A null count is allowed when a single item is asked for.
    ASSERT_EQ(copy->Next(1, got, nullptr), S_OK);
    EXPECT_STREQ(got[0], L"ccc");
    CoTaskMemFree(got[0]);
    ASSERT_EQ(e->Reset(), S_OK);
    ASSERT_EQ(e->Next(1, got, nullptr), S_OK);
    EXPECT_STREQ(got[0], L"a");
    CoTaskMemFree(got[0]);
    // Skipping the last items exactly is a whole skip; only a skip past the end falls short.
    EXPECT_EQ(e->Skip(2), S_OK);
    EXPECT_EQ(e->Next(1, got, &n), S_FALSE);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(e->Skip(0), S_OK);
    ASSERT_EQ(e->Reset(), S_OK);
    // Skip(4) over 3 items falls short with S_FALSE and leaves the place at the end.
    EXPECT_EQ(e->Skip(4), S_FALSE);
    EXPECT_EQ(e->Next(1, got, &n), S_FALSE);
    EXPECT_EQ(n, 0u);
}

TEST(SiteLines, LineEndsOfEveryKindAndTheFirstNulEndTheText) {
    // Traced: an ending after the last line adds no empty line, while "\r\n" alone is one empty
    // line. The NUL at index 5 ends the text, so "c" is never read.
    struct Case {
        std::wstring text;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"", {}},
        {L"a", {L"a"}},
        {L"a\r\n", {L"a"}},
        {L"a\n\nb", {L"a", L"", L"b"}},
        {L"a\rb\r\n c \n", {L"a", L"b", L" c "}},
        {std::wstring(L"a\r\nb\0c\r\n", 8), {L"a", L"b"}},
        {L"\r\n", {L""}},
    };
    // The text's length is streamed so a failing case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(SplitSiteLines(c.text), c.lines) << c.text.size();
}

}  // namespace
}  // namespace gv::test
