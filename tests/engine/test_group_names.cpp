// Group names: the registry's enumeration order (which decides what the browser helper enforces)
// and the names a new group may not take.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/engine/GroupNames.h"
#include "config/engine/OptionTree.h"
#include "config/engine/SettingsEngine.h"
#include "store/Registry.h"

using namespace gv;

namespace {

std::vector<std::wstring> enumerated(HKEY key) {
    std::vector<std::wstring> names;
    wchar_t buf[256];
    for (DWORD i = 0;; ++i) {
        // RegEnumKeyExW overwrites len with the length of the name it returned, not counting the
        // terminating null, so len must be reset to the buffer size before each call.
        DWORD len = 256;
        // The loop stops at the first index that does not return ERROR_SUCCESS. At the end of the
        // list this is ERROR_NO_MORE_ITEMS.
        if (RegEnumKeyExW(key, i, buf, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // The string is built from the returned length, so it does not depend on the null
        // terminator.
        names.emplace_back(buf, len);
    }
    return names;
}

// Names where lower-casing and upper-casing order differently ("_" lies between the capitals and
// the small letters), prefixes, digits, a letter beyond ASCII and case-only neighbours.
const std::vector<std::wstring> kNames = {L"b", L"A_b", L"Ab", L"a", L"Zeta", L"z_", L"z", L"10", L"9", L"~x",
                                          L"\u00e9t\u00e9", L"Et\u00e9", L"Kids", L"kids2", L"@home", L"Kid"};

}  // namespace

// Creates one subkey for each name in kNames under a scratch key, then checks that the registry
// hands them back in the same order as the list sorted with CompareKeyNames.
TEST(GroupNames, TheRegistryEnumeratesSubkeysInTheOrderOfCompareKeyNames) {
    // The process id in the key name keeps test runs that happen at the same time from sharing one
    // scratch key.
    const std::wstring path = L"Software\\GatevaneTest_KeyOrder_" + std::to_wstring(GetCurrentProcessId());
    HKEY parent = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent, nullptr), ERROR_SUCCESS);
    for (const auto& n : kNames) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(parent, n.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    const std::vector<std::wstring> got = enumerated(parent);
    RegCloseKey(parent);
    // The scratch key tree is deleted before any expectation runs, so a failing expectation does
    // not leave it behind.
    deleteKeyTree(HKEY_CURRENT_USER, path);

    std::vector<std::wstring> expected = kNames;
    // stable_sort keeps names that CompareKeyNames finds equal in the order they have in kNames.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return CompareKeyNames(a, b) < 0; });
    EXPECT_EQ(got, expected);
    // The cases an upper-case or locale comparison would get wrong.
    auto pos = [&](const wchar_t* n) { return std::find(got.begin(), got.end(), n) - got.begin(); };
    // Upper-casing compares "A_B" with "AB" and puts 'B' (0x42) before '_' (0x5F), so Ab would
    // come first. Lower-case comparison puts '_' (0x5F) before 'b' (0x62), which is the order the
    // registry gives.
    EXPECT_LT(pos(L"A_b"), pos(L"Ab"));
    // Upper-case comparison sees 'E' (0x45) before '_' (0x5F) and puts Zeta first. Lower-case
    // comparison sees '_' (0x5F) before 'e' (0x65) and puts z_ first.
    EXPECT_LT(pos(L"z_"), pos(L"Zeta"));
    // A name that is a prefix of another sorts before it.
    EXPECT_LT(pos(L"z"), pos(L"z_"));
    // Digits compare character by character, '1' before '9', and not by their numeric value.
    EXPECT_LT(pos(L"10"), pos(L"9"));
}

// Adds six groups out of order to a tree with one zone. It checks that the groups sit under the
// Web Spy node in key-name order and that the fixed pages are still found at their indices.
TEST(GroupNames, ANewGroupTakesItsPlaceAmongTheOthersAndTheToolPagesFollow) {
    OptionTree tree;
    RebuildZoneNodes(tree, {L"Internet"});
    SetGroupCountIndices(0);
    // "Kids" and "kids" differ only in case, so the ordering treats them as equal.
    for (const wchar_t* n : {L"Kids", L"A_b", L"zoo", L"Ab", L"kids", L"Mid"}) AddGroupNode(tree, n, NewDefaultSpyInfo());
    const TreeNode& spy = *WebSpyNode(tree);
    std::vector<std::wstring> order;
    for (std::size_t i = 0; i < spy.childCount(); ++i) order.push_back(spy.child(i).text());
    // Equal names without regard to case stay in the order they came (the save keeps the first).
    EXPECT_EQ(order, (std::vector<std::wstring>{L"A_b", L"Ab", L"Kids", L"kids", L"Mid", L"zoo"}));
    // Inserting groups must leave User settings and Cookies at UserSettingsIndex and CookiesIndex.
    EXPECT_EQ(tree.nodeAt(UserSettingsIndex)->text(), L"User settings");
    EXPECT_EQ(tree.nodeAt(CookiesIndex)->text(), L"Cookies");
    // The page kind is looked up by the group's absolute index in the whole tree, and the first
    // group's page is a URLs page.
    EXPECT_EQ(PageKindAt(spy.child(0).absoluteIndex()), PageKind::URLs);
}

// Runs GroupNameProblem on each case. A null problem means the name must be accepted; otherwise
// exactly that message must come back. The cases show the rules: a name is refused only when the
// same quote mark opens and closes it, so 'Games" and a lone ' pass. 255 characters pass and 256
// fail. The duplicate check ignores case. Names ending in _URLs are reserved in any case.
TEST(GroupNames, NamesANewGroupCannotTake) {
    // The new name is checked for duplicates against these names.
    const std::vector<std::wstring> existing = {L"Kids", L"Work"};
    struct Case {
        std::wstring name;
        const wchar_t* problem;  // null: accepted
    } cases[] = {
        {L"Games", nullptr},
        {L"Kids 2", nullptr},
        {L"Log User 2", nullptr},
        {std::wstring(255, L'n'), nullptr},
        {L"", L"The group name can not be used: it is empty !"},
        {L" Games", L"The group name can not be used: it begins or ends with a blank !"},
        {L"Games ", L"The group name can not be used: it begins or ends with a blank !"},
        {L"Games\t", L"The group name can not be used: it begins or ends with a blank !"},
        {L"\"Games\"", L"The group name can not be used: it is enclosed in quote marks !"},
        {L"'Games'", L"The group name can not be used: it is enclosed in quote marks !"},
        {L"'Games\"", nullptr},
        {L"'", nullptr},
        {L"a\\b", L"The group name can not be used: it contains one of the characters \\ [ ] or a line break !"},
        {L"[a", L"The group name can not be used: it contains one of the characters \\ [ ] or a line break !"},
        {L"a]", L"The group name can not be used: it contains one of the characters \\ [ ] or a line break !"},
        {L"a\rb", L"The group name can not be used: it contains one of the characters \\ [ ] or a line break !"},
        {L"a\nb", L"The group name can not be used: it contains one of the characters \\ [ ] or a line break !"},
        {std::wstring(256, L'n'), L"The group name can not be used: it is longer than 255 characters !"},
        {L"KIDS", L"The group name can not be used: the group Kids has the same name !"},
        {L"Log User", L"The group name can not be used: it is reserved for the settings file !"},
        {L"urlsgroups", L"The group name can not be used: it is reserved for the settings file !"},
        {L"UpdateDate", L"The group name can not be used: it is reserved for the settings file !"},
        {L"PFileMenuInfo", L"The group name can not be used: it is reserved for the settings file !"},
        {L"Kids_URLs", L"The group name can not be used: it is reserved for the settings file !"},
        {L"x_urls", L"The group name can not be used: it is reserved for the settings file !"},
    };
    for (const auto& c : cases) {
        const auto problem = GroupNameProblem(c.name, existing);
        if (!c.problem) {
            // The failure message gives the size, because names of 255 or 256 characters are
            // unreadable when printed.
            EXPECT_FALSE(problem) << c.name.size();
        } else {
            // ASSERT stops the test before *problem is read from an empty result.
            ASSERT_TRUE(problem) << c.name.size();
            EXPECT_EQ(*problem, c.problem);
        }
    }
}

// The settings file holds a name to its own rules only: a backslash and the registry's length limit
// are no concern of it.
TEST(GroupNames, TheSettingsFileCarriesNamesByTheRulesThatConcernIt) {
    const std::vector<std::wstring> others = {L"Kids"};
    // A backslash and 256 characters, both refused by GroupNameProblem, are accepted by the
    // settings-file check.
    for (const std::wstring& name : {std::wstring(L"a\\b"), std::wstring(256, L'n'), std::wstring(L"Kids 2")})
        EXPECT_FALSE(SettingsFileGroupNameProblem(name, others)) << name.size();
    // Reserved names still apply here regardless of case, and the message quotes the name.
    EXPECT_EQ(SettingsFileGroupNameProblem(L"kids_urls", others),
              L"The group name \"kids_urls\" can not be used in the settings file: it is reserved for the settings file !");
    // Square brackets are still refused, and this message lists only [ ] and a line break, with no
    // backslash.
    EXPECT_EQ(SettingsFileGroupNameProblem(L"a[b", others),
              L"The group name \"a[b\" can not be used in the settings file: it contains one of the characters [ ] or a "
              L"line break !");
}
