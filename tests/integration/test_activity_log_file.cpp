// The activity log file between the program and the browser helper: the program creates it with
// its header and opens it for appending (only when it made the file itself), the helper appends,
// and the log viewer's read, empty and save work under the lock the helper's append takes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Strings.h"
#include "config/engine/ActivityLogFile.h"
#include "helper/ActivityLog.h"
#include "store/ini/IniFile.h"
#include "tests/helper/HelperFixture.h"

using namespace gv;
using namespace gv::test;

namespace {

// Stands for the grant of rights (Wine keeps no access lists on the files it creates), noting
// which files were opened to every user.
std::vector<std::wstring> granted;
bool recordGrant(const std::wstring& path) {
    granted.push_back(path);
    return true;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = scratchFolder(L"gv_logfile_"); }
    void TearDown() override {
        for (const wchar_t* f : {L"\\new.log", L"\\old.log", L"\\bare.log"}) DeleteFileW((dir_ + f).c_str());
        RemoveDirectoryW(dir_.c_str());
    }
    std::wstring dir_;
};

}  // namespace

TEST_F(LogFileTest, ANewFileGetsItsHeaderAndTheSharedRightsAnExistingOneStaysAsItIs) {
    granted.clear();
    const std::wstring made = dir_ + L"\\new.log";
    ASSERT_EQ(CreateLogFile(made, L"Kid", L"14.12.2026", &recordGrant), LogFileCreation::Created);
    IniFile ini(made);
    EXPECT_EQ(ini.readString(L"Web sites activity for the user : Kid", L"StartDate"), L"14.12.2026");
    EXPECT_EQ(fileText(made), "[Web sites activity for the user : Kid]\r\nStartDate=14.12.2026\r\n");
    EXPECT_EQ(granted, std::vector<std::wstring>{made});

    const std::wstring other = dir_ + L"\\old.log";
    writeFile(other, "kept\r\n");
    EXPECT_EQ(CreateLogFile(other, L"Kid", L"14.12.2026", &recordGrant), LogFileCreation::Existed);
    EXPECT_EQ(fileText(other), "kept\r\n");
    EXPECT_EQ(CreateLogFile(dir_ + L"\\no such folder\\x.log", L"Kid", L"1", &recordGrant), LogFileCreation::Failed);
    EXPECT_EQ(CreateLogFile(L"", L"Kid", L"1", &recordGrant), LogFileCreation::Failed);
    EXPECT_EQ(granted, std::vector<std::wstring>{made}) << "a file the program did not make is never opened to every user";
}

TEST_F(LogFileTest, ANameWithoutAFolderBecomesAFullPathOnce) {
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    SetCurrentDirectoryW(dir_.c_str());
    const std::wstring full = LogFilePath(L"bare.log");
    SetCurrentDirectoryW(cwd);
    EXPECT_TRUE(equalsNoCase(full, dir_ + L"\\bare.log")) << full;
    EXPECT_EQ(LogFilePath(L"c:\\logs\\a.log"), L"c:\\logs\\a.log");
    EXPECT_EQ(LogFilePath(L""), L"");
}

TEST_F(LogFileTest, TheViewerShowsEmptiesAndSavesWhatTheHelperAppends) {
    const std::wstring log = dir_ + L"\\new.log";
    ASSERT_EQ(CreateLogFile(log, L"Kid", L"1.1.2026"), LogFileCreation::Created);
    ASSERT_TRUE(AppendLogText(log, L"KID,http://a.example/,1.1.2026,10:00:00"));
    const auto shown = ReadLogText(log);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, L"[Web sites activity for the user : Kid]\r\nStartDate=1.1.2026\r\nKID,http://a.example/,1.1.2026,10:00:00\r\n");

    ASSERT_TRUE(WriteLogText(log, L""));
    EXPECT_EQ(fileText(log), "");
    ASSERT_TRUE(AppendLogText(log, L"KID,http://b.example/,1.1.2026,10:01:00"));
    EXPECT_EQ(fileText(log), "KID,http://b.example/,1.1.2026,10:01:00\r\n") << "the append after an empty starts at the top";

    ASSERT_TRUE(WriteLogText(log, L"edited\r\nlines"));
    EXPECT_EQ(fileText(log), "edited\r\nlines");
    EXPECT_FALSE(ReadLogText(dir_ + L"\\missing.log"));
    EXPECT_FALSE(WriteLogText(dir_ + L"\\no such folder\\x.log", L"x"));
}
