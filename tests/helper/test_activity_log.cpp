// The activity log line and its append: text of a line, creation without header, appends of
// several processes at once that lose nothing, and a log that another program keeps locked.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <sstream>

#include "HelperFixture.h"
#include "base/DateText.h"
#include "base/Strings.h"
#include "helper/ActivityLog.h"
#include "helper/SiteCheck.h"
#include "tests/LogLockHolder.h"

using namespace gv;
using namespace gv::test;

namespace {

constexpr int kChildren = 4;
constexpr int kLinesPerChild = 200;

std::wstring envText(const wchar_t* name) {
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
}

std::wstring selfPath() {
    wchar_t buf[MAX_PATH];
    GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return buf;
}

}  // namespace

TEST(ActivityLogLine, UserUrlDateAndTimeFromOneMoment) {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 14;
    t.wDayOfWeek = 1;
    t.wHour = 23;
    t.wMinute = 59;
    t.wSecond = 58;
    const std::wstring tail = L"," + MachineShortDate(t) + L"," + MachineLongTime(t);

    EXPECT_EQ(FormatLogLine(L"ALICE", L"http://a.example/x?q=1,2", t), L"ALICE,http://a.example/x?q=1,2" + tail)
        << "a comma in the URL is written unchanged";
    EXPECT_EQ(FormatLogLine(L".Default", L"", t), L".Default," + tail);

    // Every control character of a URL is written as its escape: none starts a line of its own
    // or puts a NUL into the file, where a text box would end the log.
    struct Case {
        std::wstring url, written;
    } cases[] = {
        {L"http://a/\r\nBOB,http://forged/", L"http://a/%0D%0ABOB,http://forged/"},
        {std::wstring(L"http://a/\0b", 11), L"http://a/%00b"},
        {L"http://a/\t\x1b\x1f\x7f", L"http://a/%09%1B%1F%7F"},
        {L"http://a/\x85\x9f", L"http://a/%C2%85%C2%9F"},
        {L"http://a/ \x7e", L"http://a/ \x7e"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatLogLine(L"ALICE", c.url, t), L"ALICE," + c.written + tail) << toUtf8(c.written);
}

class ActivityLogTest : public HelperTest {};

// The file is 8-bit, in the system's ANSI code page: a URL or user name character the code page
// lacks goes in as the escapes of its UTF-8 bytes, never as "?" or as a look-alike (a site not
// visited).
TEST_F(ActivityLogTest, UrlCharactersTheCodePageLacksAreWrittenAsTheirUtf8Escapes) {
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are those of the Western code page, not of " << GetACP();
    struct Case {
        const char* name;
        std::wstring url;
        std::string written;
    } cases[] = {
        {"IDN host", L"http://\x043f\x0440\x0438\x043c\x0435\x0440.example/",
         "http://%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80.example/"},
        {"fullwidth letters", L"http://\xff47\xff41\xff4d\xff45\xff53.example/",
         "http://%EF%BD%87%EF%BD%81%EF%BD%8D%EF%BD%85%EF%BD%93.example/"},
        {"outside the basic plane", L"http://a/\xd83d\xde00", "http://a/%F0%9F%98%80"},
        {"line separator", L"http://a/\x2028", "http://a/%E2%80%A8"},
        {"held by the code page", L"http://caf\xe9.example/\xa0\x20ac", "http://caf\xe9.example/\xa0\x80"},
        {"mixed with controls", L"http://\x4e2d.example/\r\n", "http://%E4%B8%AD.example/%0D%0A"},
    };
    const std::wstring log = file(L"codepage.log");
    for (const auto& c : cases) {
        DeleteFileW(log.c_str());
        ASSERT_TRUE(AppendLogLine(c.url, log, L"ALICE"));
        const std::string text = fileText(log);
        EXPECT_EQ(text.substr(0, text.find(",", 6)), "ALICE," + c.written) << c.name;
    }
    // So is the user's name, which the code page may lack as well.
    DeleteFileW(log.c_str());
    ASSERT_TRUE(AppendLogLine(L"http://a.example/", log, L"\x0418\x0412\x0410\x041d"));
    EXPECT_EQ(fileText(log).substr(0, 36), "%D0%98%D0%92%D0%90%D0%9D,http://a.ex");
}

TEST_F(ActivityLogTest, AppendsCreateTheFileWithoutHeaderAndRecreateIt) {
    const std::wstring log = file(L"activity.log");
    ASSERT_TRUE(AppendLogText(log, L"A,1"));
    ASSERT_TRUE(AppendLogText(log, L"A,2"));
    EXPECT_EQ(fileText(log), "A,1\r\nA,2\r\n");
    ASSERT_TRUE(DeleteFileW(log.c_str()));
    ASSERT_TRUE(AppendLogText(log, L"A,3"));
    EXPECT_EQ(fileText(log), "A,3\r\n");
    EXPECT_FALSE(AppendLogText(L"", L"lost"));
    EXPECT_FALSE(AppendLogText(dir_, L"lost")) << "a folder is no log file";
}

// Any handle to the log can lock it, and the log is open to every user: a lock that another
// program keeps costs the line (about a second of trying), never the check.
TEST_F(ActivityLogTest, ALogThatAnotherProgramKeepsLockedCostsTheLineNotTheCheck) {
    const std::wstring log = file(L"locked.log");
    const std::string before = "KID,http://before.example/,1.1.2026,10:00:00\r\n";
    writeFile(log, before);
    setNumber(L"", L"LogUser", 1);
    setText(L"", L"LogFile", log);
    setGroup(L"Games", {{L"Disallow", 1}}, {L"games"});
    FakeWindow w;
    {
        HeldLogLock holder(log);
        ASSERT_TRUE(holder.held());
        EXPECT_TRUE(IsUrlBlocked(w, L"http://games.example/")) << "a listed site is still blocked";
        EXPECT_TRUE(holder.stillHeld()) << "the check came back while the other program kept the lock";
    }
    EXPECT_EQ(fileText(log), before) << "no line, nor a part of one";

    // Free again: the next check writes its line whole.
    EXPECT_TRUE(IsUrlBlocked(w, L"http://games.example/"));
    const std::string text = fileText(log);
    EXPECT_EQ(text.rfind(before + "ALICE,http://games.example/,", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("\r\n")) << text;
}

TEST_F(ActivityLogTest, SeveralProcessesAppendingAtOnceLoseNoLine) {
    const std::wstring log = file(L"shared.log");
    std::vector<PROCESS_INFORMATION> children;
    for (int i = 0; i < kChildren; ++i) {
        SetEnvironmentVariableW(L"GV_APPEND_FILE", log.c_str());
        SetEnvironmentVariableW(L"GV_APPEND_TAG", std::to_wstring(i).c_str());
        std::wstring cmd = L"\"" + selfPath() + L"\" --gtest_filter=ActivityLogChild.*";
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        children.push_back(pi);
    }
    SetEnvironmentVariableW(L"GV_APPEND_FILE", nullptr);
    for (auto& pi : children) {
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, 120000), WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    std::istringstream in(fileText(log));
    std::string line;
    std::vector<int> next(kChildren, 0);
    int total = 0;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        int tag = -1, n = -1;
        ASSERT_EQ(sscanf(line.c_str(), "CHILD%d,line %d", &tag, &n), 2) << line;
        ASSERT_TRUE(tag >= 0 && tag < kChildren);
        EXPECT_EQ(n, next[tag]++) << "each writer's lines stay whole and in order";
        ++total;
    }
    EXPECT_EQ(total, kChildren * kLinesPerChild);
}

// Runs only as a child of the test above.
TEST(ActivityLogChild, AppendLines) {
    const std::wstring log = envText(L"GV_APPEND_FILE");
    if (log.empty()) GTEST_SKIP() << "child of SeveralProcessesAppendingAtOnceLoseNoLine";
    const std::wstring tag = envText(L"GV_APPEND_TAG");
    for (int i = 0; i < kLinesPerChild; ++i)
        ASSERT_TRUE(AppendLogText(log, L"CHILD" + tag + L",line " + std::to_wstring(i)));
}
