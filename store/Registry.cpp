// The registry access object.
#include "store/Registry.h"

namespace gv {

// The current key is closed first because it was opened under the old root and view, and a
// relative path must not resolve against it afterwards.
void Registry::setRootKey(HKEY root, REGSAM view) noexcept {
    closeKey();
    root_ = root;
    view_ = view;
}

// A leading "\" always resolves against the root, even with a key open; "\\Software" gives root_
// with rel "Software", while "Groups" gives the open key with rel "Groups".
HKEY Registry::baseFor(std::wstring_view path, std::wstring& rel) const {
    if (!path.empty() && path.front() == L'\\') {
        rel.assign(path.substr(1));
        return root_;
    }
    rel.assign(path);
    return cur_ ? cur_.get() : root_;
}

bool Registry::openKey(std::wstring_view path, bool canCreate) {
    std::wstring rel;
    HKEY base = baseFor(path, rel);
    UniqueHKey key;
    LONG rc;
    if (canCreate)
        rc = RegCreateKeyExW(base, rel.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_ | view_, nullptr, key.put(),
                             nullptr);
    else
        rc = RegOpenKeyExW(base, rel.c_str(), 0, access_ | view_, key.put());
    if (!ok(rc)) return false;
    // A path from the root replaces curPath_, while a path relative to the open key extends it;
    // with curPath_ "Software\\Gatevane", opening "Groups" gives "Software\\Gatevane\\Groups".
    if (base == root_ || base != cur_.get())
        curPath_ = rel;
    else
        curPath_ = curPath_.empty() ? rel : curPath_ + L"\\" + rel;
    // The old key is replaced only after the call, since it may still have served as `base`; on
    // failure the return above leaves cur_ and curPath_ as they were.
    cur_ = std::move(key);
    return true;
}

bool Registry::openKeyReadOnly(std::wstring_view path) {
    // The object's own rights are restored afterwards, so later opens ask for them again.
    REGSAM saved = access_;
    access_ = KEY_READ;
    bool r = openKey(path, false);
    access_ = saved;
    return r;
}

void Registry::closeKey() noexcept {
    cur_.reset();
    curPath_.clear();
}

bool Registry::keyExists(std::wstring_view path) const {
    std::wstring rel;
    HKEY base = baseFor(path, rel);
    UniqueHKey key;
    // Asking only for STANDARD_RIGHTS_READ lets the key be tested with few rights; a denied open
    // still shows that the key is there, so it counts as existing.
    LONG rc = RegOpenKeyExW(base, rel.c_str(), 0, STANDARD_RIGHTS_READ | view_, key.put());
    lastError_ = rc;
    return rc == ERROR_SUCCESS || rc == ERROR_ACCESS_DENIED;
}

bool Registry::createKey(std::wstring_view path) {
    std::wstring rel;
    HKEY base = baseFor(path, rel);
    UniqueHKey key;
    return ok(RegCreateKeyExW(base, rel.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_ | view_, nullptr, key.put(),
                              nullptr));
}

LONG deleteKeyTree(HKEY parent, const std::wstring& sub, REGSAM view) {
    UniqueHKey key;
    LONG rc = RegOpenKeyExW(parent, sub.c_str(), 0, KEY_READ | KEY_WRITE | DELETE | view, key.put());
    // An absent subtree counts as deleted, so recursion over a key removed meanwhile does not
    // fail.
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    // Children first; enumerate from the front each time since deleting shifts the indices.
    for (;;) {
        // 256 characters hold any registry key name, whose length is at most 255.
        wchar_t name[256];
        DWORD len = 256;
        LONG e = RegEnumKeyExW(key.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (e == ERROR_NO_MORE_ITEMS) break;
        if (e != ERROR_SUCCESS) return e;
        LONG d = deleteKeyTree(key.get(), name, view);
        if (d != ERROR_SUCCESS) return d;
    }
    // The handle is released before the key itself is deleted, so this function holds no open
    // handle on it.
    key.reset();
    // RegDeleteKeyW always deletes in the process's own view.
    rc = RegDeleteKeyExW(parent, sub.c_str(), view, 0);
    // A key that vanished between the open and the delete also counts as deleted.
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

bool Registry::deleteKey(std::wstring_view path) {
    std::wstring rel;
    HKEY base = baseFor(path, rel);
    // An empty relative path (for example "\\") would name the root or the current key itself, so
    // it is refused with ERROR_INVALID_PARAMETER.
    if (rel.empty()) return ok(ERROR_INVALID_PARAMETER);
    return ok(deleteKeyTree(base, rel, view_));
}

bool Registry::valueExists(std::wstring_view name) const { return tryValueType(name).has_value(); }

std::optional<DWORD> Registry::tryValueType(std::wstring_view name) const {
    if (!cur_) return std::nullopt;
    std::wstring n(name);
    DWORD type = 0;
    if (!ok(RegQueryValueExW(cur_.get(), n.c_str(), nullptr, &type, nullptr, nullptr))) return std::nullopt;
    return type;
}

std::optional<std::wstring> Registry::tryReadString(std::wstring_view name) const {
    if (!cur_) return std::nullopt;
    std::wstring n(name);
    // The size is asked for again on each try, so a value that grows between the size query and
    // the read is retried, at most four times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0, size = 0;
        if (!ok(RegQueryValueExW(cur_.get(), n.c_str(), nullptr, &type, nullptr, &size))) return std::nullopt;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
        // One extra character leaves room when the value is stored without a terminator; a size of
        // 10 bytes gives 6 characters (12 bytes).
        std::wstring buf(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
        LONG rc = RegQueryValueExW(cur_.get(), n.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got);
        if (rc == ERROR_MORE_DATA) continue;  // grew in between
        if (!ok(rc)) return std::nullopt;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
        // The length comes from the bytes actually returned; a stored "abc" with its terminator (8
        // bytes) becomes 4 characters, then "abc" once trailing NULs are dropped.
        buf.resize(got / sizeof(wchar_t));
        while (!buf.empty() && buf.back() == L'\0') buf.pop_back();
        return buf;
    }
    return std::nullopt;
}

std::optional<DWORD> Registry::tryReadInteger(std::wstring_view name) const {
    if (!cur_) return std::nullopt;
    std::wstring n(name);
    DWORD type = 0, value = 0, size = sizeof(value);
    LONG rc = RegQueryValueExW(cur_.get(), n.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    // A longer value fails the query with ERROR_MORE_DATA, and a shorter REG_DWORD fails the size
    // test, so both read as absent.
    if (!ok(rc) || type != REG_DWORD || size != sizeof(value)) return std::nullopt;
    return value;
}

std::optional<bool> Registry::tryReadBool(std::wstring_view name) const {
    auto v = tryReadInteger(name);
    if (!v) return std::nullopt;
    return *v != 0;
}

std::optional<std::vector<BYTE>> Registry::tryReadBinary(std::wstring_view name) const {
    if (!cur_) return std::nullopt;
    std::wstring n(name);
    DWORD type = 0, size = 0;
    if (!ok(RegQueryValueExW(cur_.get(), n.c_str(), nullptr, &type, nullptr, &size))) return std::nullopt;
    // Any type is returned as raw bytes; a value that grows between the two queries makes the
    // second fail and reads as absent.
    std::vector<BYTE> data(size);
    if (!ok(RegQueryValueExW(cur_.get(), n.c_str(), nullptr, &type, data.data(), &size))) return std::nullopt;
    // The vector is cut to the bytes the second query reported.
    data.resize(size);
    return data;
}

namespace {
LONG setString(HKEY key, std::wstring_view name, std::wstring_view value, DWORD type) {
    std::wstring n(name), v(value);
    // The size includes the terminating NUL: "ab" is written as 6 bytes.
    return RegSetValueExW(key, n.c_str(), 0, type, reinterpret_cast<const BYTE*>(v.c_str()),
                          static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
}
}  // namespace

bool Registry::writeString(std::wstring_view name, std::wstring_view value) {
    // Without a current key, ERROR_INVALID_HANDLE is kept in lastError so the caller sees a code.
    if (!cur_) return ok(ERROR_INVALID_HANDLE);
    return ok(setString(cur_.get(), name, value, REG_SZ));
}

bool Registry::writeExpandString(std::wstring_view name, std::wstring_view value) {
    if (!cur_) return ok(ERROR_INVALID_HANDLE);
    return ok(setString(cur_.get(), name, value, REG_EXPAND_SZ));
}

bool Registry::writeInteger(std::wstring_view name, DWORD value) {
    if (!cur_) return ok(ERROR_INVALID_HANDLE);
    std::wstring n(name);
    return ok(RegSetValueExW(cur_.get(), n.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)));
}

bool Registry::writeBinary(std::wstring_view name, const void* data, DWORD size) {
    if (!cur_) return ok(ERROR_INVALID_HANDLE);
    std::wstring n(name);
    return ok(RegSetValueExW(cur_.get(), n.c_str(), 0, REG_BINARY, static_cast<const BYTE*>(data), size));
}

bool Registry::deleteValue(std::wstring_view name) {
    if (!cur_) return ok(ERROR_INVALID_HANDLE);
    std::wstring n(name);
    LONG rc = RegDeleteValueW(cur_.get(), n.c_str());
    return ok(rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc);
}

std::optional<KeyState> Registry::tryKeyState() const {
    if (!cur_) return std::nullopt;
    KeyState state;
    // Only the subkey count, the value count and the write time are asked for; the other outputs
    // are null.
    if (!ok(RegQueryInfoKeyW(cur_.get(), nullptr, nullptr, nullptr, &state.subkeys, nullptr, nullptr, &state.values,
                             nullptr, nullptr, nullptr, &state.lastWrite)))
        return std::nullopt;
    return state;
}

std::vector<std::wstring> Registry::keyNames() const {
    std::vector<std::wstring> names;
    if (!cur_) return names;
    // The loop ends at the first error of any kind, ERROR_NO_MORE_ITEMS included, so a failed read
    // ends the list early.
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD len = 256;
        LONG rc = RegEnumKeyExW(cur_.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) break;
        // `len` comes back as the name's length without its terminator.
        names.emplace_back(name, len);
    }
    return names;
}

std::vector<std::wstring> Registry::valueNames() const {
    std::vector<std::wstring> names;
    if (!cur_) return names;
    DWORD maxLen = 0;
    // maxLen is the longest value name in characters, without its terminator; the buffer adds room
    // for it.
    if (RegQueryInfoKeyW(cur_.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxLen, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return names;
    std::wstring buf(maxLen + 2, L'\0');
    for (DWORD i = 0;; ++i) {
        // `len` is reset on each pass because the call overwrites it with the length it read.
        DWORD len = static_cast<DWORD>(buf.size());
        LONG rc = RegEnumValueW(cur_.get(), i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) break;
        names.emplace_back(buf.data(), len);
    }
    return names;
}

}  // namespace gv
