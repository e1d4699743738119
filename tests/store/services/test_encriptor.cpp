// The settings file: on-disk forms (known answer, round trips, damaged input), the write/changed/
// update rules, the readers, file creation and the replace-on-save.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <random>

#include "store/services/Encriptor.h"
#include "tests/TestFiles.h"

using namespace gv;

namespace {

// A private folder under the temp directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        path_ = std::wstring(base) + L"gvenc" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(GetTickCount64());
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempDir() {
        for (const auto& f : files()) {
            SetFileAttributesW((path_ + L"\\" + f).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((path_ + L"\\" + f).c_str());
        }
        RemoveDirectoryW(path_.c_str());
    }
    std::wstring file(const wchar_t* name) const { return path_ + L"\\" + name; }
    std::vector<std::wstring> files() const {
        std::vector<std::wstring> out;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((path_ + L"\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return out;
        do {
            if (wcscmp(fd.cFileName, L".") != 0 && wcscmp(fd.cFileName, L"..") != 0) out.push_back(fd.cFileName);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        return out;
    }

private:
    std::wstring path_;
};

using gv::test::fileText;
using gv::test::writeFile;

const std::string kMarkerLine = std::string(TEncriptor::kFileMarker) + "=" + TEncriptor::kFileMarker + "\r\n";

// "SkinName=Blue" and "Enableskins=1", scrambled: 30 characters of text give 120 file characters,
// one full line and one of 40; the second line starts with the shift counter at 80 mod 7 = 3.
const std::string kFixture =
    "E2;6I9K4F6H6J:9FG5=JK4:3H8J<E5;8=JK6F4<6J:E6G6=:K4:7H:J<E7G6I7?5F6<IJ:92G7=7K4F7\r\n"
    "H8>;E4;6I9K4F6H6J:9FG6=8?EF8<I>7E7G9I;K3\r\n";

}  // namespace

TEST(Encriptor, KnownAnswerFixture) {
    TempDir dir;
    const auto path = dir.file(L"gatevane.dat");
    {
        TEncriptor store(path, true);
        EXPECT_TRUE(store.List().empty()) << "a new scrambled file starts empty";
        EXPECT_EQ(fileText(path), kMarkerLine);
        store.WriteText(L"SkinName", L"Blue");
        store.WriteFlag(L"Enableskins", true);
        ASSERT_TRUE(store.UpdateFile(false));
    }
    EXPECT_EQ(fileText(path), kFixture);
    TEncriptor again(path, true);
    EXPECT_EQ(again.List(), (std::vector<std::wstring>{L"SkinName=Blue", L"Enableskins=1"}));
}

TEST(Encriptor, ScrambledFormShape) {
    EXPECT_EQ(TEncriptor::scramble(""), "");
    for (size_t n : {1u, 19u, 20u, 21u, 40u, 57u}) {
        const std::string file = TEncriptor::scramble(std::string(n, 'x'));
        auto lines = TEncriptor::splitLines(file);
        ASSERT_EQ(lines.size(), (4 * n + 79) / 80) << n;
        size_t total = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i + 1 < lines.size()) {
                EXPECT_EQ(lines[i].size(), 80u);
            }
            total += lines[i].size();
            for (char c : lines[i]) EXPECT_TRUE(c > ' ' && c < 0x7F) << n;
        }
        EXPECT_EQ(total, 4 * n);
        EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
    }
}

TEST(Encriptor, ScrambleRoundTripProperty) {
    std::mt19937 rng(42);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const size_t len = rng() % 400;
        for (size_t i = 0; i < len; ++i) text += static_cast<char>(1 + rng() % 255);
        ASSERT_EQ(TEncriptor::unscramble(TEncriptor::scramble(text)), text) << round;
    }
}

TEST(Encriptor, FileRoundTripOfRandomLists) {
    TempDir dir;
    const auto path = dir.file(L"r.dat");
    std::mt19937 rng(3);
    // Latin-1 letters survive the file's 8-bit code page; '=' and blanks inside values are kept.
    const std::wstring alphabet = L"abcXYZ09 =_.\\:\u00e9\u00fc\u00df\u00c0\u00ff\u00a3\t";
    for (int round = 0; round < 25; ++round) {
        std::vector<std::wstring> lines;
        const size_t count = rng() % 12;
        for (size_t i = 0; i < count; ++i) {
            std::wstring value;
            const size_t len = (i == 0 && round % 5 == 0) ? 500 : rng() % 30;  // some long lines
            for (size_t k = 0; k < len; ++k) value += alphabet[rng() % alphabet.size()];
            lines.push_back(L"Key" + std::to_wstring(i) + L"=" + value);
        }
        DeleteFileW(path.c_str());
        {
            TEncriptor store(path, true);
            for (const auto& l : lines) {
                const auto eq = l.find(L'=');
                store.WriteText(l.substr(0, eq), l.substr(eq + 1));
            }
            ASSERT_TRUE(store.UpdateFile(true));
        }
        // A value written empty for a new name stays as "name=": compare with what was written.
        TEncriptor loaded(path, true);
        ASSERT_EQ(loaded.List(), lines) << round;
    }
}

