// Site patterns as the registry keeps them: each one is the name of a value of the group's URLs
// key, so it can be at most 16,383 characters long, and two patterns that differ only in letter
// case are one value. Used where sites enter the program and by the save.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gv {

// The longest value name the registry stores (longer ones are refused with
// ERROR_INVALID_PARAMETER, by Windows and Wine alike).
inline constexpr std::size_t kMaxSiteLength = 16383;

// Whether the registry can ever store `site` as a value name: not longer than kMaxSiteLength and
// without NUL. The empty site is the key's unnamed value and can be stored.
bool IsStorableSite(std::wstring_view site) noexcept;

// The text sites are compared by: letter case folded, as the registry compares value names.
std::wstring SiteKey(std::wstring_view site);

// How many sites of a list share each key, so the test "is it listed already, in any letter
// case" costs the same however long the list is. A list may hold one site several times (an
// import takes every line), hence counts rather than a set.
class SiteNameCounts {
public:
    void assign(const std::vector<std::wstring>& sites);
    void add(std::wstring_view site);
    void remove(std::wstring_view site);
    bool contains(std::wstring_view site) const;

private:
    std::unordered_map<std::wstring, std::size_t> counts_;
};

// Takes out of `sites` the ones that can never be stored, keeping the order of the rest, and
// returns them in their order.
std::vector<std::wstring> TakeUnstorableSites(std::vector<std::wstring>& sites);

// The message for sites refused where they enter, each shown as QuotedName shows it: "The site
// '<site>' can not be stored: ..." for a typed one; for the lines of a list, which are left out,
// the one site or the count of them with the first three.
std::wstring RefusedSitesText(const std::vector<std::wstring>& refused, bool leftOut);

}  // namespace gv
