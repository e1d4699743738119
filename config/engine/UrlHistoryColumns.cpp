// Column widths of the URL history page.
#include "config/engine/UrlHistoryColumns.h"

namespace gv {

int ReadColumnWidth(const TEncriptor& store, const UrlHistoryColumn& column) {
    try {
        return store.ReadNumber(column.key, column.defaultWidth);
    } catch (const ConvertError&) {
        // A width someone wrote by hand must not keep the page from opening.
        return column.defaultWidth;
    }
}

}  // namespace gv