TEST(Encriptor, PlainFormAndNewFiles) {
    TempDir dir;
    const auto path = dir.file(L"plain.dat");
    {
        TEncriptor store(path, false);
        EXPECT_EQ(fileText(path), kMarkerLine);
        EXPECT_EQ(store.List(), (std::vector<std::wstring>{std::wstring(L"GatevaneSettings=GatevaneSettings")}));
        EXPECT_FALSE(store.Changed());
        EXPECT_EQ(store.loadError(), 0u) << "a missing file is made, not one that could not be read";
        store.WriteText(L"A", L"x=y");
        EXPECT_TRUE(store.UpdateFile(false));
    }
    EXPECT_EQ(fileText(path), kMarkerLine + "A=x=y\r\n");
    EXPECT_EQ(TEncriptor(path, false).ReadText(L"a", L""), L"x=y");

    // Lines split at CR LF, CR or LF; the text ends at a NUL.
    writeFile(path, std::string("a=1\rb=2\nc=3\r\n\r\nd=4\0e=5", 22));
    EXPECT_EQ(TEncriptor(path, false).List(), (std::vector<std::wstring>{L"a=1", L"b=2", L"c=3", L"", L"d=4"}));

    // A file that cannot be created reports its error and leaves an empty store.
    TEncriptor nowhere(dir.file(L"missing\\sub\\x.dat"), true);
    EXPECT_TRUE(nowhere.List().empty());
    EXPECT_NE(nowhere.lastError(), 0u);
    EXPECT_EQ(nowhere.loadError(), 0u) << "no file is there, so none holds a password";
}

TEST(Encriptor, WriteChangedUpdateTable) {
    TempDir dir;
    const auto path = dir.file(L"w.dat");
    TEncriptor store(path, true);
    struct Step {
        const wchar_t* name;
        const wchar_t* value;
        bool changed;
        std::vector<std::wstring> list;
    } steps[] = {
        {L"AdminPass", L"", true, {L"AdminPass="}},  // absent + empty: the line is still added
        {L"AdminPass", L"", false, {L"AdminPass="}},
        {L"ADMINPASS", L"h1", true, {L"ADMINPASS=h1"}},  // the name as spelled by this call
        {L"adminpass", L"h1", false, {L"ADMINPASS=h1"}},  // same value: nothing happens
        {L"AdminPass", L"H1", true, {L"AdminPass=H1"}},   // values compare case-sensitively
        {L"skinname", L"X", true, {L"AdminPass=H1", L"skinname=X"}},
        {L"AdminPass", L"", true, {L"skinname=X"}},       // empty value removes the line
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(store.UpdateFile(true));
        EXPECT_FALSE(store.Changed());
        store.WriteText(s.name, s.value);
        EXPECT_EQ(store.Changed(), s.changed) << s.name << "=" << s.value;
        EXPECT_EQ(store.List(), s.list) << s.name << "=" << s.value;
    }
    EXPECT_EQ(store.ReadText(L"SkinName", L""), L"X");
    EXPECT_EQ(store.ReadText(L"AdminPass", L""), L"");

    // Nothing due: force false leaves the file alone, force true always rewrites it.
    ASSERT_TRUE(store.UpdateFile(true));
    writeFile(path, "edited elsewhere");
    store.WriteText(L"SkinName", L"X");
    EXPECT_FALSE(store.UpdateFile(false));
    EXPECT_EQ(fileText(path), "edited elsewhere");
    EXPECT_TRUE(store.UpdateFile(true));
    EXPECT_EQ(TEncriptor(path, true).List(), (std::vector<std::wstring>{L"skinname=X"}));

    // Numbers and flags are decimal text and "1"/"0".
    store.WriteNumber(L"UrlCol", -250);
    store.WriteFlag(L"Enableskins", false);
    EXPECT_EQ(store.List().back(), L"Enableskins=0");
    EXPECT_EQ(store.ReadText(L"urlcol", L""), L"-250");

    // Two lines of one name: reads and writes use the first.
    writeFile(path, "k=1\r\nK=2\r\n");
    TEncriptor dup(path, false);
    EXPECT_EQ(dup.ReadText(L"k", L""), L"1");
    dup.WriteText(L"K", L"3");
    EXPECT_EQ(dup.List(), (std::vector<std::wstring>{L"K=3", L"K=2"}));
}

