// The library's COM server: class factory, module count and self-registration.
#include "helper/Server.h"

#include <oleauto.h>
#include <wrl/client.h>

#include <new>
#include <string>
#include <vector>

#include "helper/Module.h"
#include "helper/Resources.h"
#include "helper/WaylockOP.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"

using Microsoft::WRL::ComPtr;

namespace gv {
namespace {

std::wstring fromRoot(const std::wstring& path) { return L"\\" + path; }

std::wstring clsidKey() { return std::wstring(L"CLSID\\") + layout::kHelperClsid; }

// Full path of this library; empty on failure.
std::wstring modulePath() {
    // MAX_PATH is only a first guess. When the path is longer, GetModuleFileNameW truncates and
    // returns the buffer size, so the buffer is doubled and the call is tried again. For a
    // 300-character path, the first call returns 260, the buffer grows to 520, and the second call
    // returns 300, which is kept.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(ModuleInstance(), path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The path COM and the browser load the library from: its short (8.3) form when the path holds
// a blank. Where the volume has no short names the full path is used as it stands.
std::wstring serverPath(const std::wstring& path) {
    if (path.find(L' ') == std::wstring::npos) return path;
    // Called with no buffer, GetShortPathNameW returns the length it needs, counting the
    // terminator.
    DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (n == 0) return path;
    std::wstring shortPath(n, L'\0');
    n = GetShortPathNameW(path.c_str(), shortPath.data(), n);
    // Filled, it returns the length without the terminator, so a result not below the buffer size
    // means the buffer no longer fits, and the full path is used instead.
    if (n == 0 || n >= shortPath.size()) return path;
    shortPath.resize(n);
    return shortPath;
}

// HKLM key whose presence makes the browser load the helper into every window; the prefix is a
// string resource of the library. Empty when the resource is missing.
std::wstring browserHelperKey() {
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a read-only pointer to the resource text itself,
    // which is not terminated, so its length comes from n.
    int n = LoadStringW(ModuleInstance(), IDS_BROWSER_HELPER_KEY, reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0 || !text) return {};
    return std::wstring(text, static_cast<size_t>(n)) + layout::kHelperClsid;
}

// One registry value to write: the key, the value name (empty for the key's default value) and its
// text.
struct ClassEntry {
    std::wstring key;  // under HKEY_CLASSES_ROOT
    const wchar_t* name;
    std::wstring data;
};

// Entries are written in this order, and writing stops at the first failure, so entries already
// written stay.
std::vector<ClassEntry> classEntries(const std::wstring& server) {
    const std::wstring clsid = clsidKey();
    const std::wstring progId = layout::kHelperProgId;
    return {
        {clsid, L"", kHelperClassName},
        {clsid + L"\\InprocServer32", L"", server},
        {clsid + L"\\InprocServer32", L"ThreadingModel", kThreadingModel},
        {progId, L"", kHelperClassName},
        {progId + L"\\Clsid", L"", layout::kHelperClsid},
        {clsid + L"\\ProgID", L"", progId},
    };
}

// The class keys in the order they are removed.
std::vector<std::wstring> classKeysToRemove() {
    const std::wstring clsid = clsidKey();
    const std::wstring progId = layout::kHelperProgId;
    // Each subkey comes before the key that holds it.
    return {clsid + L"\\ProgID", progId + L"\\Clsid", progId, clsid + L"\\InprocServer32", clsid};
}

bool writeClassEntries(const std::wstring& server) {
    for (const auto& e : classEntries(server)) {
        // Each entry gets its own Registry object, opened on its own key with create.
        Registry reg(KEY_READ | KEY_WRITE);
        reg.setRootKey(HKEY_CLASSES_ROOT);
        if (!reg.openKey(fromRoot(e.key), true) || !reg.writeString(e.name, e.data)) return false;
    }
    return true;
}

bool removeClassEntries() {
    bool allRemoved = true;
    for (const auto& key : classKeysToRemove())
        if (deleteKeyTree(HKEY_CLASSES_ROOT, key) != ERROR_SUCCESS) allRemoved = false;
    return allRemoved;
}

bool createBrowserHelperKey() {
    std::wstring key = browserHelperKey();
    if (key.empty()) return false;
    // Only the key's presence matters; no value is written, and the handle is closed when opened
    // goes out of scope.
    UniqueHKey opened;
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr,
                           opened.put(), nullptr) == ERROR_SUCCESS;
}

bool deleteBrowserHelperKey() {
    std::wstring key = browserHelperKey();
    return !key.empty() && deleteKeyTree(HKEY_LOCAL_MACHINE, key) == ERROR_SUCCESS;
}

std::wstring libidText() {
    // The braced GUID text is 38 characters plus the terminator, so 40 is enough.
    wchar_t text[40] = {};
    StringFromGUID2(LIBID_Waylock, text, 40);
    return text;
}

// registeredPath is taken by value because RegisterTypeLib wants a non-const pointer. The library
// is loaded from path, but the path recorded for it is registeredPath (the short form from
// serverPath).
HRESULT registerTypeLib(const std::wstring& path, std::wstring registeredPath) {
    ComPtr<ITypeLib> lib;
    HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &lib);
    if (FAILED(hr)) return hr;
    return RegisterTypeLib(lib.Get(), registeredPath.data(), nullptr);
}

HRESULT unregisterTypeLib(const std::wstring& path) {
    // This is the fallback when the library cannot be loaded (for example, when path is empty).
    // Otherwise the library's own syskind replaces it.
    SYSKIND syskind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
    ComPtr<ITypeLib> lib;
    if (SUCCEEDED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &lib))) {
        TLIBATTR* attr = nullptr;
        if (SUCCEEDED(lib->GetLibAttr(&attr)) && attr) {
            syskind = attr->syskind;
            lib->ReleaseTLibAttr(attr);
        }
    }
    // Releases the loaded library before it is unregistered.
    lib.Reset();
    BSTR registered = nullptr;
    // This call only tests whether the version is registered. When it is not, nothing is
    // unregistered and the step still succeeds.
    if (SUCCEEDED(QueryPathOfRegTypeLib(LIBID_Waylock, kTypeLibMajor, kTypeLibMinor, kTypeLibLcid, &registered))) {
        SysFreeString(registered);
        HRESULT hr = UnRegisterTypeLib(LIBID_Waylock, kTypeLibMajor, kTypeLibMinor, kTypeLibLcid, syskind);
        if (FAILED(hr)) return hr;
    }
    // The library's own key is left behind once its only version is gone; remove it when empty.
    const std::wstring key = L"TypeLib\\" + libidText();
    UniqueHKey libKey;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, libKey.put()) == ERROR_SUCCESS) {
        DWORD subkeys = 0, values = 0;
        LONG rc = RegQueryInfoKeyW(libKey.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                   nullptr, nullptr, nullptr, nullptr);
        // The handle is closed before the key is deleted.
        libKey.reset();
        if (rc == ERROR_SUCCESS && subkeys == 0 && values == 0) {
            rc = RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
            // A key already gone counts as removed.
            if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return HRESULT_FROM_WIN32(rc);
        }
    }
    return S_OK;
}

}  // namespace

