// Zone mappings: the security manager first, the ZoneMap domain keys where it has none.
#include "platform/ZoneMappings.h"

#include <wrl/client.h>

#include "store/Registry.h"

namespace gv {

namespace {

bool validLabel(const std::wstring& label) {
    if (label.empty()) return false;
    for (wchar_t c : label)
        if (c <= L' ' || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == 0x7F) return false;
    return true;
}

bool validScheme(const std::wstring& scheme) {
    if (scheme == L"*") return true;
    if (scheme.empty()) return false;
    for (wchar_t c : scheme)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.'))
            return false;
    return true;
}

// A domain key's own value covers the domain and every site below it, so it is listed as the
// wildcard that says so; a name without a dot ("localhost") has no sites below it.
std::wstring patternOf(const std::wstring& scheme, const std::wstring& domain, const std::wstring& sub) {
    std::wstring host;
    if (!sub.empty()) host = sub + L"." + domain;
    else if (domain.find(L'.') != std::wstring::npos) host = L"*." + domain;
    else host = domain;
    return scheme == L"*" ? host : scheme + L"://" + host;
}

// Whether an open key has neither subkeys nor values (not when that cannot be told).
bool keyIsEmpty(HKEY key) {
    DWORD subkeys = 1, values = 1;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
        return false;
    return subkeys == 0 && values == 0;
}

// Adds the patterns of the open key's scheme values that map to `zone`.
void addPatterns(const Registry& key, DWORD zone, const std::wstring& domain, const std::wstring& sub,
                 std::vector<std::wstring>& patterns) {
    for (const auto& scheme : key.valueNames())
        if (key.tryReadInteger(scheme) == zone) patterns.push_back(patternOf(scheme, domain, sub));
}

// The running user's domain keys (every Registry here has HKEY_CURRENT_USER as its root).
class ZoneMapKeys {
public:
    explicit ZoneMapKeys(IInternetZoneManager* zones) : zones_(zones) {}

    HRESULT getMappings(DWORD zone, std::vector<std::wstring>& patterns) {
        Registry domains(KEY_READ);
        if (!domains.openKey(kZoneMapDomainsKey, false)) return S_OK;
        for (const auto& domain : domains.keyNames()) {
            const std::wstring domainPath = std::wstring(kZoneMapDomainsKey) + L"\\" + domain;
            Registry d(KEY_READ);
            if (!d.openKey(domainPath, false)) continue;
            addPatterns(d, zone, domain, L"", patterns);
            for (const auto& sub : d.keyNames()) {
                Registry s(KEY_READ);
                if (s.openKey(domainPath + L"\\" + sub, false)) addPatterns(s, zone, domain, sub, patterns);
            }
        }
        return S_OK;
    }

    HRESULT setMapping(DWORD zone, const std::wstring& pattern, DWORD flags) {
        const auto key = ParseZonePattern(pattern);
        if (!key) return E_INVALIDARG;
        const std::wstring domainPath = std::wstring(kZoneMapDomainsKey) + L"\\" + key->domain;
        const std::wstring path = key->sub.empty() ? domainPath : domainPath + L"\\" + key->sub;
        if (flags & SZM_DELETE) {
            Registry k;
            if (!k.openKey(path, false)) return E_FAIL;
            if (k.tryReadInteger(key->scheme) != zone) return E_FAIL;
            if (!k.deleteValue(key->scheme)) return E_FAIL;
            // Keys left empty go, the site's and then its domain's.
            const bool empty = keyIsEmpty(k.currentKey());
            k.closeKey();
            if (empty) (void)k.deleteKey(path);
            if (!key->sub.empty()) {
                Registry d(KEY_READ);
                if (d.openKey(domainPath, false) && keyIsEmpty(d.currentKey())) {
                    d.closeKey();
                    (void)d.deleteKey(domainPath);
                }
            }
            return S_OK;
        }
        {
            Registry k(KEY_READ);
            if (k.openKey(path, false)) {
                if (const auto existing = k.tryReadInteger(key->scheme))
                    return *existing == zone ? E_FAIL : HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
            }
        }
        if (requiresVerification(zone) && lstrcmpiW(key->scheme.c_str(), L"https") != 0) return E_ACCESSDENIED;
        Registry k;
        if (!k.openKey(path, true)) return HRESULT_FROM_WIN32(k.lastError());
        return k.writeInteger(key->scheme, zone) ? S_OK : HRESULT_FROM_WIN32(k.lastError());
    }

private:
    bool requiresVerification(DWORD zone) {
        if (!zones_) return false;
        ZONEATTRIBUTES attrs{};
        attrs.cbSize = sizeof attrs;
        return SUCCEEDED(zones_->GetZoneAttributes(zone, &attrs)) && (attrs.dwFlags & ZAFLAGS_REQUIRE_VERIFICATION);
    }
    IInternetZoneManager* zones_;
};

class ManagerZoneMappings final : public ZoneMappings {
public:
    ManagerZoneMappings(IInternetSecurityManager& manager, IInternetZoneManager* zones) : manager_(manager), keys_(zones) {}

