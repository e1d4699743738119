// The policy operations land under the selected user's root: the default profile, the user who
// runs the program, and another user whose hive is loaded under HKEY_USERS.
#include <gtest/gtest.h>

#include "store/Privileges.h"
#include "store/policy/PolicyStore.h"
#include "store/policy/PolicyTable.h"
#include "tests/store/policy/PolicyFixture.h"

using namespace gv;
using namespace gvtest;

namespace {

// kHiveName is the subkey under HKEY_USERS where the test hive is mounted, kHiveSource is a
// scratch key under HKEY_CURRENT_USER that is saved out to make the hive file, and kThirdUser is
// the user name the policy code is pointed at.
constexpr wchar_t kHiveName[] = L"GvTestThirdUser";
constexpr wchar_t kHiveSource[] = L"Software\\GatevaneTest-PolicyHive";
constexpr wchar_t kThirdUser[] = L"Third";

// Deletes the hive file and its log files, ignoring failures for files that are not there, because
// RegSaveKeyW fails if the target file already exists.
void removeHiveFiles(const std::wstring& file) {
    for (const wchar_t* suffix : {L"", L".LOG", L".LOG1", L".LOG2"}) DeleteFileW((file + suffix).c_str());
}

// A hive made from a throwaway key and loaded under HKEY_USERS, as another user's hive would be.
class ThirdUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saving a key needs the backup privilege, and loading or unloading a hive needs both
        // restore and backup.
        ASSERT_TRUE(setProcessPrivilege(SE_RESTORE_NAME, true));
        ASSERT_TRUE(setProcessPrivilege(SE_BACKUP_NAME, true));
        wchar_t dir[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, dir), 0u);
        hiveFile_ = std::wstring(dir) + L"gvtest_policy_hive.dat";
        removeHiveFiles(hiveFile_);
        {
            UniqueHKey source;
            ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kHiveSource, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, source.put(),
                                      nullptr),
                      ERROR_SUCCESS);
            // The inner scope closes the source handle after the save, so deleteKeyTree below can
            // remove the scratch key while the hive file keeps its copy.
            ASSERT_EQ(RegSaveKeyW(source.get(), hiveFile_.c_str(), nullptr), ERROR_SUCCESS);
        }
        deleteKeyTree(HKEY_CURRENT_USER, kHiveSource);
        ASSERT_EQ(RegLoadKeyW(HKEY_USERS, kHiveName, hiveFile_.c_str()), ERROR_SUCCESS);
        // Set only after a successful load, so TearDown unloads only a hive that was actually
        // loaded.
        loaded_ = true;

        selectCurrentUser();
        // Maps the third user's name to the hive's subkey and file, so the policy calls resolve
        // that user to HKEY_USERS\GvTestThirdUser.
        UserInfos = {{kThirdUser, kHiveName, hiveFile_}};
        SelectedUser = kThirdUser;
        guards_ = guardPolicyKeys(HKEY_CURRENT_USER, L"", kThirdUser);
    }
    void TearDown() override {
        // Guards are cleared first, so any work they do on destruction happens while the hive is
        // still loaded.
        guards_.clear();
        Reg.closeKey();  // a key held open would keep the hive from unloading
        if (loaded_) {
            EXPECT_EQ(RegUnLoadKeyW(HKEY_USERS, kHiveName), ERROR_SUCCESS);
        }
        setProcessPrivilege(SE_RESTORE_NAME, false);
        setProcessPrivilege(SE_BACKUP_NAME, false);
        // Files are removed only after the unload, because a loaded hive keeps its file open.
        removeHiveFiles(hiveFile_);
        selectCurrentUser();
    }
    std::wstring hiveFile_;
    bool loaded_ = false;
    std::list<KeyGuard> guards_;
};

}  // namespace

TEST_F(ThirdUserTest, WritesAndReadsLandInTheLoadedHive) {
    // Prefix for reading through HKEY_USERS, for example "GvTestThirdUser\" followed by kIERes.
    const std::wstring root = std::wstring(kHiveName) + L"\\";
    ASSERT_FALSE(readRaw(HKEY_CURRENT_USER, kIERes, L"NoFavorites"));

    EXPECT_TRUE(SetNoFavorites(true));
    EXPECT_TRUE(SetMainStartPage(L"http://third.example/", kModeBackup));
    EXPECT_TRUE(SetToolbarBigBitMap(L"C:\\third.bmp"));

    EXPECT_EQ(readRaw(HKEY_USERS, root + kIERes, L"NoFavorites")->dword(), 1u);
    EXPECT_EQ(readRaw(HKEY_USERS, root + kMain, L"Start Page")->text(), L"http://third.example/");
    EXPECT_TRUE(GetNoFavorites());
    EXPECT_EQ(GetMainStartPage(), L"http://third.example/");
    EXPECT_EQ(GetToolbarBigBitMap(), L"C:\\third.bmp");
    // Nothing reached the running user, and the backup is kept under the selected user's name.
    EXPECT_FALSE(readRaw(HKEY_CURRENT_USER, kIERes, L"NoFavorites"));
    // The backup taken in kModeBackup sits under HKEY_LOCAL_MACHINE in the third user's backup
    // key, and it is empty because no start page was set before.
    EXPECT_EQ(readRaw(HKEY_LOCAL_MACHINE, backupKeyOf(kThirdUser), L"Start Page")->text(), L"");

    // Restore mode writes back that empty backup value.
    EXPECT_TRUE(SetMainStartPage(L"", kModeRestore));
    EXPECT_EQ(readRaw(HKEY_USERS, root + kMain, L"Start Page")->text(), L"");
}

namespace {
class DefaultUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        selectCurrentUser();
        // Both roots are guarded because the test writes under .Default and under the running
        // user.
        guards_ = guardPolicyKeys(HKEY_USERS, L".Default\\", kDefaultUser);
        hkcuGuards_ = guardPolicyKeys(HKEY_CURRENT_USER, L"", kDefaultUser);
    }
    void TearDown() override { selectCurrentUser(); }
    std::list<KeyGuard> guards_, hkcuGuards_;
};
}  // namespace

TEST_F(DefaultUserTest, TheDefaultProfileLiesUnderUsersUnlessNoUserNameCouldBeRead) {
    // The first write reaches .Default only if the running user is not itself named kDefaultUser.
    ASSERT_NE(CurrentUser, kDefaultUser);
    const std::wstring defaultKey = std::wstring(L".Default\\") + kIERes;
    SelectedUser = kDefaultUser;
    EXPECT_TRUE(SetNoFileOpen(true));
    EXPECT_EQ(readRaw(HKEY_USERS, defaultKey, L"NoFileOpen")->dword(), 1u);
    EXPECT_FALSE(readRaw(HKEY_CURRENT_USER, kIERes, L"NoFileOpen"));

    // Both names ".Default": the running user's own root wins.
    CurrentUser = kDefaultUser;
    EXPECT_TRUE(SetNoFileNew(true));
    EXPECT_EQ(readRaw(HKEY_CURRENT_USER, kIERes, L"NoFileNew")->dword(), 1u);
    EXPECT_FALSE(readRaw(HKEY_USERS, defaultKey, L"NoFileNew"));
}