TWaylockOPFactory& TWaylockOPFactory::Instance() noexcept {
    // A function-local static, built on the first call and never freed.
    static TWaylockOPFactory factory;
    return factory;
}

HRESULT TWaylockOPFactory::QueryInterface(REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The factory lives as long as the library; its count is the module's.
ULONG TWaylockOPFactory::AddRef() noexcept {
    ModuleAddRef();
    // The returned counts are fixed, because the static object is never deleted. Only the module
    // count changes.
    return 2;
}

ULONG TWaylockOPFactory::Release() noexcept {
    ModuleRelease();
    return 1;
}

HRESULT TWaylockOPFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return TWaylockOP::Create(riid, ppv);
}

HRESULT TWaylockOPFactory::LockServer(BOOL lock) noexcept {
    if (lock)
        ModuleAddRef();
    else
        ModuleRelease();
    return S_OK;
}

HRESULT TWaylockOPFactory::UpdateRegistry(bool Register) noexcept {
    try {
        if (Register) {
            std::wstring path = modulePath();
            // The InprocServer32 path written is the short form when the path holds a blank. The
            // browser-helper key is created only after every class entry was written.
            if (path.empty() || !writeClassEntries(serverPath(path))) return E_FAIL;
            return createBrowserHelperKey() ? S_OK : E_FAIL;
        }
        // Both removals run even when the first fails.
        bool classesRemoved = removeClassEntries();
        bool helperKeyRemoved = deleteBrowserHelperKey();
        return classesRemoved && helperKeyRemoved ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT ServerGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Only the one class this library serves is offered.
    if (rclsid != CLSID_Gatevane) return CLASS_E_CLASSNOTAVAILABLE;
    return TWaylockOPFactory::Instance().QueryInterface(riid, ppv);
}

// Factory references and server locks both keep the count above zero.
HRESULT ServerCanUnloadNow() noexcept { return ModuleCount() == 0 ? S_OK : S_FALSE; }

HRESULT ServerRegister() noexcept {
    try {
        std::wstring path = modulePath();
        if (path.empty()) return E_FAIL;
        // A type library that fails to register stops the step before any class entry is written.
        if (FAILED(registerTypeLib(path, serverPath(path)))) return E_FAIL;
        return TWaylockOPFactory::Instance().UpdateRegistry(true);
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT ServerUnregister() noexcept {
    try {
        std::wstring path = modulePath();
        // Both steps run. An empty path only makes the library load fail, and then the pointer
        // size picks the syskind.
        bool typeLibRemoved = SUCCEEDED(unregisterTypeLib(path));
        bool classesRemoved = SUCCEEDED(TWaylockOPFactory::Instance().UpdateRegistry(false));
        return typeLibRemoved && classesRemoved ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace gv
