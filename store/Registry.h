// The registry access object: one root key and one current key, in the manner of the program's
// single shared `Reg`. Readers return std::optional (absent or wrong type -> nullopt), writers
// return false with the Win32 code kept in lastError(). Nothing here throws.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Unique.h"

namespace gv {

// What a key shows of its state without reading its values: when it was last written, and how
// many values and subkeys it holds. A value set, changed or deleted and a subkey created or deleted
// change it (the write time on Windows has the resolution of the system clock's tick).
struct KeyState {
    FILETIME lastWrite{};
    DWORD values = 0;
    DWORD subkeys = 0;

    bool operator==(const KeyState& o) const noexcept {
        return lastWrite.dwLowDateTime == o.lastWrite.dwLowDateTime &&
               lastWrite.dwHighDateTime == o.lastWrite.dwHighDateTime && values == o.values && subkeys == o.subkeys;
    }
};

// The machine's program key (HKEY_LOCAL_MACHINE\Software\Gatevane, with its backups) lies in the
// 32-bit registry view, where the 32-bit configuration program and its installer write it. Every
// reader and writer of that key asks for this view, whatever its own size, so the 64-bit helper
// library sees the same values; 32-bit Windows ignores the flag. Per-user keys have one view.
inline constexpr REGSAM kMachineProgramView = KEY_WOW64_32KEY;

class Registry {
public:
    // `access` is the rights asked for on every open (KEY_ALL_ACCESS for the program, which runs
    // as administrator; KEY_READ for read-only access objects).
    explicit Registry(REGSAM access = KEY_ALL_ACCESS) noexcept : access_(access) {}
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Changing the root closes the current key. Predefined roots only, never owned. `view` (0 or
    // a KEY_WOW64_* flag) is added to every open and delete until the root is set again.
    void setRootKey(HKEY root, REGSAM view = 0) noexcept;
    // HKEY_LOCAL_MACHINE in the view of the machine's program key (kMachineProgramView).
    void setMachineProgramRoot() noexcept { setRootKey(HKEY_LOCAL_MACHINE, kMachineProgramView); }
    HKEY rootKey() const noexcept { return root_; }
    REGSAM access() const noexcept { return access_; }
    void setAccess(REGSAM access) noexcept { access_ = access; }

    // Opens `path` and makes it the current key; the previous current key is closed on success
    // and kept on failure. A path with a leading "\" is taken from the root (the "\" is
    // stripped: the Win32 call refuses it); any other path is relative to the current key when
    // one is open, else to the root. `canCreate` creates the key and every missing key above it.
    [[nodiscard]] bool openKey(std::wstring_view path, bool canCreate);
    // Same as openKey without create, asking only for KEY_READ.
    [[nodiscard]] bool openKeyReadOnly(std::wstring_view path);
    void closeKey() noexcept;
    HKEY currentKey() const noexcept { return cur_.get(); }
    bool hasCurrentKey() const noexcept { return static_cast<bool>(cur_); }
    const std::wstring& currentPath() const noexcept { return curPath_; }

    // Key operations; `path` follows the same rule as openKey.
    bool keyExists(std::wstring_view path) const;
    [[nodiscard]] bool createKey(std::wstring_view path);
    // Deletes the key with all its subkeys; a key that does not exist counts as deleted.
    [[nodiscard]] bool deleteKey(std::wstring_view path);

    // Value operations on the current key. An empty name is the key's default value.
    bool valueExists(std::wstring_view name) const;
    std::optional<DWORD> tryValueType(std::wstring_view name) const;
    // REG_SZ or REG_EXPAND_SZ as stored (no expansion); other types read as absent.
    std::optional<std::wstring> tryReadString(std::wstring_view name) const;
    // REG_DWORD only; other types read as absent.
    std::optional<DWORD> tryReadInteger(std::wstring_view name) const;
    // REG_DWORD read as a flag (non-zero = true).
    std::optional<bool> tryReadBool(std::wstring_view name) const;
    std::optional<std::vector<BYTE>> tryReadBinary(std::wstring_view name) const;
    [[nodiscard]] bool writeString(std::wstring_view name, std::wstring_view value);
    [[nodiscard]] bool writeExpandString(std::wstring_view name, std::wstring_view value);
    [[nodiscard]] bool writeInteger(std::wstring_view name, DWORD value);
    [[nodiscard]] bool writeBool(std::wstring_view name, bool value) { return writeInteger(name, value ? 1 : 0); }
    [[nodiscard]] bool writeBinary(std::wstring_view name, const void* data, DWORD size);
    // A value that does not exist counts as deleted.
    [[nodiscard]] bool deleteValue(std::wstring_view name);

    // The state of the current key; nothing without one or when it cannot be queried.
    std::optional<KeyState> tryKeyState() const;

    // Subkey and value names of the current key, in the order the registry enumerates them.
    std::vector<std::wstring> keyNames() const;
    std::vector<std::wstring> valueNames() const;

    // Win32 code of the last failed operation (ERROR_SUCCESS after a success).
    LONG lastError() const noexcept { return lastError_; }

private:
    // Splits a path into the base key and the relative path per the leading-"\" rule.
    HKEY baseFor(std::wstring_view path, std::wstring& rel) const;
    bool ok(LONG rc) const noexcept {
        lastError_ = rc;
        return rc == ERROR_SUCCESS;
    }

    HKEY root_ = HKEY_CURRENT_USER;
    REGSAM view_ = 0;
    REGSAM access_;
    UniqueHKey cur_;
    std::wstring curPath_;
    mutable LONG lastError_ = ERROR_SUCCESS;
};

// Deletes `sub` under `parent` with all its subkeys; absent counts as deleted. `view` as for
// Registry::setRootKey (kMachineProgramView for the machine's program key).
LONG deleteKeyTree(HKEY parent, const std::wstring& sub, REGSAM view = 0);

}  // namespace gv
