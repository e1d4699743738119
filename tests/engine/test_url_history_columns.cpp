// Column widths of the URL history page from the settings store: stored, absent, broken and too
// narrow values.
#include <gtest/gtest.h>

#include <windows.h>

#include "config/engine/UrlHistoryColumns.h"

using namespace gv;

TEST(UrlHistoryColumns, AWidthThatIsNoNumberGivesTheDefaultAndOneBelowTheSmallestTheSmallest) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps parallel test processes apart; deleting first drops a file
    // left by an earlier run.
    const std::wstring path = std::wstring(temp) + L"gv_columns_" + std::to_wstring(GetCurrentProcessId()) + L".dat";
    DeleteFileW(path.c_str());
    TEncriptor store(path, false);
    store.WriteNumber(settings::kLastvisitedCol, 0);
    store.WriteNumber(settings::kTitleCol, 321);
    store.WriteText(settings::kUrlCol, L"wide");
    store.WriteNumber(settings::kLastUpdatedCol, -40);
    store.WriteText(settings::kExpiresCol, L"  ");
    // 0 and -40 lie below the smallest width and give 50; "wide" and blanks are no number and give
    // the column's default, here 200 and 100.
    const int expected[] = {50, 321, 200, 50, 100};
    for (size_t i = 0; i < kUrlHistoryColumns.size(); ++i)
        EXPECT_EQ(ReadColumnWidth(store, kUrlHistoryColumns[i]), expected[i]) << i;
    DeleteFileW(path.c_str());
}
