// The list of set restrictions: one row per browser restriction that is on in the node records
// (unsaved edits included), each naming the tree path of its page and the restriction, and the
// text file the viewer saves it to. Main thread only.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "config/engine/OptionTree.h"

namespace gv {

struct RestrictionRow {
    int node;               // the page's fixed node
    const wchar_t* field;   // the record field, by the name of the control that edits it
    const wchar_t* caption;  // exact, trailing blanks included
};

// The 55 rows in the order the list shows them. A flag row is shown when the flag is on; the two
// form auto-complete rows when their text is exactly "no".
std::span<const RestrictionRow> RestrictionRows() noexcept;

// The texts of the node and its ancestors from the root down, joined with "\"; empty when there
// is no node at `index`.
std::wstring NodePath(const OptionTree& tree, int index);

// NodePath + "\" + caption of every row that is set, in row order. Nodes without their record
// give no rows.
std::vector<std::wstring> FillRestrictionList(const OptionTree& tree);

// Writes `dateText`, "List of Set restrictions for user <user> :", an empty line and the rows to
// `path` (8-bit text in the system's code page, CR LF after every line), replacing any file of
// that name (WriteTextLines). The date line is written as the code page best holds it (a
// character it lacks becomes "?"). False, with `error` naming the line, when another line has
// characters the code page cannot hold (a user name, say: nothing is written), or naming the file
// when it cannot be written (the file then left as the system left it).
[[nodiscard]] bool WriteRestrictionFile(const std::wstring& path, const std::wstring& dateText, const std::wstring& user,
                                        const std::vector<std::wstring>& rows, std::wstring& error);

}  // namespace gv
