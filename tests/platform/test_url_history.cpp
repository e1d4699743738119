// URL history over visited entries this test puts into the WinINet cache (what the browser keeps
// and what the stand-in reads where the history store has no calls): listed earliest visit first,
// deleted by exact address, cleared; dates written as the locale writes them.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>
#include <wininet.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/UrlHistory.h"
#include "tests/platform/VisitedEntries.h"

using namespace gv;
using gv::test::visit;

namespace {

constexpr wchar_t kDomain[] = L"gvhistory.example";

std::vector<std::wstring> mine(const TUrlHistory& h) {
    std::vector<std::wstring> urls;
    for (const auto& e : h.Items())
        if (e.url.find(kDomain) != std::wstring::npos) urls.push_back(e.url);
    return urls;
}

class UrlHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        cleanUp();
    }
    void TearDown() override {
        cleanUp();
        CoUninitialize();
    }
    void cleanUp() {
        TUrlHistory h;
        h.OnDelete = [](const UrlHistoryEntry& e, bool& del) { del = e.url.find(kDomain) != std::wstring::npos; };
        h.DeleteUrls();
    }
};

TEST_F(UrlHistoryTest, ListsEarliestVisitFirstAndDeletesExactlyTheAddress) {
    const std::wstring a = std::wstring(L"http://a.") + kDomain + L"/", b = std::wstring(L"http://b.") + kDomain + L"/",
                       upper = std::wstring(L"http://A.") + kDomain + L"/";
    visit(b, 1);
    visit(a, 3);
    visit(upper, 2);
    TUrlHistory h;
    h.Enumerate();
    ASSERT_EQ(mine(h), (std::vector<std::wstring>{a, upper, b}));
    const auto first = std::find_if(h.Items().begin(), h.Items().end(), [&](const UrlHistoryEntry& e) { return e.url == a; });
    EXPECT_GT(first->lastVisited, 0.0);

    visit(a, 4, L"gvother");
    h.Enumerate();
    ASSERT_EQ(mine(h), (std::vector<std::wstring>{a, a, upper, b}));
    EXPECT_EQ(h.DeleteUrl(a), 2) << "every entry of the address goes";
    h.Enumerate();
    EXPECT_EQ(mine(h), (std::vector<std::wstring>{upper, b})) << "an address differing only in case stays";
    h.OnDelete = [&](const UrlHistoryEntry& e, bool& del) { del = e.url == b; };
    EXPECT_EQ(h.DeleteUrls(), 1);
    h.Enumerate();
    EXPECT_EQ(mine(h), std::vector<std::wstring>{upper});

    h.ClearHistory();
    EXPECT_EQ(h.Enumerate(), 0) << "nothing is left after clearing";
}

// A store that counts its walks and records which entries it is asked to delete.
class CountingStore final : public UrlHistoryStore {
public:
    std::vector<UrlHistoryEntry> entries;
    int walks = 0;
    std::vector<std::wstring> deleted;
    HRESULT enumerate(std::vector<UrlHistoryEntry>& out) override {
        ++walks;
        out.insert(out.end(), entries.begin(), entries.end());
        return S_OK;
    }
    HRESULT deleteEntry(const UrlHistoryEntry& e) override {
        deleted.push_back(e.storeKey);
        return S_OK;
    }
    HRESULT clear() override { return S_OK; }
};

// Deleting an address that the last listing showed walks the history no more; the delete pass
// walks it once. Every entry of exactly that address goes.
TEST(UrlHistoryWalks, DeletingAListedAddressWalksNothingAndTheDeletePassWalksOnce) {
    auto owned = std::make_unique<CountingStore>();
    CountingStore& store = *owned;
    const std::wstring a = L"http://a.example/", b = L"http://b.example/", upper = L"http://A.example/";
    for (const auto& [url, key] : {std::pair{a, L"k1"}, std::pair{b, L"k2"}, std::pair{a, L"k3"}, std::pair{upper, L"k4"}}) {
        UrlHistoryEntry e;
        e.url = url;
        e.storeKey = key;
        store.entries.push_back(e);
    }
    TUrlHistory h(std::move(owned));
    ASSERT_EQ(h.Enumerate(), 4);
    EXPECT_EQ(h.DeleteUrl(a), 2);
    EXPECT_EQ(store.walks, 1) << "no walk beyond the listing";
    EXPECT_EQ(store.deleted, (std::vector<std::wstring>{L"k1", L"k3"}));
    h.OnDelete = [&](const UrlHistoryEntry& e, bool& del) { del = e.url == b; };
    EXPECT_EQ(h.DeleteUrls(), 1);
    EXPECT_EQ(store.walks, 2);
    EXPECT_EQ(store.deleted, (std::vector<std::wstring>{L"k1", L"k3", L"k2"}));
}

TEST(UrlHistoryDates, TheLocaleWritesTheDateAndTheTimeUnlessMidnight) {
    SYSTEMTIME st{1899, 12, 0, 30, 0, 0, 0, 0};
    wchar_t date[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 64);
    EXPECT_EQ(DateTimeText(0), date) << "the zero date is 30 December 1899, without a time";
    SYSTEMTIME noon{2026, 5, 0, 4, 12, 30, 0, 0};
    double d = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&noon, &d));
    wchar_t day[64] = {}, time[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &noon, nullptr, day, 64);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &noon, nullptr, time, 64);
    EXPECT_EQ(DateTimeText(d), std::wstring(day) + L" " + time);
    EXPECT_EQ(FileTimeToLocalOleDate(FILETIME{}), 0.0);
}

}  // namespace
