// Selecting another user: loading the user's hive, the missing-hive message, and the backup and
// restore privileges, which must be off again after every load.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "store/Privileges.h"
#include "store/UserContext.h"

using namespace gv;
namespace fs = std::filesystem;

namespace {

// SetUp builds both the hive's source keys and a fabricated profile list under this key. cleanUp
// deletes the whole tree.
constexpr wchar_t kFixture[] = L"Software\\GatevaneTestUsers\\Hive";
// Used as the profile-list key name on NT. It is also the name the hive is loaded under in
// HKEY_USERS, which cleanUp unloads.
constexpr wchar_t kSid[] = L"S-1-5-21-4242-4242-4242-1001";
constexpr wchar_t kUser[] = L"gvhiveuser";

struct Message {
    std::wstring text, caption;
    UINT type;
};

// Whether the process token has the privilege switched on now.
bool privilegeEnabled(const wchar_t* name) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    LUID luid{};
    LookupPrivilegeValueW(nullptr, name, &luid);
    DWORD size = 0;
    // The first call only fetches the needed size; the second fills the buffer. A failed token
    // open, or a privilege not in the list, gives false.
    GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
    std::vector<BYTE> buf(size);
    bool enabled = false;
    if (GetTokenInformation(token, TokenPrivileges, buf.data(), size, &size)) {
        auto* tp = reinterpret_cast<TOKEN_PRIVILEGES*>(buf.data());
        // LUIDs are compared part by part because the struct has no equality operator.
        for (DWORD i = 0; i < tp->PrivilegeCount; ++i)
            if (tp->Privileges[i].Luid.LowPart == luid.LowPart && tp->Privileges[i].Luid.HighPart == luid.HighPart)
                enabled = (tp->Privileges[i].Attributes & SE_PRIVILEGE_ENABLED) != 0;
    }
    CloseHandle(token);
    return enabled;
}

class UserHive : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = userPlatform();
        dir_ = fs::temp_directory_path() / L"GatevaneTestUsers-Hive";
        // Runs before anything is created, removing leftovers of an aborted earlier run, including
        // a hive still loaded.
        cleanUp();
        fs::create_directories(dir_ / kUser);

        // The hive: a throwaway key saved with RegSaveKey, which wants the backup privilege.
        HKEY src = nullptr;
        // Written under Source\Software\Probe so that, once Source is saved and loaded as a hive,
        // Software\Probe inside it holds Marker.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kFixture) + L"\\Source\\Software\\Probe").c_str(), 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &src, nullptr),
                  ERROR_SUCCESS);
        const wchar_t value[] = L"from the hive";
        RegSetValueExW(src, L"Marker", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof(value));
        RegCloseKey(src);
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kFixture) + L"\\Source").c_str(), 0, KEY_ALL_ACCESS, &src),
                  ERROR_SUCCESS);
        // RegSaveKey needs SeBackupPrivilege. Switching it off right away means each test starts
        // with both privileges off, which several tests check afterwards.
        setProcessPrivilege(L"SeBackupPrivilege", true);
        LONG saved = RegSaveKeyW(src, hivePath().c_str(), nullptr);
        setProcessPrivilege(L"SeBackupPrivilege", false);
        RegCloseKey(src);
        ASSERT_EQ(saved, ERROR_SUCCESS);

        // A fabricated profile-list entry that points at the hive's folder.
        HKEY prof = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kFixture) + L"\\ProfileList\\" + kSid).c_str(), 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &prof, nullptr),
                  ERROR_SUCCESS);
        std::wstring folder = (dir_ / kUser).wstring();
        // REG_EXPAND_SZ is used, and the size counts the terminating NUL. The folder is the one
        // BuildUserInfos must report with ntuser.dat appended.
        RegSetValueExW(prof, L"ProfileImagePath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(prof);

        // The hooks point the profile lookup at the fixture and record message boxes instead of
        // showing them. setPrivilege still switches for real, so the token state can be checked
        // afterwards.
        UserPlatform& p = userPlatform();
        p.isNT = true;
        p.profileRoot = HKEY_CURRENT_USER;
        p.ntProfileList = std::wstring(kFixture) + L"\\ProfileList";
        p.messageBox = [this](const std::wstring& text, const std::wstring& caption, UINT type) {
            messages_.push_back({text, caption, type});
        };
        // The real switch, recorded.
        p.setPrivilege = [this](const wchar_t* name, bool enable) {
            switches_.push_back(std::wstring(enable ? L"on " : L"off ") + name);
            return setProcessPrivilege(name, enable);
        };
        CurrentUser = L"ADMIN";
        SelectedUser = CurrentUser;
        BuildUserInfos();
        // With one fabricated profile the list holds two entries, and the fabricated user comes
        // first.
        ASSERT_EQ(UserInfos.size(), 2u);
        ASSERT_EQ(UserInfos[0], (TUserInfo{kUser, kSid, hivePath()}));
    }
    void TearDown() override {
        // The saved platform hooks are restored first, so later tests use the real platform again.
        // Reg is closed because OpenUserKey may have left a key open.
        userPlatform() = saved_;
        Reg.closeKey();
        UserInfos.clear();
        CurrentUser.clear();
        SelectedUser.clear();
        cleanUp();
    }
    void cleanUp() {
        // Unloading needs SeRestorePrivilege. The unload's result is ignored because it fails
        // whenever no test left the hive loaded.
        setProcessPrivilege(L"SeRestorePrivilege", true);
        RegUnLoadKeyW(HKEY_USERS, kSid);
        setProcessPrivilege(L"SeRestorePrivilege", false);
        deleteKeyTree(HKEY_CURRENT_USER, kFixture);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::wstring hivePath() const { return (dir_ / kUser / L"ntuser.dat").wstring(); }

    // The expected switching around a load: restore, then backup, switched on; then both switched
    // off in the same order.
    const std::vector<std::wstring> kOnOff = {L"on SeRestorePrivilege", L"on SeBackupPrivilege",
                                              L"off SeRestorePrivilege", L"off SeBackupPrivilege"};
    UserPlatform saved_;
    fs::path dir_;
    std::vector<Message> messages_;
    std::vector<std::wstring> switches_;
};

}  // namespace

