// Column widths of the URL history page.
#include "config/engine/UrlHistoryColumns.h"

#include <algorithm>

namespace gv {

int ReadColumnWidth(const TEncriptor& store, const UrlHistoryColumn& column) {
    try {
        // A width of 0 would hide the column, and the page would store it back as it is.
        return std::max(store.ReadNumber(column.key, column.defaultWidth), column.minWidth);
    } catch (const ConvertError&) {
        // A width someone wrote by hand must not keep the page from opening.
        return column.defaultWidth;
    }
}

}  // namespace gv
