// The activity log file between the program and the browser helper: the program creates it with
// its header and opens it for appending (only when it made the file itself), the helper appends,
// and the log viewer's read, empty and save work under the lock the helper's append takes and
// keep what the viewer did not show.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Strings.h"
#include "base/Unique.h"
#include "config/engine/ActivityLogFile.h"
#include "helper/ActivityLog.h"
#include "store/LogText.h"
#include "store/ini/IniDocument.h"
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
        for (const wchar_t* f : {L"\\new.log", L"\\old.log", L"\\bare.log", L"\\\xff4cog.log", L"\\log.log"})
            DeleteFileW((dir_ + f).c_str());
        RemoveDirectoryW(dir_.c_str());
    }
    std::wstring dir_;
};

}  // namespace

TEST_F(LogFileTest, ANewFileGetsItsHeaderAndTheSharedRightsAnExistingOneStaysAsItIs) {
    granted.clear();
    const std::wstring made = dir_ + L"\\new.log";
    ASSERT_EQ(CreateLogFile(made, L"Kid", L"14.12.2026", &recordGrant), LogFileCreation::Created);
    const IniDocument ini = readIniFile(made).document;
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

// The header goes into the file just made: an 8-bit form of the name would stand for another file
// ("\xff4cog.log", with a fullwidth l, becomes "log.log" in the Western code page).
TEST_F(LogFileTest, TheHeaderGoesIntoTheFileMadeNotIntoOneWhoseNameLooksAlike) {
    const std::wstring made = dir_ + L"\\\xff4cog.log", alike = dir_ + L"\\log.log";
    if (toAnsi(made) != toAnsi(alike)) GTEST_SKIP() << "the system code page gives the name no look-alike";
    writeFile(alike, "kept\r\n");
    ASSERT_EQ(CreateLogFile(made, L"Kid", L"14.12.2026", &recordGrant), LogFileCreation::Created);
    EXPECT_EQ(fileText(alike), "kept\r\n");
    EXPECT_EQ(fileText(made), "[Web sites activity for the user : Kid]\r\nStartDate=14.12.2026\r\n");
}

TEST_F(LogFileTest, AUserNameTheCodePageLacksIsWrittenAlikeInTheHeaderAndInTheLines) {
    const std::wstring user = L"\x0418\x0432\x0430\x043d";  // a Cyrillic name
    if (tryToAnsiExact(user)) GTEST_SKIP() << "the system code page holds the name";
    const std::wstring made = dir_ + L"\\new.log";
    ASSERT_EQ(CreateLogFile(made, user, L"14.12.2026", &recordGrant), LogFileCreation::Created);
    ASSERT_TRUE(AppendLogLine(L"http://a.example/", made, upperCase(user)));
    const std::string text = fileText(made);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "[Web sites activity for the user : %D0%98%D0%B2%D0%B0%D0%BD]");
    EXPECT_NE(text.find("\r\n%D0%98%D0%92%D0%90%D0%9D,http://a.example/,"), std::string::npos) << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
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
    LogFileView view;
    ASSERT_TRUE(view.load(log));
    EXPECT_EQ(view.text(), L"[Web sites activity for the user : Kid]\r\nStartDate=1.1.2026\r\nKID,http://a.example/,1.1.2026,10:00:00\r\n");
    EXPECT_EQ(view.hiddenBytes(), 0u);

    ASSERT_EQ(view.save(L"", true), LogFileView::SaveResult::Saved);
    EXPECT_EQ(fileText(log), "");
    ASSERT_TRUE(AppendLogText(log, L"KID,http://b.example/,1.1.2026,10:01:00"));
    EXPECT_EQ(fileText(log), "KID,http://b.example/,1.1.2026,10:01:00\r\n") << "the append after an empty starts at the top";

    ASSERT_TRUE(view.load(log));
    ASSERT_EQ(view.save(L"edited\r\nlines", false), LogFileView::SaveResult::Saved);
    EXPECT_EQ(fileText(log), "edited\r\nlines\r\n") << "saved as lines";
    EXPECT_FALSE(view.load(dir_ + L"\\missing.log"));
    EXPECT_FALSE(LogFileView().load(dir_));
    LogFileView unread;
    EXPECT_FALSE(unread.load(dir_ + L"\\no such folder\\x.log"));
    EXPECT_EQ(unread.save(L"x", false), LogFileView::SaveResult::Failed);
    LogFileView fresh;
    EXPECT_FALSE(fresh.load(dir_ + L"\\old.log"));
    ASSERT_EQ(fresh.save(L"Gatevane log file\r\n", false), LogFileView::SaveResult::Saved);
    EXPECT_EQ(fileText(dir_ + L"\\old.log"), "Gatevane log file\r\n") << "a log that was missing is made anew on save";
}