TEST_F(UserHive, SelectingLoadsTheHiveAndItsSettingsAreReached) {
    // The name matches case-insensitively, yet SelectedUser keeps the spelling the caller gave.
    ASSERT_TRUE(SelectUser(L"GVHIVEUSER"));
    EXPECT_EQ(SelectedUser, L"GVHIVEUSER");
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(switches_, kOnOff);
    EXPECT_FALSE(privilegeEnabled(L"SeRestorePrivilege"));
    EXPECT_FALSE(privilegeEnabled(L"SeBackupPrivilege"));

    // The open key sits under HKEY_USERS in the loaded hive, where the Marker saved in SetUp is
    // found.
    ASSERT_TRUE(OpenUserKey(L"Software\\Probe"));
    EXPECT_EQ(Reg.rootKey(), HKEY_USERS);
    EXPECT_EQ(Reg.tryReadString(L"Marker"), L"from the hive");

    // The hive is loaded now: the second load fails, yet the user is reachable and nothing is shown.
    SelectedUser = CurrentUser;
    switches_.clear();
    // The hive is already loaded, so the second load fails. SelectUser still returns true and
    // repeats the same on/off sequence.
    EXPECT_TRUE(SelectUser(kUser));
    EXPECT_EQ(SelectedUser, kUser);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(switches_, kOnOff);
}

