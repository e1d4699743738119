// The machine's program key HKLM\Software\Gatevane as programs of both sizes see it. The 32-bit
// configuration program (and its 32-bit installer) write it into the 32-bit registry view; a
// 64-bit browser loads the 64-bit helper library, which must read the same values there, and the
// program's own writers must land there at every size. On 64-bit Windows (a win64 prefix) the two
// views are separate keys; on 32-bit Windows there is one view and these checks hold trivially.
// Runs in a throwaway prefix of its own (isolated_prefix.sh): it writes the real machine key,
// which the registry sandbox cannot stand in for (its roots have no separate views).
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "base/Unique.h"
#include "config/engine/SettingsEngine.h"
#include "helper/HelperState.h"
#include "helper/WaylockOP.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"
#include "store/services/PasswordScrambling.h"

namespace gv {
namespace {

constexpr bool k64BitProcess = sizeof(void*) == 8;
const std::wstring kMain = L"Software\\Microsoft\\Internet Explorer\\Main";

// A value of the machine key in one registry view (KEY_WOW64_32KEY or KEY_WOW64_64KEY).
std::optional<std::wstring> machineText(REGSAM view, const std::wstring& path, const wchar_t* name) {
    UniqueHKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t data[512] = {};
    DWORD type = 0, size = sizeof(data) - sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    return std::wstring(data);
}

// Writes a value as a 32-bit program does: into the 32-bit view, whatever this process's size.
void writeAs32BitProgram(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
    UniqueHKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                              nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

class MachineKeyView : public ::testing::Test {
protected:
    void SetUp() override {
        CurrentUser = GetCurrentUserName();
        SelectedUser = CurrentUser;
        UserInfos = {{CurrentUser, CurrentUser, L""}};
        writeAs32BitProgram(layout::kProgramKey, layout::kBlockPage, L"C:\\gv\\blocked.htm");
        writeAs32BitProgram(layout::kProgramKey, layout::kAppPath, L"C:\\gv\\gatevane.exe");
        writeAs32BitProgram(layout::kProgramKey, layout::kScrambleKeyValue, L"k3y!of-this-box");
        if (k64BitProcess) {
            ASSERT_FALSE(machineText(KEY_WOW64_64KEY, layout::kProgramKey, layout::kBlockPage))
                << "this 64-bit test needs a 64-bit prefix, whose two views are separate";
        }
    }
};

TEST_F(MachineKeyView, TheHelperReadsWhatA32BitProgramWrote) {
    helperState().replaceValues(THelperValues{});
    LoadHelperSettings();
    const THelperValues v = helperState().values();
    EXPECT_EQ(v.BlockPage, L"C:\\gv\\blocked.htm");
    EXPECT_EQ(v.AppPath, L"C:\\gv\\gatevane.exe");
    // Group passwords are scrambled with the machine's key by the program and unscrambled by the
    // helper: both must take the same one.
    EXPECT_EQ(passwordScrambleKey(), L"k3y!of-this-box");
}

TEST_F(MachineKeyView, TheProgramKeepsItsMachineValuesInThe32BitView) {
    const std::wstring backupKey = std::wstring(layout::kBackupKey) + L"\\" + SelectedUser;
    {
        UniqueHKey main;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kMain.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  main.put(), nullptr),
                  ERROR_SUCCESS);
        const std::wstring before = L"http://before.example/";
        ASSERT_EQ(RegSetValueExW(main.get(), L"Start Page", 0, REG_SZ, reinterpret_cast<const BYTE*>(before.c_str()),
                                 static_cast<DWORD>((before.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    OptionTree tree;
    LoadAll(tree);
    tree.nodeAt(kPagesNode)->dataAs<TPagesTabInfo>()->SetStartPage = L"http://policy.example/";
    Modified = true;
    ASSERT_TRUE(SaveAll(tree));
    Reg.closeKey();

    // The replaced start page is backed up where the 32-bit program keeps its backups.
    EXPECT_EQ(machineText(KEY_WOW64_32KEY, backupKey, L"Start Page").value_or(L"<absent>"), L"http://before.example/");
    if (k64BitProcess) {
        EXPECT_FALSE(machineText(KEY_WOW64_64KEY, backupKey, L"Start Page")) << "a backup in the 64-bit view";
    }
    // The blocked page of the machine key is copied into the user's Groups key.
    UniqueHKey groups;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, layout::kGroupsKey, 0, KEY_READ, groups.put()), ERROR_SUCCESS);
    wchar_t page[MAX_PATH] = {};
    DWORD size = sizeof(page) - sizeof(wchar_t);
    ASSERT_EQ(RegQueryValueExW(groups.get(), layout::kBlockPage, nullptr, nullptr, reinterpret_cast<BYTE*>(page), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(page, L"C:\\gv\\blocked.htm");

    // Reset restores the text from that backup.
    ResetAll();
    Reg.closeKey();
    UniqueHKey main;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kMain.c_str(), 0, KEY_READ, main.put()), ERROR_SUCCESS);
    wchar_t start[MAX_PATH] = {};
    size = sizeof(start) - sizeof(wchar_t);
    ASSERT_EQ(RegQueryValueExW(main.get(), L"Start Page", nullptr, nullptr, reinterpret_cast<BYTE*>(start), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(start, L"http://before.example/");
}

}  // namespace
}  // namespace gv
