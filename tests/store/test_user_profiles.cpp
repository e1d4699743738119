// The user list: profile-list fixtures for both Windows families, and the final entry.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/Strings.h"
#include "base/Unique.h"
#include "store/UserContext.h"

using namespace gv;

namespace gv {
// Google Test looks this overload up by argument-dependent lookup, so it has to sit in namespace
// gv; a failed comparison of UserInfos then prints each entry as {UserName, KeyName, HiveFile}.
void PrintTo(const TUserInfo& u, std::ostream* os) {
    *os << "{" << ::testing::PrintToString(u.UserName) << ", " << ::testing::PrintToString(u.KeyName) << ", "
        << ::testing::PrintToString(u.HiveFile) << "}";
}
}  // namespace gv

namespace {

// Both families' profile lists live under this HKCU key, NT under "\NT\ProfileList" and 9x under
// "\9x\ProfileList"; SetUp and TearDown delete the same path to wipe every fixture.
constexpr wchar_t kFixture[] = L"Software\\GatevaneTestUsers\\Profiles";

// One subkey of a fixture profile list: its key name, which is also the key name for Win9x, and
// its folder.
struct Profile {
    const wchar_t* key;
    const wchar_t* path;  // ProfileImagePath as stored; nullptr = no such value
};

// One parameterised case; `expected` is compared as a whole vector, so its order is the order
// BuildUserInfos must produce.
struct Case {
    const char* name;
    bool isNT;
    std::vector<Profile> profiles;  // nothing at all = the ProfileList key does not exist
    // Paths for which the stubbed fileExists answers true, matched exactly and case-sensitively;
    // install adds the decoy's two hive files.
    std::set<std::wstring> hives;   // files that exist
    std::wstring currentUser;
    std::vector<TUserInfo> expected;  // UserInfos after BuildUserInfos
};


// Only the name is printed, so a failed case is reported by its name and not by its whole table.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The only variables the stubbed environment knows; any other name, such as GV_UNSET, reads as
// unset.
const std::map<std::wstring, std::wstring> kEnv = {{L"SystemDrive", L"C:"}, {L"SystemRoot", L"C:\\windows"}};

class UserProfiles : public ::testing::TestWithParam<Case> {
protected:
    // The real platform and current user are saved before any case changes them. A failed wipe of
    // leftover fixture keys stops the test, because stale subkeys would enter the list.
    void SetUp() override {
        saved_ = userPlatform();
        savedCurrent_ = CurrentUser;
        ASSERT_EQ(deleteKeyTree(HKEY_CURRENT_USER, L"Software\\GatevaneTestUsers\\Profiles"), ERROR_SUCCESS);
    }
    // Restores what SetUp saved and empties UserInfos, so later suites never see this case's
    // entries.
    void TearDown() override {
        userPlatform() = saved_;
        CurrentUser = savedCurrent_;
        UserInfos.clear();
        deleteKeyTree(HKEY_CURRENT_USER, L"Software\\GatevaneTestUsers\\Profiles");
    }
    // Writes the fixture under HKCU and points the platform at it.
    void install(const Case& c) {
        // A case only ever writes the list of its own family; the other family's list gets just
        // the decoy below.
        std::wstring list = std::wstring(kFixture) + (c.isNT ? L"\\NT\\ProfileList" : L"\\9x\\ProfileList");
        Registry reg;
        reg.setRootKey(HKEY_CURRENT_USER);
        for (const auto& p : c.profiles) {
            // Each profile becomes a subkey; with no profiles nothing is created, which is how a
            // case leaves the ProfileList key missing.
            ASSERT_TRUE(reg.openKey(L"\\" + list + L"\\" + p.key, true));
            if (p.path) {
                // Stored as an expandable string with "%...%" left intact, so expanding it stays
                // the job of the code under test, through p.environment.
                ASSERT_TRUE(reg.writeExpandString(L"ProfileImagePath", p.path));
            }
        }
        // A profile list of the other family must never be read.
        ASSERT_TRUE(reg.openKey(std::wstring(L"\\") + kFixture + (c.isNT ? L"\\9x" : L"\\NT") +
                                    L"\\ProfileList\\S-1-5-21-9-9-9-1000",
                                true));
        // The decoy's folder and both of its hive names are made to exist, so if the wrong
        // family's list were read, its entry would pass every check and show up in UserInfos.
        ASSERT_TRUE(reg.writeString(L"ProfileImagePath", L"C:\\Wrong\\Family"));

        UserPlatform& p = userPlatform();
        p.isNT = c.isNT;
        p.profileRoot = HKEY_CURRENT_USER;
        // Both lists are always set; only p.isNT decides which one is read.
        p.ntProfileList = std::wstring(kFixture) + L"\\NT\\ProfileList";
        p.profileList9x = std::wstring(kFixture) + L"\\9x\\ProfileList";
        p.environment = [](const std::wstring& name) -> std::optional<std::wstring> {
            auto it = kEnv.find(name);
            if (it == kEnv.end()) return std::nullopt;
            return it->second;
        };
        // The set is captured by value, so the lambda keeps working after install returns.
        std::set<std::wstring> hives = c.hives;
        hives.insert(L"C:\\Wrong\\Family\\ntuser.dat");
        hives.insert(L"C:\\Wrong\\Family\\User.dat");
        p.fileExists = [hives](const std::wstring& path) { return hives.count(path) > 0; };
    }
    UserPlatform saved_;
    std::wstring savedCurrent_;
};

// Subkey names are chosen so that the registry's enumeration order is their alphabetical order.
const Case kCases[] = {
    {"NtListsProfilesWithHiveInOrder",
     true,
     {{L"S-1-5-21-1-1000", L"C:\\Users\\alice"}, {L"S-1-5-21-1-1001", L"D:\\Profiles\\Bob"}},
     {L"C:\\Users\\alice\\ntuser.dat", L"D:\\Profiles\\Bob\\ntuser.dat"},
     L"ALICE",
     {{L"alice", L"S-1-5-21-1-1000", L"C:\\Users\\alice\\ntuser.dat"},
      {L"Bob", L"S-1-5-21-1-1001", L"D:\\Profiles\\Bob\\ntuser.dat"},
      {L".Default", L".Default", L""}}},
    {"BakKeysAreSkippedEvenWithAHive",
     true,
     {{L"S-1-5-21-1-1000.bak", L"C:\\Users\\alice"}, {L"S-1-5-21-1-1001.BAK.old", L"C:\\Users\\carol"},
      {L"S-1-5-21-1-1002", L"C:\\Users\\bob"}},
     {L"C:\\Users\\alice\\ntuser.dat", L"C:\\Users\\carol\\ntuser.dat", L"C:\\Users\\bob\\ntuser.dat"},
     L"BOB",
     {{L"bob", L"S-1-5-21-1-1002", L"C:\\Users\\bob\\ntuser.dat"}, {L".Default", L".Default", L""}}},
    {"ServiceProfilesAreSkipped",
     true,
     {{L"S-1-5-18", L"%SystemRoot%\\system32\\config\\systemprofile"},
      {L"S-1-5-19", L"%SystemRoot%\\ServiceProfiles\\LocalService"},
      {L"S-1-5-20", L"C:\\Documents and Settings\\NetworkService"},
      {L"S-1-5-21-1-1000", L"%SystemDrive%\\Users\\dave"}},
     {L"C:\\windows\\system32\\config\\systemprofile\\ntuser.dat",
      L"C:\\windows\\ServiceProfiles\\LocalService\\ntuser.dat",
      L"C:\\Documents and Settings\\NetworkService\\ntuser.dat", L"C:\\Users\\dave\\ntuser.dat"},
     L"DAVE",
     {{L"dave", L"S-1-5-21-1-1000", L"C:\\Users\\dave\\ntuser.dat"}, {L".Default", L".Default", L""}}},
    {"FirstVariableExpandedUnsetVariableLeavesTheRest",
     true,
     {{L"S-1-5-21-1-1000", L"%SystemDrive%\\Users\\ann"},
      {L"S-1-5-21-1-1001", L"%GV_UNSET%\\Users\\ben"},
      {L"S-1-5-21-1-1002", L"E:\\Plain\\%cat"}},  // a lone "%": everything up to it goes
     {L"C:\\Users\\ann\\ntuser.dat", L"\\Users\\ben\\ntuser.dat", L"cat\\ntuser.dat"},
     L"ANN",
     {{L"ann", L"S-1-5-21-1-1000", L"C:\\Users\\ann\\ntuser.dat"},
      {L"ben", L"S-1-5-21-1-1001", L"\\Users\\ben\\ntuser.dat"},
      {L"%cat", L"S-1-5-21-1-1002", L"cat\\ntuser.dat"},
      {L".Default", L".Default", L""}}},
    {"NoHiveFileOrNoPathListsNothing",
     true,
     {{L"S-1-5-21-1-1000", L"C:\\Users\\gone"}, {L"S-1-5-21-1-1001", nullptr}, {L"S-1-5-21-1-1002", L"C:\\Users\\eve"}},
     {L"C:\\Users\\eve\\ntuser.dat"},
     L"EVE",
     {{L"eve", L"S-1-5-21-1-1002", L"C:\\Users\\eve\\ntuser.dat"}, {L".Default", L".Default", L""}}},
    {"DuplicateLastNameFirstWithAHiveWins",
     true,
     {{L"S-1-5-21-1-1000", L"C:\\Users\\frank"},     // no hive: does not block the name
      {L"S-1-5-21-1-1001", L"D:\\Profiles\\FRANK"},  // listed
      {L"S-1-5-21-1-1002", L"E:\\frank"}},           // same name, other case: dropped
     {L"D:\\Profiles\\FRANK\\ntuser.dat", L"E:\\frank\\ntuser.dat"},
     L"FRANK",
     {{L"FRANK", L"S-1-5-21-1-1001", L"D:\\Profiles\\FRANK\\ntuser.dat"}, {L".Default", L".Default", L""}}},
    {"NoProfileFinalEntryIsTheCurrentUser", true, {{L"S-1-5-21-1-1000", L"C:\\Users\\x"}}, {}, L"GINA",
     {{L"GINA", L"GINA", L""}}},
    {"NoProfileAndNoUserNameFinalEntryIsDefault", true, {}, {}, L".Default", {{L".Default", L".Default", L""}}},
    {"MissingProfileListFinalEntryIsTheCurrentUser", true, {}, {}, L"HUGO", {{L"HUGO", L"HUGO", L""}}},
    {"Win9xListsProfilesWithUserDat",
     false,
     {{L"ivan", L"C:\\WINDOWS\\Profiles\\ivan"}, {L"jill", L"C:\\WINDOWS\\Profiles\\jill"},
      {L"kim", L"%SystemDrive%\\kim"}},
     {L"C:\\WINDOWS\\Profiles\\ivan\\User.dat", L"C:\\WINDOWS\\Profiles\\jill\\ntuser.dat",
      L"%SystemDrive%\\kim\\User.dat"},
     L"IVAN",
     {{L"ivan", L"ivan", L"C:\\WINDOWS\\Profiles\\ivan\\User.dat"},
      {L"kim", L"kim", L"%SystemDrive%\\kim\\User.dat"},
      {L".Default", L".Default", L""}}},
};

}  // namespace

