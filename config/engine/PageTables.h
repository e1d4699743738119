// The fields of the browser-setting pages as one table per page: each row names the page control
// that edits a record field (the control's name is also the field's key in the external settings
// file) and reaches that field in the node's record. The pages, their tests and the export and
// import share these tables, so a field is named and reached in one place only.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/engine/NodeRecords.h"
#include "config/engine/OptionTree.h"

namespace gv {

enum class FieldKind { Flag, Text };

// The control that edits a field. A check box shows a flag (or, for the two form auto-complete
// texts, is checked exactly when the text is "no"); the text pages pair a label with an edit.
enum class EditKind {
    CheckBox,
    FileName,  // at most 255 characters, a browse button for a file; quotes are stripped
    Folder,    // at most 255 characters, a browse button for a folder; the text is kept as typed
    Plain,     // no limit, no button
};

struct PageField {
    const wchar_t* name;  // control name = key in the external settings file
    int field;            // place of the field in its record, from 1
    FieldKind kind;
    // The field in `record`; null when `record` is not of the page's record type or the row is of
    // the other kind.
    bool* (*flag)(TNodeRecord& record);
    std::wstring* (*text)(TNodeRecord& record);
    // The control's caption on its page (the text pages: the label above the edit), exact,
    // trailing blanks included.
    const wchar_t* caption = nullptr;
    // Place of the control on its page, top to bottom, from 1 (not always the field order).
    int row = 0;
    EditKind edit = EditKind::CheckBox;
};

struct PageTable {
    PageKind kind;
    int node;                    // the page's fixed node index
    const wchar_t* section;      // the record's section in the external settings file; null when the
                                 // page is not carried by that file
    const wchar_t* altSection;   // a second section of the same record, or null
    std::span<const PageField> fields;  // in field order
    // A fresh record of the page's type (every flag false, every text empty).
    std::unique_ptr<TNodeRecord> (*newRecord)() = nullptr;
};

// The fields of `table` in the order the page shows them, top to bottom.
std::vector<const PageField*> FieldsInScreenOrder(const PageTable& table);

// The fourteen browser-setting pages (Favorities to Advanced tab), in tree order. The toolbar
// page's button list (TToolbarTabInfo::Buttons) is a list, not a row here.
std::span<const PageTable> OptionPageTables() noexcept;
const PageTable* FindPageTable(PageKind kind) noexcept;
// The page whose record lies in `section` (either of its two sections); null when none.
const PageTable* FindPageTableBySection(std::wstring_view section) noexcept;
// The row named `name` of `table` (exact case); null when none.
const PageField* FindPageField(const PageTable& table, std::wstring_view name) noexcept;

}  // namespace gv