TEST_F(UserHive, TheCurrentUserAndTheDefaultProfileNeedNoLoad) {
    // This hook fails the test if it is called. It proves that neither the current user, matched
    // case-insensitively here, nor .Default triggers a load or any privilege switch.
    userPlatform().loadHive = [](HKEY, const std::wstring&, const std::wstring&) -> LONG {
        ADD_FAILURE() << "nothing is loaded";
        return ERROR_SUCCESS;
    };
    for (const wchar_t* name : {L"admin", L".Default"}) {
        SelectedUser = kUser;
        EXPECT_TRUE(SelectUser(name));
        EXPECT_EQ(SelectedUser, name);
    }
    EXPECT_TRUE(switches_.empty());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(UserHive, MissingHiveFileIsReportedAndTheSelectionStays) {
    // Without the hive file, selection fails before any privilege is touched, for a listed name
    // and an unknown one alike.
    fs::remove(hivePath());
    // A name the list does not hold has no hive file either.
    for (const wchar_t* name : {L"gvhiveuser", L"Nobody"}) {
        messages_.clear();
        EXPECT_FALSE(SelectUser(name));
        EXPECT_EQ(SelectedUser, L"ADMIN");
        ASSERT_EQ(messages_.size(), 1u);
        // The message quotes the name exactly as the caller spelled it.
        EXPECT_EQ(messages_[0].text, L"The data file for user \"" + std::wstring(name) + L"\" have not been found !");
        EXPECT_EQ(messages_[0].caption, L"Error");
        EXPECT_EQ(messages_[0].type, static_cast<UINT>(MB_OK | MB_SETFOREGROUND));  // no icon, no owner
    }
    EXPECT_TRUE(switches_.empty());
}

TEST_F(UserHive, PrivilegesAreSwitchedOffOnEveryPath) {
    struct Path {
        const char* name;
        std::function<LONG(HKEY, const std::wstring&, const std::wstring&)> load;
    };
    // One load returns an error code and the other throws. The throw must not escape SelectUser:
    // it returns false, and both privileges end up off either way.
    const Path paths[] = {
        {"load refused", [](HKEY, const std::wstring&, const std::wstring&) -> LONG { return ERROR_PRIVILEGE_NOT_HELD; }},
        {"load throws",
         [](HKEY, const std::wstring&, const std::wstring&) -> LONG { throw std::runtime_error("load failed"); }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        switches_.clear();
        userPlatform().loadHive = path.load;
        EXPECT_FALSE(SelectUser(kUser));
        EXPECT_EQ(SelectedUser, L"ADMIN");
        EXPECT_EQ(switches_, kOnOff);
        EXPECT_FALSE(privilegeEnabled(L"SeRestorePrivilege"));
        EXPECT_FALSE(privilegeEnabled(L"SeBackupPrivilege"));
    }
    // Switching on may throw too: whatever was asked is switched off again.
    switches_.clear();
    // This hook switches nothing real. When switching backup on throws after restore is already
    // on, both are still switched off, including backup, whose switch-on failed.
    userPlatform().setPrivilege = [this](const wchar_t* name, bool enable) {
        switches_.push_back(std::wstring(enable ? L"on " : L"off ") + name);
        if (enable && std::wstring(name) == L"SeBackupPrivilege") throw std::runtime_error("no token");
        return true;
    };
    EXPECT_FALSE(SelectUser(kUser));
    EXPECT_EQ(switches_, kOnOff);
    // A failed privilege switch shows no message.
    EXPECT_TRUE(messages_.empty());
}

// On 9x the profile-list key is named after the user rather than a SID, the path is REG_SZ, and
// the hive file is User.dat.
TEST_F(UserHive, Win9xLoadsUnderTheNameAsGivenWithoutPrivileges) {
    // The 9x list: the profile name is the key name, the hive is User.dat.
    fs::rename(hivePath(), dir_ / kUser / L"User.dat");
    userPlatform().isNT = false;
    userPlatform().profileList9x = userPlatform().ntProfileList;
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(kFixture) + L"\\ProfileList\\" + kSid).c_str()), ERROR_SUCCESS);
    HKEY prof = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kFixture) + L"\\ProfileList\\" + kUser).c_str(), 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &prof, nullptr),
              ERROR_SUCCESS);
    std::wstring folder = (dir_ / kUser).wstring();
    RegSetValueExW(prof, L"ProfileImagePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(prof);
    BuildUserInfos();
    // On 9x, the second field of TUserInfo holds the profile key name, which here is the user
    // name.
    ASSERT_EQ(UserInfos[0], (TUserInfo{kUser, kUser, folder + L"\\User.dat"}));

    std::wstring loadedKey;
    userPlatform().loadHive = [&](HKEY root, const std::wstring& key, const std::wstring& file) -> LONG {
        loadedKey = key;
        EXPECT_EQ(root, HKEY_USERS);
        EXPECT_EQ(file, folder + L"\\User.dat");
        // The load is refused and no key with that name exists under HKEY_USERS, so the selection
        // fails. The 9x path switches no privileges and shows no message.
        return ERROR_ACCESS_DENIED;  // and the key is not there: not reachable
    };
    EXPECT_FALSE(SelectUser(L"GVHiveUser"));
    // The hive is loaded under the name as the caller spelled it, not as the profile list stores
    // it.
    EXPECT_EQ(loadedKey, L"GVHiveUser");
    EXPECT_TRUE(switches_.empty());
    EXPECT_TRUE(messages_.empty());
}
