// The registry access object against a throwaway key.
#include <gtest/gtest.h>

#include "store/Registry.h"

using namespace gv;

namespace {
// Scratch key under the current user's hive. Teardown deletes its whole parent, so no test leaves
// anything behind for the next one.
constexpr wchar_t kScratch[] = L"Software\\GatevaneTest\\Registry";

class RegistryTest : public ::testing::Test {
protected:
    // The assertion needs deleteKeyTree to report ERROR_SUCCESS when the key is already absent, as
    // it is on a clean first run. Otherwise every test would fail before it starts.
    void SetUp() override { ASSERT_EQ(deleteKeyTree(HKEY_CURRENT_USER, kScratch), ERROR_SUCCESS); }
    void TearDown() override { deleteKeyTree(HKEY_CURRENT_USER, L"Software\\GatevaneTest"); }
    Registry reg;
};
}  // namespace

// A leading backslash resolves the path from the root key. Without one, the path is taken under
// the key that is open now, so the second open lands on kScratch\Child.
TEST_F(RegistryTest, LeadingBackslashMeansFromTheRootOtherwiseRelative) {
    reg.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.openKey(std::wstring(L"\\") + kScratch, true));
    ASSERT_TRUE(reg.openKey(L"Child", true));  // relative to the open key
    EXPECT_EQ(reg.currentPath(), std::wstring(kScratch) + L"\\Child");
    ASSERT_TRUE(reg.openKey(std::wstring(L"\\") + kScratch, false));
    EXPECT_TRUE(reg.keyExists(L"Child"));
    EXPECT_FALSE(reg.openKey(L"Missing", false));
    EXPECT_EQ(reg.currentPath(), kScratch);  // a failed open keeps the current key
}

TEST_F(RegistryTest, ValuesOfTheWrongTypeReadAsAbsent) {
    reg.setRootKey(HKEY_CURRENT_USER);
    // No key is open yet, so a path without a backslash still resolves from the root.
    ASSERT_TRUE(reg.openKey(kScratch, true));
    ASSERT_TRUE(reg.writeString(L"Text", L"abc"));
    ASSERT_TRUE(reg.writeExpandString(L"Expand", L"%TEMP%\\x"));
    ASSERT_TRUE(reg.writeInteger(L"Number", 2));
    ASSERT_TRUE(reg.writeString(L"", L"default"));
    EXPECT_EQ(reg.tryReadString(L"Text"), L"abc");
    EXPECT_EQ(reg.tryReadString(L"Expand"), L"%TEMP%\\x");
    EXPECT_EQ(reg.tryReadString(L""), L"default");
    EXPECT_EQ(reg.tryReadInteger(L"Number"), 2u);
    // A DWORD of 2 reads as true through tryReadBool.
    EXPECT_EQ(reg.tryReadBool(L"Number"), true);
    EXPECT_FALSE(reg.tryReadInteger(L"Text"));
    EXPECT_FALSE(reg.tryReadString(L"Number"));
    EXPECT_FALSE(reg.tryReadString(L"Missing"));
    // Deleting a value that does not exist reports success, like deleteKey does for an absent key
    // below.
    EXPECT_TRUE(reg.deleteValue(L"Missing"));
    EXPECT_TRUE(reg.deleteValue(L"Text"));
    EXPECT_FALSE(reg.valueExists(L"Text"));
}

TEST_F(RegistryTest, DeleteKeyRemovesTheTreeAndAbsentCountsAsDeleted) {
    reg.setRootKey(HKEY_CURRENT_USER);
    // One createKey call builds every missing level of A\B\C. keyNames then lists only the direct
    // child, A.
    ASSERT_TRUE(reg.createKey(std::wstring(L"\\") + kScratch + L"\\A\\B\\C"));
    ASSERT_TRUE(reg.openKey(kScratch, false));
    EXPECT_EQ(reg.keyNames(), std::vector<std::wstring>{L"A"});
    reg.closeKey();
    // Deleting A takes B and C with it. After closeKey no key is open, so the relative form on the
    // next lines also starts at the root; it finds nothing and still returns true.
    EXPECT_TRUE(reg.deleteKey(std::wstring(L"\\") + kScratch + L"\\A"));
    EXPECT_FALSE(reg.keyExists(std::wstring(kScratch) + L"\\A"));
    EXPECT_TRUE(reg.deleteKey(std::wstring(kScratch) + L"\\A"));
}

TEST_F(RegistryTest, ValueNamesMayHoldBackslashes) {
    reg.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.openKey(kScratch, true));
    // The backslash stays part of the value's name instead of being split off as a subkey path.
    ASSERT_TRUE(reg.writeString(L"example.com\\path", L""));
    EXPECT_EQ(reg.valueNames(), std::vector<std::wstring>{L"example.com\\path"});
}
