// The file helpers: the replacing writer's handling of the target's access list, and the whole-file
// reader's limits.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Unique.h"
#include "tests/TestFiles.h"

using namespace gv;

namespace {

// Points this program's import of a system function at a stand-in while it lives. The code under
// test calls the system through the import table, so a refusal that only real shares and real
// access checks give (Wine enforces no access lists, and the tests run as root) can be had here.
class ImportPatch {
public:
    ImportPatch(const wchar_t* dll, const char* function, FARPROC standIn) {
        original_ = GetProcAddress(GetModuleHandleW(dll), function);
        auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (!original_ || !imports.VirtualAddress) return;
        for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d)
            for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk); slot->u1.Function; ++slot)
                if (slot->u1.Function == reinterpret_cast<ULONG_PTR>(original_)) {
                    set(slot, standIn);
                    slots_.push_back(slot);
                }
    }
    ~ImportPatch() {
        for (IMAGE_THUNK_DATA* slot : slots_) set(slot, original_);
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    bool active() const { return !slots_.empty(); }

private:
    static void set(IMAGE_THUNK_DATA* slot, FARPROC to) {
        DWORD was = 0;
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was);
        slot->u1.Function = reinterpret_cast<ULONG_PTR>(to);
        VirtualProtect(slot, sizeof *slot, was, &was);
    }
    FARPROC original_ = nullptr;
    std::vector<IMAGE_THUNK_DATA*> slots_;
};

// SetFileSecurityW as a share with "Change" rights answers it: read, write and delete are
// granted, a change of permissions is not.
int securityChanges = 0;
BOOL WINAPI refuseSecurityChange(LPCWSTR, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR) {
    ++securityChanges;
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test::scratchFolder(L"gv_files_"); }
    void TearDown() override { test::removeScratchFolder(dir_); }
    std::wstring dir_;
};

}  // namespace

// A file replaced in its folder: the copy inherited the same access list as the file, so nothing
// needs the right to change permissions, which a user on a share with "Change" rights lacks. A
// file with a list of its own still needs that right: the replacement then fails, leaving the
// file as it was and no copy behind (that the list is carried where the right is granted, the
// export and the program settings file tests show).
TEST_F(FilesTest, AReplacementNeedsNoRightToChangePermissionsWhenTheListsAgree) {
    const std::wstring plain = dir_ + L"\\plain.ini", own = dir_ + L"\\own.ini";
    test::writeFile(plain, "old\r\n");
    test::writeFile(own, "old\r\n");
    const test::FileProtection protection = test::protectFile(own);
    ImportPatch patch(L"advapi32.dll", "SetFileSecurityW", reinterpret_cast<FARPROC>(&refuseSecurityChange));
    ASSERT_TRUE(patch.active()) << "the test program imports SetFileSecurityW";

    securityChanges = 0;
    unsigned long error = 0;
    EXPECT_TRUE(replaceFileContent(plain, "new\r\n", &error)) << error;
    EXPECT_EQ(test::fileText(plain), "new\r\n");
    EXPECT_EQ(securityChanges, 0);

    EXPECT_FALSE(replaceFileContent(own, "new\r\n", &error));
    EXPECT_EQ(error, static_cast<unsigned long>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(test::fileText(own), "old\r\n");
    EXPECT_EQ(test::fileProtection(own), protection);
    EXPECT_EQ(securityChanges, 1);
    std::vector<std::wstring> files = test::folderFiles(dir_);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::wstring>{L"own.ini", L"plain.ini"})) << "no copy is left";
}

// A file larger than a string can hold (at 32 bits a little under 1 GiB) is one that cannot be
// read, like one over the caller's limit, not an exception.
TEST_F(FilesTest, AFileLargerThanAStringCanHoldIsNotRead) {
    const std::uint64_t most = std::string().max_size();
    if (most > (std::uint64_t{1} << 40)) GTEST_SKIP() << "no file this large is made at this pointer size";
    const std::wstring path = dir_ + L"\\huge.bin";
    {
        // Its size set without writing: the file system keeps it sparse.
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(most + 1);
        ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get()));
    }
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    for (const std::uint64_t limit : {UINT64_MAX, std::uint64_t{0x7FFFFFFF}}) {
        std::optional<std::string> read;
        SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
        EXPECT_NO_THROW(read = readToEnd(file.get(), limit)) << limit;
        EXPECT_FALSE(read) << limit;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE)) << limit;
    }
    // Over the caller's limit says the same.
    SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
    EXPECT_FALSE(readToEnd(file.get(), 1000));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
}