// The same steps run for every case in kCases: fixture, current user, a stale list, a rebuild,
// then a comparison of the whole list.
TEST_P(UserProfiles, BuildsTheList) {
    const Case& c = GetParam();
    install(c);
    CurrentUser = c.currentUser;
    UserInfos = {{L"stale", L"stale", L"stale"}};  // the list is rebuilt, never appended to
    BuildUserInfos();
    // Order, count and every field must match, including the final entry with its empty HiveFile.
    EXPECT_EQ(UserInfos, c.expected);
}

// Each case's name becomes its test name, so names must stay unique and made of identifier
// characters.
INSTANTIATE_TEST_SUITE_P(Fixtures, UserProfiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The running user's own profile entry is told by the process token's SID, not by its folder name:
// Windows names a second profile of one user name "<name>.<domain or machine>". That entry alone is
// selected at start and means HKEY_CURRENT_USER; any other, whatever its name, is loaded from its
// own hive.
class RunningUser : public UserProfiles {
protected:
    // Reg is closed first because the test leaves it open under one of the HKEY_USERS keys deleted
    // next; the base TearDown then restores the platform and the user list.
    void TearDown() override {
        Reg.closeKey();
        for (const wchar_t* sid : {kSidA, kSidB}) deleteKeyTree(HKEY_USERS, sid);
        SelectedUser.clear();
        CurrentUserSid.clear();
        UserProfiles::TearDown();
    }
    // These SIDs name the profile subkeys and also the keys the loadHive stub creates under
    // HKEY_USERS.
    static constexpr wchar_t kSidA[] = L"S-1-5-21-4343-4343-4343-1001";
    static constexpr wchar_t kSidB[] = L"S-1-5-21-4343-4343-4343-1002";
};

TEST_F(RunningUser, TheEntryOfTheRunningUsersSidIsSelectedAndMeansTheCurrentUsersKeys) {
    // Both folders are built from the real logged-on name, so each row also has a folder whose
    // name matches the logged-on name.
    const std::wstring me = lowerCase(GetCurrentUserName());
    ASSERT_FALSE(me.empty());
    struct Row {
        const char* name;
        std::wstring folderA, folderB;  // of kSidA and kSidB, listed in that order
        const wchar_t* runningSid;
        std::wstring mine, other;  // the running user's entry and another account's
        const wchar_t* otherSid;
    };
    // In the first row the running SID is kSidB, whose folder has the plain name, so kSidA's
    // "me.other" is the other account. In the second the running SID is kSidA with folder
    // "me.corp", and kSidB's plain-name folder belongs to another account even though its name
    // matches.
    const Row rows[] = {
        {"another account's suffixed folder listed first", me + L".other", me, kSidB, me, me + L".other", kSidA},
        {"the running user's folder has a suffix, a local account the plain name", me + L".corp", me, kSidA,
         me + L".corp", me, kSidB},
    };
    const std::wstring path = L"Software\\GatevaneTestUsers\\Probe";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring pathA = L"C:\\Users\\" + row.folderA, pathB = L"D:\\Users\\" + row.folderB;
        // Wiped between rows, so the first row's profile subkeys cannot enter the second row's
        // list.
        ASSERT_EQ(deleteKeyTree(HKEY_CURRENT_USER, kFixture), ERROR_SUCCESS);
        // The c_str pointers stay valid because install writes them before pathA and pathB go out
        // of scope. Both hives exist, so the list holds two profile entries plus the final one.
        install(Case{"", true, {{kSidA, pathA.c_str()}, {kSidB, pathB.c_str()}}, {pathA + L"\\ntuser.dat", pathB + L"\\ntuser.dat"}, L"", {}});
        // The running SID comes from the row, not from the real token, and is captured by value.
        userPlatform().currentUserSid = [sid = std::wstring(row.runningSid)] { return sid; };
        std::vector<std::wstring> loaded;
        // Records the key the code asks to load, and creates a plain key under root in place of
        // loading the hive file; RegCreateKeyExW's status is returned as the load result.
        userPlatform().loadHive = [&loaded](HKEY root, const std::wstring& key, const std::wstring&) -> LONG {
            loaded.push_back(key);
            UniqueHKey hive;
            return RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, hive.put(), nullptr);
        };
        // Any message box the code shows fails the test with its text.
        userPlatform().messageBox = [](const std::wstring& text, const std::wstring&, UINT) { ADD_FAILURE() << toUtf8(text); };

        InitUserContext();
        ASSERT_EQ(UserInfos.size(), 3u);
        EXPECT_EQ(SelectedUser, row.mine);
        const TUserInfo* mine = RunningUserEntry();
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->UserName, row.mine);
        EXPECT_TRUE(IsRunningUser(row.mine));
        EXPECT_FALSE(IsRunningUser(row.other));
        // The running user's entry maps to HKEY_CURRENT_USER and not to HKEY_USERS\<its SID>.
        EXPECT_EQ(UserKeyPathFor(path).root, HKEY_CURRENT_USER);

        ASSERT_TRUE(SelectUser(row.other));
        // Exactly one load, of the other entry's SID, even when that entry's folder has the
        // logged-on name.
        EXPECT_EQ(loaded, std::vector<std::wstring>{row.otherSid}) << "the other account's own hive";
        const UserKeyPath other = UserKeyPathFor(path);
        EXPECT_EQ(other.root, HKEY_USERS);
        EXPECT_EQ(other.path, std::wstring(row.otherSid) + L"\\" + path);
        ASSERT_TRUE(OpenUserKey(path));
        EXPECT_EQ(Reg.rootKey(), HKEY_USERS);

        // Cleared so the next check sees only loads caused by selecting the running user again.
        loaded.clear();
        ASSERT_TRUE(SelectUser(row.mine));
        EXPECT_TRUE(loaded.empty());
        EXPECT_EQ(UserKeyPathFor(path).root, HKEY_CURRENT_USER);
        // The key is closed before the other SID's tree is deleted, leaving the next row no key
        // under HKEY_USERS.
        Reg.closeKey();
        deleteKeyTree(HKEY_USERS, row.otherSid);
    }
}

