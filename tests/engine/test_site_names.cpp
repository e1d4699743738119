// Site patterns as the registry keeps them, and names as messages show them: the longest site
// the registry stores, sites compared without regard to letter case, and long names cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/engine/Messages.h"
#include "config/engine/SiteNames.h"

using namespace gv;

TEST(QuotedName, NamesUpTo100CharactersShowWholeLongerOnesAreCutAndSaySo) {
    struct Case {
        std::wstring name;
        wchar_t quote;
        std::wstring shown;
    } cases[] = {
        {L"", L'\'', L"''"},
        {L"NoFavorites", L'\'', L"'NoFavorites'"},
        {std::wstring(100, L'a'), L'\'', L"'" + std::wstring(100, L'a') + L"'"},
        {std::wstring(101, L'b'), L'\'', L"'" + std::wstring(100, L'b') + L"...' (cut: the first 100 of 101 characters)"},
        {std::wstring(400000, L'c'), L'"', L"\"" + std::wstring(100, L'c') + L"...\" (cut: the first 100 of 400000 characters)"},
    };
    // At 101 characters the first 100 are kept, "..." goes inside the closing quote and the note
    // gives both counts. The size is streamed so a failing case is named without printing its
    // text.
    for (const auto& c : cases) EXPECT_EQ(QuotedName(c.name, c.quote), c.shown) << c.name.size();

    EXPECT_EQ(FailedToSetDataText(L"NoFavorites"), L"Failed to set data for 'NoFavorites'");
    // FailedToSetDataText goes through the same cut, with single quotes.
    EXPECT_EQ(FailedToSetDataText(std::wstring(400000, L'c')),
              L"Failed to set data for '" + std::wstring(100, L'c') + L"...' (cut: the first 100 of 400000 characters)");
}

TEST(SiteNames, OnlyWhatTheRegistryCanNameIsStorable) {
    // The empty site is storable. Length kMaxSiteLength is the inclusive limit.
    EXPECT_TRUE(IsStorableSite(L""));
    EXPECT_TRUE(IsStorableSite(std::wstring(kMaxSiteLength, L'a')));
    EXPECT_FALSE(IsStorableSite(std::wstring(kMaxSiteLength + 1, L'a')));
    // The length argument keeps the embedded NUL, which the pointer-only constructor would stop
    // at; a site holding it is refused.
    EXPECT_FALSE(IsStorableSite(std::wstring(L"a\0b", 3)));

    std::vector<std::wstring> sites = {L"a", std::wstring(20000, L'x'), L"", L"b", std::wstring(kMaxSiteLength + 1, L'y')};
    const std::vector<std::wstring> refused = TakeUnstorableSites(sites);
    // Refused sites leave the vector in place and the rest keep their order; the refused come back
    // in their original order.
    EXPECT_EQ(sites, (std::vector<std::wstring>{L"a", L"", L"b"}));
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].size(), 20000u);
    EXPECT_EQ(refused[1].size(), kMaxSiteLength + 1);
}

TEST(SiteNames, CountsKnowASiteInAnyLetterCaseUntilItsLastSpellingGoes) {
    SiteNameCounts counts;
    // Each spelling is counted, so the site stays known until every spelling is removed.
    counts.assign({L"x.example", L"X.EXAMPLE", L"y.example"});
    EXPECT_TRUE(counts.contains(L"x.Example"));
    counts.remove(L"x.example");
    EXPECT_TRUE(counts.contains(L"x.example"));
    counts.remove(L"X.EXAMPLE");
    EXPECT_FALSE(counts.contains(L"x.example"));
    // Removing a site that was never added is allowed and changes nothing.
    counts.remove(L"never.example");
    counts.add(L"\u00c9T\u00c9.example");
    // Letter case is ignored beyond ASCII too: the added "ÉTÉ" matches "été".
    EXPECT_TRUE(counts.contains(L"\u00e9t\u00e9.EXAMPLE"));
    EXPECT_TRUE(counts.contains(L"y.example"));
}
