// The five columns of the URL history page and their widths in the program's settings store.
#pragma once
#include <array>

#include "store/services/Encriptor.h"

namespace gv {

struct UrlHistoryColumn {
    const wchar_t* caption;
    int minWidth;
    const wchar_t* key;  // width key in the settings store
    int defaultWidth;
};

inline constexpr std::array<UrlHistoryColumn, 5> kUrlHistoryColumns = {{
    {L"Last Visited", 50, settings::kLastvisitedCol, settings::kDefaultLastvisitedCol},
    {L"Title", 100, settings::kTitleCol, settings::kDefaultTitleCol},
    {L"Url", 100, settings::kUrlCol, settings::kDefaultUrlCol},
    {L"Last Updated", 50, settings::kLastUpdatedCol, settings::kDefaultLastUpdatedCol},
    {L"Expires", 50, settings::kExpiresCol, settings::kDefaultExpiresCol},
}};

// The stored width of `column`, never below its smallest width; its default when absent, blank
// or not a number.
int ReadColumnWidth(const TEncriptor& store, const UrlHistoryColumn& column);

}  // namespace gv