TEST(Encriptor, Readers) {
    TempDir dir;
    const auto path = dir.file(L"read.dat");
    writeFile(path,
              "Enableskins=1\r\n"  // a flag on the first line
              "NoEquals\r\n"
              "=orphan\r\n"
              "Text=  two words \t \r\n"
              "Num= 120 \r\n"
              "Neg=-7\r\n"
              "Blank=   \r\n"
              "Empty=\r\n"
              "Bad=12a\r\n"
              "Big=2147483648\r\n"
              "Min=-2147483648\r\n"
              "F0=0\r\nFtrue=true\r\nFyes=yes\r\nF1sp= 1 \r\n");
    TEncriptor s(path, false);
    EXPECT_TRUE(s.ReadFlag(L"enableskins", false));
    EXPECT_EQ(s.ReadText(L"NoEquals", L"d"), L"d");
    EXPECT_EQ(s.ReadText(L"", L"d"), L"orphan");
    EXPECT_EQ(s.ReadText(L"Text", L""), L"two words \t");  // spaces only are trimmed
    EXPECT_EQ(s.ReadText(L"Missing", L"  dflt "), L"  dflt ");

    struct NumberCase {
        const wchar_t* name;
        int expected;
    } numbers[] = {{L"Num", 120}, {L"Neg", -7}, {L"Blank", 55}, {L"Empty", 55}, {L"Missing", 55}, {L"Min", INT_MIN}};
    for (const auto& c : numbers) EXPECT_EQ(s.ReadNumber(c.name, 55), c.expected) << c.name;
    for (const wchar_t* bad : {L"Bad", L"Big", L"Text"}) {
        try {
            s.ReadNumber(bad, 55);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const ConvertError& e) {
            EXPECT_NE(std::string(e.what()).find('\''), std::string::npos) << e.what();
        }
    }

    struct FlagCase {
        const wchar_t* name;
        bool def, expected;
    } flags[] = {{L"F0", true, false},    {L"Ftrue", true, false}, {L"Fyes", true, false}, {L"Empty", true, false},
                 {L"F1sp", false, true},  {L"Missing", true, true}, {L"Missing", false, false}};
    for (const auto& c : flags) EXPECT_EQ(s.ReadFlag(c.name, c.def), c.expected) << c.name;

    EXPECT_EQ(s.ReadNumber(settings::kUrlCol, settings::kDefaultUrlCol), 200);
    EXPECT_FALSE(s.Changed());
}

TEST(Encriptor, DamagedScrambledFileStillLoads) {
    TempDir dir;
    const auto path = dir.file(L"d.dat");

    // Line breaks anywhere and empty lines do not matter.
    std::string flat = kFixture;
    flat.erase(std::remove(flat.begin(), flat.end(), '\r'), flat.end());
    flat.erase(std::remove(flat.begin(), flat.end(), '\n'), flat.end());
    std::string rewrapped = "\r\n\r\n";
    for (size_t i = 0; i < flat.size(); i += 7) rewrapped += flat.substr(i, 7) + (i % 2 ? "\n" : "\r\n\r\n");
    writeFile(path, rewrapped);
    EXPECT_EQ(TEncriptor(path, true).List(), (std::vector<std::wstring>{L"SkinName=Blue", L"Enableskins=1"}));

    // A non-hex pair in the outer layer turns into a character of code 0xA7 XOR ... and the rest
    // still decodes; cut-off and garbage files load whatever they yield, without error.
    std::string damaged = kFixture;
    damaged[4] = 'z';
    damaged[5] = 'z';
    writeFile(path, damaged);
    TEncriptor d(path, true);
    ASSERT_EQ(d.List().size(), 2u);
    EXPECT_EQ(d.List()[1], L"Enableskins=1");
    EXPECT_EQ(d.List()[0].substr(2), L"inName=Blue");
    for (const std::string& junk : {kFixture.substr(0, 37), std::string("hello world\r\n=\r\n"), std::string("\x01\xff", 2)}) {
        writeFile(path, junk);
        TEncriptor j(path, true);
        EXPECT_FALSE(j.Changed());
    }
}

