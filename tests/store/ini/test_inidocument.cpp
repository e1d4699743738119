// The in-memory INI file against the system's own private-profile functions: for each tricky
// file, every lookup, every key list and every write must come out as GetPrivateProfileStringA
// and WritePrivateProfileStringA give them. Plus the whole-file reader and the replacing writer.
#include <gtest/gtest.h>
#include <windows.h>

#include <new>
#include <thread>

#include "base/Strings.h"
#include "base/Unique.h"
#include "store/ini/IniDocument.h"
#include "tests/TestFiles.h"

using namespace gv;

namespace {
// Memory that runs out on demand, on this thread only: after `allocationsLeft` more allocations,
// each one fails (-1: never).
thread_local long allocationsLeft = -1;
thread_local long allocationsRefused = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (allocationsLeft == 0) {
        ++allocationsRefused;
        throw std::bad_alloc();
    }
    if (allocationsLeft > 0) --allocationsLeft;
    if (void* p = HeapAlloc(GetProcessHeap(), 0, size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

class IniDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test::scratchFolder(L"gv_inidoc_test_"); }
    void TearDown() override { test::removeScratchFolder(dir_); }
    // A file of its own for each use: the profile functions cache files by name and time.
    std::wstring fixture(const std::string& text) {
        const std::wstring path = dir_ + L"\\f" + std::to_wstring(++count_) + L".ini";
        test::writeFile(path, text);
        return path;
    }
    std::wstring dir_;
    int count_ = 0;
};

// The system's answers, through the 8-bit calls the program used to make.
constexpr char kMissing[] = "<missing>";

std::string profileString(const std::wstring& path, const std::string& section, const std::string& key) {
    char buf[kIniValueChars + 1];
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buf, sizeof buf, toAnsi(path).c_str());
    return std::string(buf, n);
}

std::vector<std::string> profileKeyNames(const std::wstring& path, const std::string& section) {
    std::string buf(1 << 20, '\0');
    const DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buf.data(), static_cast<DWORD>(buf.size()),
                                             toAnsi(path).c_str());
    std::vector<std::string> names;
    for (size_t pos = 0; pos < n;) {
        const size_t end = buf.find('\0', pos);
        names.push_back(buf.substr(pos, end - pos));
        pos = end + 1;
    }
    return names;
}

std::string show(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Files that take the parser through its corners.
const std::vector<std::string>& trickyFiles() {
    static const std::vector<std::string> files = [] {
        const std::string quotedFill(2046, 'q');
        std::vector<std::string> f = {
            "[S]\r\nk=v\r\n",
            "[S]\r\nk=1\r\nK=2\r\n[s]\r\nk=3\r\nz=4\r\n[A]\r\nx=1\r\n",
            "  [ S ]  \r\n  k  =  v  \r\n[S]\r\nk=plain\r\n",
            "[S]\r\nk=\"v\"\r\nx='v'\r\ny=\"v'\r\nz=\"\r\n0=\"\"\r\n1='a''\r\n2=\" spaced \"\r\n3=\"\"\"\r\n",
            "[S]\r\n;c=1\r\n#c=2\r\norphan\r\nk\r\nk=after\r\nx = a=b \r\n=v\r\n = w\r\n",
            "[S\r\nk=1\r\n[S]x]\r\nk=2\r\n[a]b]c\r\nk=3\r\n[S]tail\r\nk=4\r\n",
            "[S]\nk=lf\n[A]\rx=cr\r[B]\r\r\ny=crcr\n\r\nz=lfcr",
            "[S]\r\n \r\n=v\r\n\t\r\n=w\r\nk=1\r\n   \r\n   \r\n[A]\r\n\r\n=a\r\n",
            "top=1\r\n;comment\r\n[S]\r\nk=1\r\n[]\r\nk=empty\r\n[]\r\nk=second\r\n",
            std::string("[S]\r\nk\0x=1\r\nx=a\0b\r\n[A\0B]\r\nz=1\r\n0=\0v", 35) + "\r\n",
            "[S]\r\n\x1Ak=sub\x1A\r\n\vy=vt\f\r\n\xA0z=nbsp\xA0\r\n\x1Cw=fs\x1F\r\n",
            // U+0085, U+1680, U+2000, U+2028, U+3000 and U+FEFF before the keys, U+00A0 after.
            "\xEF\xBB\xBF[S]\r\n\xC2\x85k=1\xC2\xA0\r\n\xE1\x9A\x80x=2\r\n\xE2\x80\x80y=3\r\n\xE2\x80\xA8z=4\r\n"
            "\xE3\x80\x80w=5\r\n\xEF\xBB\xBF" "0=6\r\n",
            "[S]\r\nk=\"" + quotedFill + "\"\r\nx=\"" + quotedFill + "q\"\r\ny=\"" + quotedFill + "qq\"\r\nz=\"" +
                quotedFill + "qqq\"\r\n0=" + std::string(3000, 'v') + "\r\n",
            "\xEF\xBB\xBF[S]\r\nk=caf\xC3\xA9\r\n\xC2\xA0x=1\r\n",
            std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0", 20),
            // Whole characters only: Wine reads a dangling odd byte of a UTF-16 file differently from
            // one run to the next.
            std::string("\xFE\xFF\0[\0S\0]\0\r\0\n\0k\0=\0\xE9", 18),
            "",
            "\r\n",
            "[S]",
            "[S]\r\n0=a\r\n 1 = b \r\n01=c\r\n+2=d\r\n2\r\n2=late\r\n3=x\r\n0=dup\r\n",
            "[\xC9t\xE9]\r\nk=accent\r\n[x=1]\r\ny=in x=1\r\n[S]\r\nk='\r\nx=\"\r\n",
        };
        std::string binary;
        for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37);
        f.push_back(binary);
        return f;
    }();
    return files;
}

