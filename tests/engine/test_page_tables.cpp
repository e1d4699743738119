// The page field tables against the external settings file's key table and the records.
#include <gtest/gtest.h>

#include <set>

#include "config/engine/PageTables.h"
#include "store/ini/SettingsFile.h"

namespace gv {
namespace {

// Each of the fourteen page kinds maps to a value-initialised record of its own type. Every other
// kind gives null, which the assertion at the caller turns into a failure.
std::unique_ptr<TNodeRecord> freshRecord(PageKind kind) {
    switch (kind) {
    case PageKind::Favorities: return std::make_unique<TFavoritiesInfo>();
    case PageKind::FileMenu: return std::make_unique<TFileMenuInfo>();
    case PageKind::ToolBar: return std::make_unique<TToolbarTabInfo>();
    case PageKind::Screen: return std::make_unique<TScreenTabInfo>();
    case PageKind::Directories: return std::make_unique<TDirectoriesTabInfo>();
    case PageKind::Pages: return std::make_unique<TPagesTabInfo>();
    case PageKind::IERestrictions: return std::make_unique<TIERestrTabInfo>();
    case PageKind::GeneralTab: return std::make_unique<TGeneralTabInfo>();
    case PageKind::SecurityTab: return std::make_unique<TSecurityTabInfo>();
    case PageKind::PrivacyTab: return std::make_unique<TPrivacyTabInfo>();
    case PageKind::ContentTab: return std::make_unique<TContentTabInfo>();
    case PageKind::ConnectionsTab: return std::make_unique<TConnectionsTabInfo>();
    case PageKind::ProgramsTab: return std::make_unique<TProgramsTabInfo>();
    case PageKind::AdvancedTab: return std::make_unique<TAdvancedTabInfo>();
    default: return nullptr;
    }
}

// Keys of the Stamp form are skipped. Each other key must find its table by section and its row by
// key name, with the same field number, and with Text form exactly where the row is of Text kind.
TEST(PageTables, EveryKeyOfTheSettingsFileReachesItsFieldByNameAndNumber) {
    int keys = 0;
    for (const auto& key : settingsfile::browserSettingKeys()) {
        if (key.form == settingsfile::Form::Stamp) continue;
        ++keys;
        const PageTable* table = FindPageTableBySection(key.section);
        ASSERT_NE(table, nullptr) << key.section;
        const PageField* field = FindPageField(*table, key.key);
        ASSERT_NE(field, nullptr) << key.section << L" " << key.key;
        EXPECT_EQ(field->field, key.field) << key.key;
        EXPECT_EQ(field->kind == FieldKind::Text, key.form == settingsfile::Form::Text) << key.key;
    }
    // The count of 73 pins the size of the key table, so an added or dropped key is noticed.
    EXPECT_EQ(keys, 73);
}

// Each row reaches its own field, of its own record type only, and the rows are in field order.
TEST(PageTables, RowsReachDistinctFieldsOfTheirOwnRecord) {
    // There are fourteen tables, one for each page kind that freshRecord knows.
    ASSERT_EQ(OptionPageTables().size(), 14u);
    for (const auto& table : OptionPageTables()) {
        auto record = freshRecord(table.kind);
        ASSERT_TRUE(record) << static_cast<int>(table.kind);
        // These are records of another page's type. A row's accessor applied to them must give
        // null, which shows that each row checks the record's type. Advanced-tab flag rows and
        // Screen text rows are left out of this check, since those records are their own.
        TAdvancedTabInfo other;
        TScreenTabInfo otherText;
        std::set<const void*> seen;
        // Field numbers must run 1, 2, 3 and so on in table order.
        int expected = 1;
        for (const auto& f : table.fields) {
            EXPECT_EQ(f.field, expected++) << f.name;
            const void* at = f.kind == FieldKind::Flag ? static_cast<const void*>(f.flag(*record))
                                                       : static_cast<const void*>(f.text(*record));
            ASSERT_NE(at, nullptr) << f.name;
            // A failed insert means two rows point at the same member.
            EXPECT_TRUE(seen.insert(at).second) << f.name;
            if (table.kind != PageKind::AdvancedTab && f.kind == FieldKind::Flag) {
                EXPECT_EQ(f.flag(other), nullptr);
            }
            if (table.kind != PageKind::Screen && f.kind == FieldKind::Text) {
                EXPECT_EQ(f.text(otherText), nullptr);
            }
        }
        // FindPageTable must return the very table held in OptionPageTables, not a copy.
        EXPECT_EQ(FindPageTable(table.kind), &table);
        // Every row has its caption and its own place on the page, 1 to n.
        std::set<int> rows;
        for (const auto& f : table.fields) {
            EXPECT_TRUE(f.caption && *f.caption) << f.name;
            rows.insert(f.row);
        }
        // There are n distinct row numbers with the smallest 1 and the largest n, so the rows are
        // exactly 1 to n.
        EXPECT_EQ(rows.size(), table.fields.size());
        EXPECT_EQ(*rows.begin(), 1);
        EXPECT_EQ(*rows.rbegin(), static_cast<int>(table.fields.size()));
        // newRecord must make a record that the table's first accessor accepts.
        ASSERT_TRUE(table.newRecord);
        auto made = table.newRecord();
        EXPECT_NE(table.fields.front().kind == FieldKind::Flag ? static_cast<const void*>(table.fields.front().flag(*made))
                                                               : static_cast<const void*>(table.fields.front().text(*made)),
                  nullptr);
    }
    EXPECT_EQ(FindPageTableBySection(L"PagesTabInfo"), FindPageTable(PageKind::Pages));
    // A name that is not exactly one of the tables' section names gives null.
    EXPECT_EQ(FindPageTableBySection(L"pfavoritiesinfo"), nullptr);
}

}  // namespace
}  // namespace gv