TEST(Encriptor, SaveReplacesTheFileWhole) {
    TempDir dir;
    const auto path = dir.file(L"gatevane.dat");
    TEncriptor store(path, true);
    store.WriteText(L"AdminPass", L"v1$1$00$00");
    ASSERT_TRUE(store.UpdateFile(true));
    EXPECT_EQ(dir.files(), (std::vector<std::wstring>{L"gatevane.dat"})) << "no temporary file left behind";
    const std::string saved = fileText(path);

    // A target that cannot be replaced (held open by another program without delete sharing):
    // the save fails, says so, keeps Changed and leaves the old file as it was.
    {
        HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        store.WriteText(L"SkinName", L"Green");
        EXPECT_FALSE(store.UpdateFile(true));
        CloseHandle(holder);
    }
    EXPECT_TRUE(store.Changed());
    EXPECT_NE(store.lastError(), 0u);
    EXPECT_EQ(fileText(path), saved);
    EXPECT_EQ(dir.files(), (std::vector<std::wstring>{L"gatevane.dat"}));
    EXPECT_TRUE(store.UpdateFile(false));
    EXPECT_EQ(TEncriptor(path, true).ReadText(L"skinname", L""), L"Green");

    // A file that is there but locked while the store is created: the store starts empty, and
    // saving that empty list would drop the stored password, so the file is never saved over.
    const std::string before = fileText(path);
    HANDLE exclusive = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    TEncriptor blind(path, true);
    CloseHandle(exclusive);
    EXPECT_TRUE(blind.List().empty());
    EXPECT_EQ(blind.loadError(), static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    blind.WriteText(L"LastvisitedCol", L"120");
    EXPECT_FALSE(blind.UpdateFile(true));
    EXPECT_TRUE(blind.Changed());
    EXPECT_EQ(blind.lastError(), static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(fileText(path), before);
    EXPECT_EQ(TEncriptor(path, true).ReadText(L"AdminPass", L""), L"v1$1$00$00");
}

// A file far larger than the list ever makes it (something else under that name, or damage) is
// one that cannot be read: nothing is loaded from it and it is never saved over.
TEST(Encriptor, AFileOverTheLimitIsNotReadAndNotSavedOver) {
    TempDir dir;
    const auto path = dir.file(L"gatevane.dat");
    const std::string huge(static_cast<size_t>(TEncriptor::kFileLimit) + 1, 'A');
    writeFile(path, huge);
    TEncriptor store(path, true);
    EXPECT_TRUE(store.List().empty());
    EXPECT_EQ(store.lastError(), static_cast<unsigned long>(ERROR_FILE_TOO_LARGE));
    EXPECT_EQ(store.loadError(), static_cast<unsigned long>(ERROR_FILE_TOO_LARGE));
    store.WriteText(L"AdminPass", L"v1$1$00$00");
    EXPECT_FALSE(store.UpdateFile(true));
    EXPECT_TRUE(fileText(path) == huge);
}

// The file holds the administrator password: an administrator may have protected it (an access
// list of its own, hidden). A save replaces its content and keeps that protection.
TEST(Encriptor, SaveKeepsTheProtectionOfTheFile) {
    TempDir dir;
    const auto path = dir.file(L"gatevane.dat");
    TEncriptor store(path, true);
    const gv::test::FileProtection inherited = gv::test::fileProtection(path);
    const gv::test::FileProtection protection = gv::test::protectFile(path);
    ASSERT_NE(protection.dacl, inherited.dacl) << "no access list of the file's own can be seen here";
    store.WriteText(L"AdminPass", L"v1$1$00$00");
    ASSERT_TRUE(store.UpdateFile(true));
    EXPECT_EQ(gv::test::fileProtection(path), protection);
    EXPECT_EQ(TEncriptor(path, true).ReadText(L"AdminPass", L""), L"v1$1$00$00");
    EXPECT_EQ(dir.files(), (std::vector<std::wstring>{L"gatevane.dat"}));
}

// A value written and saved together leaves no trace when the save fails: the list and Changed
// are as they were (an earlier unsaved write included), and a later save writes the old value.
TEST(Encriptor, WriteTextAndSaveTakesBackARefusedValue) {
    TempDir dir;
    const auto path = dir.file(L"gatevane.dat");
    TEncriptor store(path, true);
    ASSERT_TRUE(store.WriteTextAndSave(L"AdminPass", L"old"));
    EXPECT_FALSE(store.Changed());
    store.WriteText(L"SkinName", L"Green");
    const std::vector<std::wstring> before = store.List();
    {
        HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(store.WriteTextAndSave(L"AdminPass", L"new"));
        EXPECT_FALSE(store.WriteTextAndSave(L"Enableskins", L"0")) << "an entry that was not there goes again";
        CloseHandle(holder);
    }
    EXPECT_EQ(store.List(), before);
    EXPECT_TRUE(store.Changed()) << "the earlier write is still to be saved";
    ASSERT_TRUE(store.UpdateFile(false));
    const TEncriptor reread(path, true);
    EXPECT_EQ(reread.ReadText(L"AdminPass", L""), L"old");
    EXPECT_EQ(reread.ReadText(L"SkinName", L""), L"Green");
    EXPECT_EQ(reread.ReadText(L"Enableskins", L"absent"), L"absent");
}