const char* const kSections[] = {"S", "s", " S ", "S ", "", "A", "a", "B", "S]x", "a]b", "a]b]c", "[S", "X", "x=1", "\xE9T\xC9"};
const char* const kKeys[] = {"k", "K", " k ", "", "0", "1", "2", "3", "x", "y", "z", "w", ";c", "#c", "orphan", "[S"};

}  // namespace

TEST_F(IniDocumentTest, LookupsAndKeyListsAreThoseOfTheProfileFunctions) {
    for (size_t f = 0; f < trickyFiles().size(); ++f) {
        const std::string& text = trickyFiles()[f];
        const std::wstring path = fixture(text);
        const IniDocument doc = IniDocument::parse(text);
        for (const char* section : kSections) {
            const std::wstring wsection = fromAnsi(section);
            const std::vector<std::string> expectedNames = profileKeyNames(path, section);
            std::vector<std::string> names;
            for (const auto& n : doc.keyNames(wsection)) names.push_back(toAnsi(n));
            EXPECT_EQ(names, expectedNames) << "file " << f << " [" << section << "]";
            for (const char* key : kKeys) {
                const std::optional<std::wstring> value = doc.tryReadString(wsection, fromAnsi(key));
                EXPECT_EQ(value ? toAnsi(*value) : kMissing, profileString(path, section, key))
                    << "file " << f << " [" << section << "] " << key << " in " << show(text.substr(0, 200));
            }
            // The numbered list is the key count, then one read per number.
            std::vector<std::wstring> oneByOne;
            for (size_t i = 0; i < expectedNames.size(); ++i)
                oneByOne.push_back(fromAnsi(profileString(path, section, std::to_string(i))));
            for (auto& v : oneByOne)
                if (v == fromAnsi(kMissing)) v.clear();
            EXPECT_EQ(doc.readNumberedList(wsection), oneByOne) << "file " << f << " [" << section << "]";
        }
    }
}

TEST_F(IniDocumentTest, WritesLeaveTheFileAsTheProfileFunctionsLeaveIt) {
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    const Write writes[] = {
        {"S", "k", "new"}, {"s", "K", "again"}, {"S", "fresh", "  lead and trail  "}, {"New", "a", "1"},
        {" T ", "k", "v"}, {"T", "k2", "w"},  {"S", " sp ", "x"},  {"", "top", "2"},
        {"A", "", "nameless"}, {"a]b", "k", "y"}, {"S", "0", "\"q\""},
    };
    for (size_t f = 0; f < trickyFiles().size(); ++f) {
        std::string current = trickyFiles()[f];
        for (const Write& w : writes) {
            // A new file for each write: the system keeps its own parse of a file it wrote. Every
            // write changes a value: the system leaves a file alone when nothing changes.
            const std::wstring path = fixture(current);
            IniDocument doc = IniDocument::parse(current);
            ASSERT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, toAnsi(path).c_str()));
            doc.writeString(fromAnsi(w.section), fromAnsi(w.key), fromAnsi(w.value));
            current = test::fileText(path);
            EXPECT_EQ(show(doc.bytes()), show(current))
                << "file " << f << " after [" << w.section << "] " << w.key << "=" << w.value;
        }
    }
}

