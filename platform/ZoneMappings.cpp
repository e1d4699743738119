// Zone mappings: the security manager first, the ZoneMap domain keys where it has none.
#include "platform/ZoneMappings.h"

#include <wrl/client.h>

#include "base/Unique.h"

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

std::wstring patternOf(const std::wstring& scheme, const std::wstring& domain, const std::wstring& sub) {
    std::wstring host = sub.empty() ? domain : sub + L"." + domain;
    return scheme == L"*" ? host : scheme + L"://" + host;
}

// Names of the subkeys or values of an open key.
std::vector<std::wstring> namesOf(HKEY key, bool subkeys) {
    std::vector<std::wstring> names;
    wchar_t buf[256];
    for (DWORD i = 0;; ++i) {
        DWORD len = 256;
        const LONG rc = subkeys ? RegEnumKeyExW(key, i, buf, &len, nullptr, nullptr, nullptr, nullptr)
                                : RegEnumValueW(key, i, buf, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(buf, len);
    }
    return names;
}

std::optional<DWORD> zoneValue(HKEY key, const std::wstring& name) {
    DWORD type = 0, data = 0, size = sizeof data;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return data;
}

bool keyIsEmpty(HKEY key) {
    DWORD subkeys = 1, values = 1;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
        return false;
    return subkeys == 0 && values == 0;
}

// The running user's domain keys.
class ZoneMapKeys {
public:
    explicit ZoneMapKeys(IInternetZoneManager* zones) : zones_(zones) {}

    HRESULT getMappings(DWORD zone, std::vector<std::wstring>& patterns) {
        UniqueHKey domains;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kZoneMapDomainsKey, 0, KEY_READ, domains.put()) != ERROR_SUCCESS) return S_OK;
        for (const auto& domain : namesOf(domains.get(), true)) {
            UniqueHKey d;
            if (RegOpenKeyExW(domains.get(), domain.c_str(), 0, KEY_READ, d.put()) != ERROR_SUCCESS) continue;
            for (const auto& scheme : namesOf(d.get(), false))
                if (zoneValue(d.get(), scheme) == zone) patterns.push_back(patternOf(scheme, domain, L""));
            for (const auto& sub : namesOf(d.get(), true)) {
                UniqueHKey s;
                if (RegOpenKeyExW(d.get(), sub.c_str(), 0, KEY_READ, s.put()) != ERROR_SUCCESS) continue;
                for (const auto& scheme : namesOf(s.get(), false))
                    if (zoneValue(s.get(), scheme) == zone) patterns.push_back(patternOf(scheme, domain, sub));
            }
        }
        return S_OK;
    }

    HRESULT setMapping(DWORD zone, const std::wstring& pattern, DWORD flags) {
        const auto key = ParseZonePattern(pattern);
        if (!key) return E_INVALIDARG;
        const std::wstring path = std::wstring(kZoneMapDomainsKey) + L"\\" + key->domain + (key->sub.empty() ? L"" : L"\\" + key->sub);
        if (flags & SZM_DELETE) {
            UniqueHKey k;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, k.put()) != ERROR_SUCCESS) return E_FAIL;
            if (zoneValue(k.get(), key->scheme) != zone) return E_FAIL;
            if (RegDeleteValueW(k.get(), key->scheme.c_str()) != ERROR_SUCCESS) return E_FAIL;
            // Keys left empty go, the site's and then its domain's.
            const bool empty = keyIsEmpty(k.get());
            k.reset();
            if (empty) RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
            if (!key->sub.empty()) {
                const std::wstring domainPath = std::wstring(kZoneMapDomainsKey) + L"\\" + key->domain;
                UniqueHKey d;
                if (RegOpenKeyExW(HKEY_CURRENT_USER, domainPath.c_str(), 0, KEY_READ, d.put()) == ERROR_SUCCESS && keyIsEmpty(d.get())) {
                    d.reset();
                    RegDeleteKeyW(HKEY_CURRENT_USER, domainPath.c_str());
                }
            }
            return S_OK;
        }
        {
            UniqueHKey k;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, k.put()) == ERROR_SUCCESS) {
                if (const auto existing = zoneValue(k.get(), key->scheme))
                    return *existing == zone ? E_FAIL : HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
            }
        }
        if (requiresVerification(zone) && lstrcmpiW(key->scheme.c_str(), L"https") != 0) return E_ACCESSDENIED;
        UniqueHKey k;
        const LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(), nullptr);
        if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
        const DWORD data = zone;
        const LONG set = RegSetValueExW(k.get(), key->scheme.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
        return set == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(set);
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
    return key;
}

std::unique_ptr<ZoneMappings> CreateZoneMappings(IInternetSecurityManager& securityManager, IInternetZoneManager* zoneManager) {
    return std::make_unique<ManagerZoneMappings>(securityManager, zoneManager);
}

}  // namespace gv
