// Group name order and the rules for a group's name and password.
#include "config/engine/GroupNames.h"

#include <windows.h>

#include <algorithm>

#include "base/Strings.h"
#include "config/engine/Messages.h"
#include "store/ini/IniDocument.h"
#include "store/ini/SettingsFile.h"

namespace gv {

namespace {

wchar_t lowerUnit(wchar_t c) noexcept {
    // One code unit at a time, as the registry's own comparison does (no surrogate pairs joined).
    CharLowerBuffW(&c, 1);
    return c;
}

bool endsWithNoCase(std::wstring_view text, std::wstring_view tail) {
    return text.size() >= tail.size() && equalsNoCase(text.substr(text.size() - tail.size()), tail);
}

bool isSettingsFileSection(std::wstring_view name) {
    using namespace settingsfile;
    for (const wchar_t* s : {kUpdateDateSection, kGroupsSection, kLogUserSection})
        if (equalsNoCase(name, s)) return true;
    const auto keys = browserSettingKeys();
    return std::any_of(keys.begin(), keys.end(), [&](const KeyInfo& k) { return equalsNoCase(name, k.section); });
}

// What keeps the settings file from giving `value` back as it was written, as the end of a
// sentence; nothing when it comes back whole. The readers trim a value, take one pair of enclosing
// quote marks off it and cut it to kIniValueChars; the writer puts a blank for a line break, and
// a NUL ends the text.
std::optional<std::wstring> fileValueProblem(std::wstring_view value) {
    if (trim(value).size() != value.size()) return L"it begins or ends with a blank";
    if (value.size() > 1 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return L"it is enclosed in quote marks";
    if (value.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring_view::npos) return L"it contains a line break";
    if (value.size() > kIniValueChars) return L"it is longer than " + std::to_wstring(kIniValueChars) + L" characters";
    return std::nullopt;
}

enum class NameUse { NewGroup, SettingsFile };

// What is wrong with the name, as the end of a sentence ("it is empty"); nothing when it is fine.
// One list of rules: the settings file is held to those that concern it. Every group's name goes
// into the file as a value too, so a new group is held to those rules as well.
std::optional<std::wstring> nameProblem(std::wstring_view name, const std::vector<std::wstring>& existing, NameUse use) {
    const bool forRegistry = use == NameUse::NewGroup;
    if (name.empty()) return L"it is empty";
    if (forRegistry) {
        if (name.find_first_of(std::wstring_view(L"\\[]\r\n\0", 6)) != std::wstring_view::npos)
            return L"it contains one of the characters \\ [ ] or a line break";
        if (name.size() > 255) return L"it is longer than 255 characters";
    } else if (name.find_first_of(std::wstring_view(L"[]\r\n\0", 5)) != std::wstring_view::npos) {
        return L"it contains one of the characters [ ] or a line break";
    }
    if (auto why = fileValueProblem(name)) return why;
    for (const auto& e : existing)
        if (equalsNoCase(e, name)) return L"the group " + e + L" has the same name";
    if (isSettingsFileSection(name) || endsWithNoCase(name, settingsfile::kUrlsSectionSuffix))
        return L"it is reserved for the settings file";
    return std::nullopt;
}

}  // namespace

int CompareKeyNames(std::wstring_view a, std::wstring_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = static_cast<int>(lowerUnit(a[i])) - static_cast<int>(lowerUnit(b[i]));
        if (d) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::optional<std::wstring> GroupNameProblem(std::wstring_view name, const std::vector<std::wstring>& existing) {
    if (auto why = nameProblem(name, existing, NameUse::NewGroup)) return L"The group name can not be used: " + *why + L" !";
    return std::nullopt;
}

std::optional<std::wstring> SettingsFileGroupNameProblem(std::wstring_view name, const std::vector<std::wstring>& others) {
    if (auto why = nameProblem(name, others, NameUse::SettingsFile))
        return L"The group name " + QuotedName(name, L'"') + L" can not be used in the settings file: " + *why + L" !";
    return std::nullopt;
}

std::optional<std::wstring> SettingsFileSiteProblem(std::wstring_view site, std::wstring_view group) {
    if (auto why = fileValueProblem(site))
        return L"The site " + QuotedName(site, L'"') + L" of the group " + QuotedName(group, L'"') +
               L" can not be used in the settings file: " + *why + L" !";
    return std::nullopt;
}

std::optional<std::wstring> GroupPasswordProblem(std::wstring_view password) {
    if (tryToAnsiExact(password)) return std::nullopt;
    return std::wstring(L"The password can not be used: it has characters that the system's code page can not hold !");
}

}  // namespace gv