TEST_F(LogFileTest, ALogThatIsThereButCouldNotBeReadIsNeverReplacedBySave) {
    // A backup tool or a scanner holds the log without sharing while the viewer opens it.
    const std::wstring log = dir_ + L"\\old.log";
    const std::string months(1 << 20, 'x');
    writeFile(log, months);
    LogFileView view;
    {
        UniqueFile holder(CreateFileW(log.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_FALSE(view.load(log));
    }
    EXPECT_EQ(view.save(L"Gatevane log file\r\nnote", false), LogFileView::SaveResult::Unread);
    EXPECT_EQ(view.save(L"", true), LogFileView::SaveResult::Unread) << "cleared in the viewer, but never shown";
    EXPECT_TRUE(fileText(log) == months) << "the log keeps every byte";

    // Missing when loaded, appended to by the helper before the save: kept as well.
    const std::wstring fresh = dir_ + L"\\new.log";
    LogFileView later;
    EXPECT_FALSE(later.load(fresh));
    ASSERT_TRUE(AppendLogText(fresh, L"KID,http://a.example/,1.1.2026,10:00:00"));
    EXPECT_EQ(later.save(L"note", false), LogFileView::SaveResult::Unread);
    EXPECT_EQ(fileText(fresh), "KID,http://a.example/,1.1.2026,10:00:00\r\n");
}

TEST_F(LogFileTest, ATypedLineTheCodePageCannotHoldRefusesTheSave) {
    const std::wstring foreign = L"\x4e2d\x6587";
    if (tryToAnsiExact(foreign)) GTEST_SKIP() << "the system code page holds the text";
    const std::wstring log = dir_ + L"\\old.log";
    writeFile(log, "A\r\nB\r\n");
    LogFileView view;
    ASSERT_TRUE(view.load(log));
    EXPECT_EQ(view.save(L"A\r\nB " + foreign + L" C\r\nD\r\n", false), LogFileView::SaveResult::Foreign);
    EXPECT_EQ(view.refusedLine(), L"B " + foreign + L" C");
    EXPECT_EQ(fileText(log), "A\r\nB\r\n");
    EXPECT_EQ(view.save(L"A\r\nB\r\nC", false), LogFileView::SaveResult::Saved) << "the view stays usable";
    EXPECT_EQ(fileText(log), "A\r\nB\r\nC\r\n");
}

TEST(LogFileText, ControlCharactersAreShownAsStandInsAndSavedBackAsTheyWere) {
    struct Case {
        std::string bytes;
        std::wstring shown;
    } cases[] = {
        {"A,1\r\nB,2\r\n", L"A,1\r\nB,2\r\n"},
        {std::string("B,\0x\r\n", 6), L"B,\x2400x\r\n"},
        {"\x01\x1b\x1f\x7f\t", L"\x2401\x241b\x241f\x2421\t"},
        {"\x0b\x0c\r\n\x1c", L"\x240b\x240c\r\n\x241c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogTextFromBytes(c.bytes), c.shown) << c.bytes;
        EXPECT_EQ(LogBytesFromText(c.shown), c.bytes) << c.bytes;
    }
    // Line ends show as line breaks, so a picture of CR or LF was typed: never a lone line end.
    EXPECT_NE(LogBytesFromText(L"a\x240a" L"b"), std::optional<std::string>("a\nb"));
}

// CR, LF and CR LF each end a line: shown as line breaks, and the shown part saved back with CR LF
// after every line, whatever ended it. A line longer than the shown part is shown from a
// character within it, never as nothing. The part before the shown part stays as it is.
TEST_F(LogFileTest, EveryLineEndShowsAsALineBreakAndALineLongerThanTheShownPartShowsItsEnd) {
    constexpr std::size_t kShown = LogFileView::kShownBytes;
    struct Case {
        const char* name;
        std::string bytes;
        std::uint64_t hidden;
        std::wstring shown;
        std::string saved;
    };
    std::vector<Case> cases = {
        {"LF only", "A\nB\nC\n", 0, L"A\r\nB\r\nC\r\n", "A\r\nB\r\nC\r\n"},
        {"CR only", "A\rB\rC", 0, L"A\r\nB\r\nC", "A\r\nB\r\nC\r\n"},
        {"mixed", "A\r\nB\nC\rD\n\r\r\n\x01\n", 0, L"A\r\nB\r\nC\r\nD\r\n\r\n\r\n\x2401\r\n",
         "A\r\nB\r\nC\r\nD\r\n\r\n\r\n\x01\r\n"},
        {"CR LF", "A\r\nB\r\n", 0, L"A\r\nB\r\n", "A\r\nB\r\n"},
    };
    {
        const std::string bytes = "A\r\n" + std::string(300 << 10, 'x') + "\r\n";
        cases.push_back({"a last line over the shown part", bytes, bytes.size() - kShown, std::wstring(kShown - 2, L'x') + L"\r\n", bytes});
    }
    {
        const std::string bytes(300 << 10, 'y');
        cases.push_back({"one line of 300 KB", bytes, bytes.size() - kShown, std::wstring(kShown, L'y'), bytes + "\r\n"});
    }
    {
        // Lines of one length, so the first that starts within the shown part is known.
        std::string bytes, crLf;
        for (int i = 10000; bytes.size() < 2 * kShown; ++i) {
            const std::string line = "KID,http://site" + std::to_string(i) + ".example/,1.1.2026,10:00:00";
            bytes += line + "\r";
            crLf += line + "\r\n";
        }
        const std::size_t length = bytes.size() / (crLf.size() - bytes.size());
        const std::size_t hidden = (bytes.size() - kShown + length - 1) / length * length;
        const std::size_t hiddenLines = hidden / length;
        const std::string shown = crLf.substr(hidden + hiddenLines);
        cases.push_back({"CR only, longer than the shown part", bytes, hidden, fromAnsi(shown), bytes.substr(0, hidden) + shown});
    }
    const std::wstring log = dir_ + L"\\log.log";
    for (const auto& c : cases) {
        writeFile(log, c.bytes);
        LogFileView view;
        ASSERT_TRUE(view.load(log)) << c.name;
        EXPECT_EQ(view.hiddenBytes(), c.hidden) << c.name;
        const std::wstring shown = view.text();
        EXPECT_EQ(shown.size(), c.shown.size()) << c.name;
        EXPECT_TRUE(shown == c.shown) << c.name << ": " << toAnsi(shown.substr(0, 80));
        ASSERT_EQ(view.save(shown, false), LogFileView::SaveResult::Saved) << c.name;
        const std::string saved = fileText(log);
        EXPECT_TRUE(saved == c.saved) << c.name << ": " << saved.substr(0, 80);
    }
}

// Where a part read from inside the log starts: after a line end when a line follows it within
// the part, else at a character of the code page (a double-byte one, UTF-8), never inside one.
TEST(LogPartStart, AWholeLineWhenOneStartsWithinElseACharacter) {
    struct Case {
        const char* bytes;
        unsigned codePage;
        std::size_t start;
    } cases[] = {
        {"xabc", 1252, 1},
        {"ab\ncd", 1252, 3},
        {"ab\rcd", 1252, 3},
        {"a\r\nb", 1252, 3},
        {"\r\nb", 1252, 2},
        {"abc\r\n", 1252, 1},  // the only line end closes the part: no line starts within it
        {"\x82\xa0\x82\xa2z", 932, 2},  // the byte before the part opens a double-byte character
        {"\x82\xa0\x82\xa2\nz", 932, 5},
        {"a\xb1\xb2", 932, 1},  // single-byte characters
        {"\xe3\x81\x82\xe3\x81\x84", 65001, 3},
    };
    for (const auto& c : cases) {
        if (!IsValidCodePage(c.codePage)) continue;
        EXPECT_EQ(logPartStart(c.bytes, c.codePage), c.start) << c.bytes << " in " << c.codePage;
    }
    ASSERT_TRUE(IsValidCodePage(932)) << "the double-byte cases need the Japanese code page";
}

TEST_F(LogFileTest, ALongLogShowsItsEndAndASaveKeepsWhatItDidNotShow) {
    const std::wstring log = dir_ + L"\\new.log";
    std::string head;
    for (int i = 0; i < 20; ++i) head.append("KID,http://old").append(std::to_string(i)).append(".example/,1.1.2026,10:00:00\r\n");
    constexpr char kNulLine[] = "KID,http://nul\0.example/,1.1.2026,10:00:00\r\n";
    head += std::string(kNulLine, sizeof kNulLine - 1);
    const std::string tail = "KID,http://c.example/,1.1.2026,11:00:00\r\nKID,http://d.example/,1.1.2026,11:00:01\r\n";
    writeFile(log, head + tail);

    // A part of 100 bytes shows the last two whole lines.
    LogFileView view;
    ASSERT_TRUE(view.load(log, 100));
    EXPECT_EQ(view.hiddenBytes(), head.size());
    EXPECT_EQ(view.text(), fromAnsi(tail));

    // Lines the helper appends while the viewer is open stay after the saved text.
    ASSERT_TRUE(AppendLogText(log, L"KID,http://e.example/,1.1.2026,11:00:02"));
    ASSERT_EQ(view.save(L"KID,http://c.example/,1.1.2026,11:00:00", false), LogFileView::SaveResult::Saved);
    const std::string appended = "KID,http://e.example/,1.1.2026,11:00:02\r\n";
    EXPECT_EQ(fileText(log), head + "KID,http://c.example/,1.1.2026,11:00:00\r\n" + appended);

    // Saved again: the part it wrote is the one it replaces.
    ASSERT_EQ(view.save(L"", false), LogFileView::SaveResult::Saved);
    EXPECT_EQ(fileText(log), head + appended);

    // Emptied meanwhile by another viewer, or rewritten: nothing is written.
    ASSERT_TRUE(view.load(log, 100));
    writeFile(log, "other\r\n");
    EXPECT_EQ(view.save(L"mine", false), LogFileView::SaveResult::Changed);
    EXPECT_EQ(fileText(log), "other\r\n");
    writeFile(log, head + appended);
    ASSERT_TRUE(view.load(log, 100));
    ASSERT_TRUE(DeleteFileW(log.c_str()));
    EXPECT_EQ(view.save(L"mine", false), LogFileView::SaveResult::Changed);
    EXPECT_EQ(GetFileAttributesW(log.c_str()), INVALID_FILE_ATTRIBUTES) << "a deleted log is not made again";

    // Cleared: the part not shown goes too, what came later stays.
    writeFile(log, head + tail);
    ASSERT_TRUE(view.load(log, 100));
    ASSERT_TRUE(AppendLogText(log, L"KID,http://e.example/,1.1.2026,11:00:02"));
    ASSERT_EQ(view.save(L"", true), LogFileView::SaveResult::Saved);
    EXPECT_EQ(fileText(log), appended);
    EXPECT_EQ(view.hiddenBytes(), 0u);
}

TEST_F(LogFileTest, AnEndWithoutALineBreakIsShownFromWhereItStarts) {
    // One line longer than the shown part: it is cut where the part starts, and saved whole.
    const std::wstring log = dir_ + L"\\new.log";
    const std::string line(300, 'x');
    writeFile(log, "A\r\n" + line);
    LogFileView view;
    ASSERT_TRUE(view.load(log, 100));
    EXPECT_EQ(view.hiddenBytes(), 3u + 200u);
    EXPECT_EQ(view.text(), std::wstring(100, L'x'));
    ASSERT_EQ(view.save(view.text(), false), LogFileView::SaveResult::Saved);
    EXPECT_EQ(fileText(log), "A\r\n" + line + "\r\n");

    // A part that starts right after a line end loses no line.
    writeFile(log, "0123456789\r\nabc\r\n");
    ASSERT_TRUE(view.load(log, 5));
    EXPECT_EQ(view.text(), L"abc\r\n");
}
