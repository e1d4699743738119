// Cookie files of a throwaway user: where the folder is found, which files are listed, which
// paths may be read or deleted (never one built from an empty folder), and the search rule.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>

#include "EngineFixture.h"
#include "base/Files.h"
#include "base/Strings.h"
#include "config/engine/Cookies.h"

using namespace gv;

namespace {

const std::wstring kShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class CookiesTest : public gvtest::EngineTest {
protected:
    CookiesTest() : EngineTest(L"GVCOOKIE") {}
    void SetUp() override {
        EngineTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"gv_cookies_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    void TearDown() override {
        for (const wchar_t* f : {L"a.txt", L"B.TXT", L"hidden.txt", L"other.dat"}) {
            const std::wstring path = folder + L"\\" + f;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
        RemoveDirectoryW((folder + L"\\dir.txt").c_str());
        RemoveDirectoryW(folder.c_str());
        EngineTest::TearDown();
    }
    void file(const std::wstring& name, const std::string& content = "x") {
        std::ofstream(toAnsi(folder + L"\\" + name), std::ios::binary) << content;
    }
    std::wstring folder;
};

TEST_F(CookiesTest, TheFolderComesFromTheUsersShellFoldersAndIsEmptyWhenMissing) {
    EXPECT_EQ(GetCookiesFolder(), L"");
    EXPECT_FALSE(keyExists(kShellFolders)) << "looking does not create the key";
    putString(kShellFolders, L"Cookies", folder);
    EXPECT_EQ(GetCookiesFolder(), folder);
}

TEST_F(CookiesTest, ListsTxtFilesHiddenOnesIncludedAndNoFolders) {
    file(L"a.txt");
    file(L"B.TXT");
    file(L"hidden.txt");
    file(L"other.dat");
    SetFileAttributesW((folder + L"\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    CreateDirectoryW((folder + L"\\dir.txt").c_str(), nullptr);
    auto names = ListCookieFiles(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"B.TXT", L"a.txt", L"hidden.txt"}));
    RemoveDirectoryW((folder + L"\\dir.txt").c_str());
}

TEST_F(CookiesTest, AnEmptyOrMissingFolderListsAndDeletesNothing) {
    file(L"a.txt");
    // With an empty folder name, "\a.txt" would be the drive's root and "a.txt" the current folder.
    EXPECT_TRUE(ListCookieFiles(L"").empty());
    EXPECT_TRUE(ListCookieFiles(folder + L"\\missing").empty());
    EXPECT_FALSE(DeleteCookieFile(L"", L"a.txt"));
    EXPECT_FALSE(CookieFilePath(L"", L"a.txt").has_value());
}

TEST_F(CookiesTest, OnlyPlainNamesInsideTheFolderAreReadOrDeleted) {
    for (const wchar_t* bad : {L"", L".", L"..", L"..\\x.txt", L"sub/x.txt", L"C:x.txt", L"\\x.txt"})
        EXPECT_FALSE(CookieFilePath(folder, bad).has_value()) << bad;
    // LF, CR LF and a lone CR each end a line, and the box breaks lines only at CR LF.
    file(L"a.txt", "name\nvalue\r\nhost\rflags\r");
    EXPECT_EQ(CookieFileText(folder, L"a.txt"), L"name\r\nvalue\r\nhost\r\nflags\r\n");
    EXPECT_TRUE(DeleteCookieFile(folder, L"a.txt"));
    EXPECT_FALSE(isRegularFile(folder + L"\\a.txt"));
    EXPECT_FALSE(DeleteCookieFile(folder, L"a.txt")) << "a file that is gone cannot be deleted";
    EXPECT_EQ(CookieFileText(folder, L"a.txt"), win32ErrorText(ERROR_FILE_NOT_FOUND)) << "the error text stands in the box";
}

// Cookies are small: of a larger file the box shows the first 64 KB and says that it is cut.
TEST_F(CookiesTest, OfALargeFileOnlyTheFirst64KBAreShownAndTheCutIsSaid) {
    for (const size_t size : {kCookieTextLimit, kCookieTextLimit + 1, size_t{10} << 20}) {
        std::string content(size, 'c');
        for (size_t i = 99; i < size; i += 100) content[i] = '\n';
        file(L"a.txt", content);
        const bool cut = size > kCookieTextLimit;
        std::wstring expected;
        for (char ch : content.substr(0, kCookieTextLimit)) expected += ch == '\n' ? std::wstring(L"\r\n") : std::wstring(1, ch);
        if (cut) expected += kCookieTextCutNote;
        EXPECT_EQ(CookieFileText(folder, L"a.txt"), expected) << size;
    }
}

TEST(CookieSearch, FindsTheFirstRowContainingTheTextWithoutCaseOfAsciiLetters) {
    const std::vector<std::wstring> rows = {L"bob@ADS.txt", L"bob@news.txt", L"bob@ads2.txt"};
    struct Case {
        const wchar_t* wanted;
        int row;
    } cases[] = {{L"ads", 0}, {L"NEWS", 1}, {L"ads2", 2}, {L"", -1}, {L"shop", -1}};
    for (const auto& c : cases) EXPECT_EQ(FindCookieRow(rows, c.wanted), c.row) << c.wanted;
}

}  // namespace