TEST(UserMachineFacts, EnvironmentAndFileExistence) {
    // The real platform, not a stub, so these checks touch the live process environment and file
    // system.
    UserPlatform m = machineUserPlatform();
    ASSERT_TRUE(SetEnvironmentVariableW(L"GV_TEST_PROFILE_DRIVE", L"Q:"));
    EXPECT_EQ(m.environment(L"GV_TEST_PROFILE_DRIVE"), L"Q:");
    // A null value removes the variable; the same `m` now reports it unset, so lookups read the
    // environment live and not from a copy taken when `m` was made.
    ASSERT_TRUE(SetEnvironmentVariableW(L"GV_TEST_PROFILE_DRIVE", nullptr));
    EXPECT_EQ(m.environment(L"GV_TEST_PROFILE_DRIVE"), std::nullopt);

    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    // GetTempPathW's result ends in a backslash, so the file name is appended directly.
    std::wstring file = std::wstring(temp) + L"GatevaneTestUsers-ntuser.dat";
    // CREATE_ALWAYS makes an empty file, which is enough for fileExists.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(m.fileExists(file));
    EXPECT_FALSE(m.fileExists(temp));  // a folder is no hive file
    DeleteFileW(file.c_str());
    EXPECT_FALSE(m.fileExists(file));
}