TEST_F(IniDocumentTest, WriteSequencesIntoOneDocumentLeaveTheFileAsTheProfileFunctionsLeaveIt) {
    // The export makes many writes into one document, several into each new section: the system
    // gets the same writes into one file, one after the other.
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    // The first write of each changes the file (the system leaves a file alone when nothing
    // changes, and the document holds no file's original bytes).
    const std::vector<std::vector<Write>> sequences = {
        {{"Kids ", "Disallow", "q1"}, {"Kids ", "PassControl", "q2"}, {"Kids ", "Password", "abcd"}},
        {{"S", "k ", "q1"}, {"S", "k ", "q2"}, {"S", "k\t", "q3"}},
        {{"New ", "key ", "q1"}, {"new", "KEY", "q2"}, {" NEW\t", " Key ", "q3"}, {"New", "other", "q4"}},
        {{" T ", "a", "q1"}, {"t", "b", "q2"}, {"T  ", "a", "q3"}, {"T", " b", "q4"}},
        {{"", "top ", "q1"}, {" ", "top", "q2"}},
        // Trailing blanks of a value; a write that changes no value leaves the file alone.
        {{"V", "a", "x  "}, {"V", "a", "x  "}, {"V", "b", "y "}, {"v", "B", "y"}, {"V", "a", "z"}},
        {{"U ", "k ", "q1"}, {"u", "K", "q1"}, {"U", "other", "q2"}},
    };
    for (size_t f = 0; f < trickyFiles().size(); ++f) {
        for (size_t q = 0; q < sequences.size(); ++q) {
            const std::wstring path = fixture(trickyFiles()[f]);
            IniDocument doc = IniDocument::parse(trickyFiles()[f]);
            for (const Write& w : sequences[q]) {
                ASSERT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, toAnsi(path).c_str()));
                doc.writeString(fromAnsi(w.section), fromAnsi(w.key), fromAnsi(w.value));
                EXPECT_EQ(show(doc.bytes()), show(test::fileText(path)))
                    << "file " << f << ", sequence " << q << ", after [" << w.section << "] " << w.key << "=" << w.value;
            }
        }
    }
}

TEST_F(IniDocumentTest, AFileIsReadWholeOrFoundMissingOrUnusable) {
    const std::wstring path = fixture("[S]\r\nk=v\r\n");
    const IniFileRead read = readIniFile(path);
    ASSERT_EQ(read.state, IniFileState::Read);
    EXPECT_EQ(read.document.readString(L"S", L"k"), L"v");

    for (const std::wstring& name : {dir_ + L"\\missing.ini", dir_, std::wstring(), std::wstring(L"NUL"),
                                     dir_ + L"\\no such folder\\x.ini"})
        EXPECT_EQ(readIniFile(name).state, IniFileState::Missing) << toUtf8(name);

    {
        // Any program may hold the file open without sharing: there, but of no use.
        UniqueFile holder(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_EQ(readIniFile(path).state, IniFileState::Unusable);
    }
    {
        // A writer that lets others read does not stand in the way.
        UniqueFile writer(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(writer);
        EXPECT_EQ(readIniFile(path).state, IniFileState::Read);
    }

    const std::wstring big = fixture("");
    {
        UniqueFile file(CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(kIniFileLimit) + 1;
        ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get()));
    }
    EXPECT_EQ(readIniFile(big).state, IniFileState::Unusable);
}

TEST_F(IniDocumentTest, RunningOutOfMemoryWhileReadingMakesTheFileUnusableAndEndsNothing) {
    // The browser helper reads the file in a 32-bit browser process: memory may run out at any
    // allocation of the read, and none may end the process.
    const std::wstring path = fixture("[S]\r\nk=v\r\n");
    for (long n = 0;; ++n) {
        allocationsRefused = 0;
        allocationsLeft = n;
        const IniFileRead read = readIniFile(path);
        allocationsLeft = -1;
        if (allocationsRefused == 0) {
            EXPECT_EQ(read.state, IniFileState::Read);
            EXPECT_EQ(read.document.readString(L"S", L"k"), L"v");
            break;
        }
        EXPECT_EQ(read.state, IniFileState::Unusable) << "memory gone after " << n << " allocations";
        EXPECT_TRUE(read.document.keyNames(L"S").empty());
    }
}

TEST_F(IniDocumentTest, TheReplacingWriterLeavesTheOldFileOrTheNewOneWhole) {
    const std::wstring path = fixture("[Old]\r\nk=1\r\n");
    const IniDocument doc = IniDocument::parse("[New]\r\nk=2\r\n");

    // A reader without delete sharing (an older reader, a scanner) holds the move up for a moment.
    UniqueFile reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    std::thread release([&] {
        Sleep(300);
        reader.reset();
    });
    EXPECT_TRUE(replaceIniFile(path, doc));
    release.join();
    EXPECT_EQ(test::fileText(path), "[New]\r\nk=2\r\n");
    EXPECT_EQ(test::folderFiles(dir_).size(), 1u);

    const IniDocument other = IniDocument::parse("[Other]\r\n");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(replaceIniFile(path, other));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(replaceIniFile(dir_, other));
    EXPECT_FALSE(replaceIniFile(dir_ + L"\\no such folder\\x.ini", other));
    EXPECT_EQ(test::fileText(path), "[New]\r\nk=2\r\n");
    EXPECT_EQ(test::folderFiles(dir_).size(), 1u);
}
