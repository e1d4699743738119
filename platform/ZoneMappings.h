// The site patterns mapped to the browser's security zones for the user who runs the program.
// The browser's URL security manager is asked first; where it answers E_NOTIMPL (Wine), the
// running user's ZoneMap domain keys that its mappings stand for are read and written instead,
// which the manager's MapUrlToZone reads. Main thread.
#pragma once
#include <windows.h>
#include <urlmon.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gv {

class ZoneMappings {
public:
    virtual ~ZoneMappings() = default;
    // The zone's patterns in the order they come, up to the first failure.
    virtual HRESULT getMappings(DWORD zone, std::vector<std::wstring>& patterns) = 0;
    // SZM_CREATE adds a mapping, SZM_DELETE removes one. Results as the security manager gives
    // them: E_ACCESSDENIED for a site without SSL in a zone that requires server verification,
    // E_FAIL for a mapping that exists, HRESULT_FROM_WIN32(ERROR_FILE_EXISTS) for a site mapped
    // to another zone, E_INVALIDARG for a pattern that is no site.
    virtual HRESULT setMapping(DWORD zone, const std::wstring& pattern, DWORD flags) = 0;
};

// Over `securityManager` (which must live as long as the result), with the stand-in behind it;
// `zoneManager` gives the zones' attributes to the stand-in (nullptr: no zone asks for SSL).
std::unique_ptr<ZoneMappings> CreateZoneMappings(IInternetSecurityManager& securityManager, IInternetZoneManager* zoneManager);

// A site pattern ("[scheme://]host", host possibly beginning with "*.") split the way the domain
// keys hold it: Domains\<domain>[\<sub>], value <scheme> ("*" for any). The domain's own key
// (no <sub>) covers the domain and every site below it: "*.<domain>" and "<domain>" both name it,
// and it is listed as "*.<domain>". Nothing for a pattern that is no plain host name (empty
// labels, path parts, "\", blanks or control characters), so no pattern makes a key outside the
// domain keys.
struct ZonePatternKey {
    std::wstring scheme;
    std::wstring domain;
    std::wstring sub;
};
std::optional<ZonePatternKey> ParseZonePattern(const std::wstring& pattern);

// Key under HKEY_CURRENT_USER that holds the domain keys.
inline constexpr wchar_t kZoneMapDomainsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\ZoneMap\\Domains";

}  // namespace gv
