// The external settings file: its one key table and the reading rules that every reader of the
// file (the helper's check, the import, the "/UPDATE" run) shares, so none reads it differently.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "store/GroupValues.h"
#include "store/ini/IniDocument.h"

namespace gv::settingsfile {

// How a key's value is written and read.
enum class Form {
    Flag,      // "1"/"0"; read as an integer, non-zero = set
    Integer,   // decimal, "-" when negative; read as an integer
    Text,      // one line, unchanged
    Password,  // the scrambled group password, two lower-case hex digits per character
    Stamp,     // the export's moment as local date and time text; compared as text, never parsed
};

// One key of a browser-setting section. `field` is its place in the node record (from 1);
// `standsFor` the policy or setting value the field is applied to (empty for program values).
struct KeyInfo {
    const wchar_t* section;
    const wchar_t* key;
    Form form;
    int field;
    const wchar_t* standsFor;
};

// Update stamp.
inline constexpr wchar_t kUpdateDateSection[] = L"UpdateDate";
inline constexpr wchar_t kDateTimeKey[] = L"DateTime";

// Site groups: URLsGroups lists the group names under the keys "0", "1", ...; each group has a
// section of its own name and a section of its name + "_URLs" listing the patterns the same way.
inline constexpr wchar_t kGroupsSection[] = L"URLsGroups";
inline constexpr wchar_t kUrlsSectionSuffix[] = L"_URLs";

// User activity.
inline constexpr wchar_t kLogUserSection[] = L"Log User";
inline constexpr wchar_t kLogUserKey[] = L"LogUser";
inline constexpr wchar_t kLogFileKey[] = L"LogFile";
inline constexpr wchar_t kInActiveKey[] = L"InActive";
inline constexpr wchar_t kInActiveTimeKey[] = L"InActiveTime";

// The browser-setting sections and keys, in the order an export writes them.
std::span<const KeyInfo> browserSettingKeys();
// The keys of a group's own section, in the order an export writes them.
std::span<const KeyInfo> groupKeys();
// The keys of the "Log User" section, in the order an export writes them.
std::span<const KeyInfo> logUserKeys();

// Values of one group section; a missing key or a value that is no integer gives the default.
using GroupValues = gv::GroupValues;

// The stamp of the file; empty when missing.
std::wstring readStamp(const IniDocument& file);
// Group names and patterns are numbered lists: the values of the keys "0" .. n-1, n being the
// number of the section's keys whatever their names; a key missing from that run reads as an
// empty text (IniDocument::readNumberedList).
std::vector<std::wstring> readGroupNames(const IniDocument& file);
GroupValues readGroupValues(const IniDocument& file, std::wstring_view groupName);
std::vector<std::wstring> readGroupPatterns(const IniDocument& file, std::wstring_view groupName);

// Writes the keys of one group section in the export's order.
void writeGroupValues(IniDocument& file, std::wstring_view groupName, const GroupValues& values);

}  // namespace gv::settingsfile