// Runs the real start-up on this machine with no stubs, so it checks only properties that hold on
// any machine.
TEST(UserMachineFacts, StartUpOnThisMachine) {
    InitUserContext();
    EXPECT_FALSE(CurrentUser.empty());
    EXPECT_EQ(CurrentUser, upperCase(CurrentUser));
    // rfind from position 0 tests whether the SID starts with "S-1-5-".
    EXPECT_EQ(CurrentUserSid.rfind(L"S-1-5-", 0), 0u) << toUtf8(CurrentUserSid);
    // Wine keeps no ntuser.dat in the profile folder, so there the list has no entry of its own.
    const TUserInfo* mine = RunningUserEntry();
    EXPECT_EQ(SelectedUser, mine ? mine->UserName : CurrentUser);
    ASSERT_FALSE(UserInfos.empty());
    EXPECT_TRUE(UserInfos.back().HiveFile.empty());
    // Every entry except the final one must name a hive file that exists; the i + 1 bound skips
    // the last entry.
    for (size_t i = 0; i + 1 < UserInfos.size(); ++i) EXPECT_TRUE(machineUserPlatform().fileExists(UserInfos[i].HiveFile));
    // A plain TEST has no TearDown, so the globals InitUserContext set are cleared here.
    UserInfos.clear();
    CurrentUser.clear();
    CurrentUserSid.clear();
    SelectedUser.clear();
}
