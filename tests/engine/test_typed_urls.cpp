// Typed addresses of a throwaway user: reading only string data, deleting the first match only,
// deleting all while the key stays, a missing key that is never created, and the clear-on-quit value.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "config/engine/TypedUrls.h"

using namespace gv;

namespace {

const std::wstring kTyped = L"Software\\Microsoft\\Internet Explorer\\TypedUrls";

class TypedUrlsTest : public gvtest::EngineTest {
protected:
    TypedUrlsTest() : EngineTest(L"GVTYPED") {}
    void fill() {
        putString(kTyped, L"url1", L"http://a.example/");
        putString(kTyped, L"url2", L"http://b.example/");
        putString(kTyped, L"url3", L"http://a.example/");
        putString(kTyped, L"url4", L"http://A.example/");
        putNumber(kTyped, L"url5", 7);
    }
};

TEST_F(TypedUrlsTest, ListsTheTextDataInRegistryOrderAndPassesOverOtherTypes) {
    fill();
    EXPECT_EQ(ReadTypedUrls(),
              (std::vector<std::wstring>{L"http://a.example/", L"http://b.example/", L"http://a.example/", L"http://A.example/"}));
}

TEST_F(TypedUrlsTest, DeleteTakesOnlyTheFirstExactMatch) {
    fill();
    EXPECT_TRUE(DeleteTypedUrl(L"http://a.example/"));
    EXPECT_EQ(names(kTyped, false), (std::vector<std::wstring>{L"url2", L"url3", L"url4", L"url5"}))
        << "the second value with the same address stays, and no value is renamed";
    EXPECT_FALSE(DeleteTypedUrl(L"http://B.EXAMPLE/")) << "case counts";
    EXPECT_FALSE(DeleteTypedUrl(L"7")) << "a number value is no address";
    EXPECT_EQ(names(kTyped, false).size(), 4u);
}

TEST_F(TypedUrlsTest, DeleteAllEmptiesTheKeyAndKeepsIt) {
    fill();
    EXPECT_EQ(DeleteAllTypedUrls(), std::optional<std::vector<std::wstring>>(std::vector<std::wstring>{}));
    EXPECT_TRUE(keyExists(kTyped));
    EXPECT_TRUE(names(kTyped, false).empty()) << "every value went, none was skipped while deleting";
}

// The list then shows what the registry holds: the address whose deletion failed, and no other.
TEST_F(TypedUrlsTest, DeleteAllGivesWhatAFailedDeletionLeft) {
    fill();
    const auto left = DeleteAllTypedUrls([](Registry& key, const std::wstring& name) { return name != L"url2" && key.deleteValue(name); });
    EXPECT_EQ(left, std::optional<std::vector<std::wstring>>(std::vector<std::wstring>{L"http://b.example/"}));
    EXPECT_EQ(names(kTyped, false), std::vector<std::wstring>{L"url2"});
}

TEST_F(TypedUrlsTest, AMissingKeyGivesNothingAndIsNotCreated) {
    EXPECT_TRUE(ReadTypedUrls().empty());
    EXPECT_FALSE(DeleteTypedUrl(L"http://a.example/"));
    // The page then shows the empty list the registry holds, not rows shown before the key went.
    EXPECT_EQ(DeleteAllTypedUrls(), std::optional<std::vector<std::wstring>>(std::vector<std::wstring>{}));
    EXPECT_FALSE(keyExists(kTyped));
}

TEST_F(TypedUrlsTest, TheClearOnQuitValueIsAnEmptyTextWhosePresenceCounts) {
    EXPECT_EQ(ReadClearTypedUrl(), std::optional<bool>(false));
    EXPECT_TRUE(keyExists(layout::kProgramKey)) << "reading creates the user's program key";
    ASSERT_TRUE(WriteClearTypedUrl(true));
    const auto v = raw(layout::kProgramKey, layout::kClearTypedURL);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(v->text, L"");
    EXPECT_EQ(ReadClearTypedUrl(), std::optional<bool>(true));
    ASSERT_TRUE(WriteClearTypedUrl(false));
    EXPECT_FALSE(raw(layout::kProgramKey, layout::kClearTypedURL).has_value());
    EXPECT_TRUE(WriteClearTypedUrl(false)) << "clearing an absent value is done";
    // Any data counts: the helper and the page look at the value's presence only.
    putString(layout::kProgramKey, layout::kClearTypedURL, L"no");
    EXPECT_EQ(ReadClearTypedUrl(), std::optional<bool>(true));
}

}  // namespace
