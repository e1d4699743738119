// The user root rule: where OpenUserKey puts the selected user's settings.
#include <gtest/gtest.h>

#include "store/UserContext.h"

using namespace gv;

namespace {

constexpr wchar_t kPath[] = L"Software\\GatevaneTestUsers\\Roots";
// A key of our own under HKEY_USERS stands for another user's loaded hive.
constexpr wchar_t kOtherKey[] = L"GatevaneTestUsers-S-1-5-21-7-1001";

struct Case {
    const char* name;
    std::wstring current, selected;
    HKEY root;
    std::wstring keyPath;  // where the settings must land, relative to root
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UserRoots : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        UserInfos = {{L"other", kOtherKey, L"C:\\Users\\other\\ntuser.dat"}, {L".Default", L".Default", L""}};
        cleanUp();
    }
    void TearDown() override {
        Reg.closeKey();
        cleanUp();
        UserInfos.clear();
        CurrentUser.clear();
        SelectedUser.clear();
    }
    static void cleanUp() {
        deleteKeyTree(HKEY_USERS, std::wstring(L".Default\\") + kPath);
        deleteKeyTree(HKEY_CURRENT_USER, kPath);
        deleteKeyTree(HKEY_USERS, kOtherKey);
    }
};

const Case kCases[] = {
    {"DefaultProfile", L"ALICE", L".Default", HKEY_USERS, std::wstring(L".Default\\") + kPath},
    {"CurrentUserInOtherCase", L"ALICE", L"alice", HKEY_CURRENT_USER, kPath},
    {"AnotherUser", L"ALICE", L"OTHER", HKEY_USERS, std::wstring(kOtherKey) + L"\\" + kPath},
    // The user name could not be read: the second test replaces the first.
    {"BothNamesDefault", L".Default", L".Default", HKEY_CURRENT_USER, kPath},
    // Only the exact ".Default" is the default profile; another case is looked up like any user.
    {"DefaultInOtherCaseIsLookedUp", L"ALICE", L".DEFAULT", HKEY_USERS, std::wstring(L".Default\\") + kPath},
    // A user missing from the list falls back to the default profile's key.
    {"UnknownUser", L"ALICE", L"nobody", HKEY_USERS, std::wstring(L".Default\\") + kPath},
};

}  // namespace

TEST_P(UserRoots, SettingsLandUnderTheUsersRoot) {
    const Case& c = GetParam();
    CurrentUser = c.current;
    SelectedUser = c.selected;
    Reg.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(Reg.openKey(L"Software", false));  // a key left open by an earlier access
    ASSERT_TRUE(OpenUserKey(kPath));                  // creates the key
    EXPECT_EQ(Reg.rootKey(), c.root);
    EXPECT_EQ(Reg.currentPath(), c.keyPath);
    ASSERT_TRUE(Reg.writeString(L"Probe", L"x"));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(c.root, c.keyPath.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Probe", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

INSTANTIATE_TEST_SUITE_P(Rule, UserRoots, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