    HRESULT getMappings(DWORD zone, std::vector<std::wstring>& patterns) override {
        Microsoft::WRL::ComPtr<IEnumString> list;
        const HRESULT hr = manager_.GetZoneMappings(zone, &list, 0);
        if (hr == E_NOTIMPL) return keys_.getMappings(zone, patterns);
        if (FAILED(hr) || !list) return hr;
        for (;;) {
            LPOLESTR s = nullptr;
            ULONG got = 0;
            if (list->Next(1, &s, &got) != S_OK || got != 1 || !s) break;
            patterns.emplace_back(s);
            CoTaskMemFree(s);
        }
        return S_OK;
    }

    HRESULT setMapping(DWORD zone, const std::wstring& pattern, DWORD flags) override {
        const HRESULT hr = manager_.SetZoneMapping(zone, pattern.c_str(), flags);
        return hr == E_NOTIMPL ? keys_.setMapping(zone, pattern, flags) : hr;
    }

private:
    IInternetSecurityManager& manager_;
    ZoneMapKeys keys_;
};

}  // namespace

std::optional<ZonePatternKey> ParseZonePattern(const std::wstring& pattern) {
    ZonePatternKey key;
    std::wstring host = pattern;
    const auto sep = pattern.find(L"://");
    if (sep == std::wstring::npos) {
        key.scheme = L"*";
    } else {
        key.scheme = pattern.substr(0, sep);
        host = pattern.substr(sep + 3);
    }
    if (!validScheme(key.scheme)) return std::nullopt;
    if (!host.empty() && host.back() == L'/') host.pop_back();
    std::vector<std::wstring> labels;
    for (size_t start = 0;;) {
        const auto dot = host.find(L'.', start);
        labels.push_back(host.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start));
        if (dot == std::wstring::npos) break;
        start = dot + 1;
    }
    const bool wildcard = labels.size() > 2 && labels.front() == L"*";
    for (size_t i = wildcard ? 1 : 0; i < labels.size(); ++i)
        if (!validLabel(labels[i])) return std::nullopt;
    const size_t domainLabels = labels.size() >= 2 ? 2 : 1;
    const size_t subLabels = labels.size() - domainLabels;
    for (size_t i = 0; i < labels.size(); ++i) {
        std::wstring& part = i < subLabels ? key.sub : key.domain;
        if (!part.empty()) part += L'.';
        part += labels[i];
    }
    // A lone "*" before the domain is the domain's own key, as the platform lays it out: the
    // security manager's MapUrlToZone gives that key's value to the domain and every site below
    // it, and takes no subkey named "*" for a wildcard.
    if (key.sub == L"*") key.sub.clear();
    return key;
}

std::unique_ptr<ZoneMappings> CreateZoneMappings(IInternetSecurityManager& securityManager, IInternetZoneManager* zoneManager) {
    return std::make_unique<ManagerZoneMappings>(securityManager, zoneManager);
}

}  // namespace gv
