// Site patterns as the registry keeps them.
#include "config/engine/SiteNames.h"

#include <algorithm>

#include "base/Strings.h"
#include "config/engine/Messages.h"

namespace gv {

bool IsStorableSite(std::wstring_view site) noexcept {
    // A site of exactly 16,383 characters passes; one of 16,384 does not.
    return site.size() <= kMaxSiteLength && site.find(L'\0') == std::wstring_view::npos;
}

// Upper-casing folds letter case, so "Example.com" and "EXAMPLE.COM" share one key, as one
// registry value name.
std::wstring SiteKey(std::wstring_view site) { return upperCase(site); }

void SiteNameCounts::assign(const std::vector<std::wstring>& sites) {
    counts_.clear();
    counts_.reserve(sites.size());
    for (const auto& s : sites) add(s);
}

void SiteNameCounts::add(std::wstring_view site) { ++counts_[SiteKey(site)]; }

void SiteNameCounts::remove(std::wstring_view site) {
    const auto it = counts_.find(SiteKey(site));
    // Each removal lowers the count by one, and the entry goes at zero. A site listed twice stays
    // contained until both copies are removed. Removing an unlisted site does nothing.
    if (it != counts_.end() && --it->second == 0) counts_.erase(it);
}

bool SiteNameCounts::contains(std::wstring_view site) const { return counts_.count(SiteKey(site)) != 0; }

std::vector<std::wstring> TakeUnstorableSites(std::vector<std::wstring>& sites) {
    std::vector<std::wstring> refused;
    // The storable sites move to the front, and both groups keep their order; kept points at the
    // first unstorable one.
    auto kept = std::stable_partition(sites.begin(), sites.end(), [](const std::wstring& s) { return IsStorableSite(s); });
    // The unstorable tail is moved out first; the erase then drops only the moved-from strings.
    refused.assign(std::make_move_iterator(kept), std::make_move_iterator(sites.end()));
    sites.erase(kept, sites.end());
    return refused;
}

std::wstring RefusedSitesText(const std::vector<std::wstring>& refused, bool leftOut) {
    const std::wstring rule = L": a site can have at most " + std::to_wstring(kMaxSiteLength) + L" characters !";
    // leftOut adds "and was left out" for one site from a list; a typed site is only refused.
    if (refused.size() == 1)
        return L"The site " + QuotedName(refused.front()) + L" can not be stored" + (leftOut ? L" and was left out" : L"") + rule;
    constexpr std::size_t kNamed = 3;
    // Two or more sites are always worded as left out. With 5 refused, the count says 5 and the
    // first three are quoted.
    std::wstring text = std::to_wstring(refused.size()) + L" sites can not be stored and were left out, among them ";
    for (std::size_t i = 0; i < std::min(kNamed, refused.size()); ++i) {
        if (i) text += L", ";
        text += QuotedName(refused[i]);
    }
    return text + rule;
}

}  // namespace gv
