// Base writers and readers of the policy store, and the backup of the text settings.
#include "store/policy/PolicyStore.h"

#include <windows.h>

#include <optional>

#include "store/RegistryLayout.h"
#include "store/UserContext.h"

namespace gv {

namespace {

// Runs a store operation with the guarantee the callers rely on: nothing escapes, and `Reg` is
// left with no key open whatever happened.
template <class T, class F>
T guarded(T neutral, F&& body) noexcept {
    try {
        T result = body();
        Reg.closeKey();
        return result;
    } catch (...) {
        Reg.closeKey();
        return neutral;
    }
}

// The backup key of SelectedUser, opened in Reg (create only when asked to).
bool openBackupKey(bool create) {
    Reg.setMachineProgramRoot();
    const std::wstring path = L"\\" + BackupKeyPath(SelectedUser);
    return create ? Reg.openKey(path, true) : Reg.openKeyReadOnly(path);
}

// What the backup key of SelectedUser holds for one name: whether the key exists, and the
// recorded text when the name is recorded.
struct Recorded {
    bool keyExists = false;
    std::optional<std::wstring> value;
};
Recorded readRecorded(std::wstring_view valueName) {
    Recorded r;
    if (!openBackupKey(false)) return r;
    r.keyExists = true;
    r.value = Reg.tryReadString(valueName);
    Reg.closeKey();
    return r;
}

// Records `prior` under the backup key unless the name is recorded already. False when the
// record could not be made (the caller then leaves the user's value alone).
bool recordPrior(std::wstring_view valueName, const std::wstring& prior) {
    if (!openBackupKey(true)) return false;
    bool ok = Reg.valueExists(valueName) || Reg.writeString(valueName, prior);
    Reg.closeKey();
    return ok;
}

// The shared steps of the text writers. `shellFolder` selects the folder rules: a restore takes
// only a recorded name, an empty text writes nothing, and the write keeps the value's type.
bool writeText(const wchar_t* key, std::wstring_view valueName, std::wstring_view value, int mode, bool shellFolder) {
    std::wstring text(value);
    if (mode & kModeRestore) {
        Recorded r = readRecorded(valueName);
        if (!r.keyExists) return true;
        text = r.value.value_or(std::wstring());
    }

    // The prior value is read before anything is written; an open that fails must not be taken
    // for a missing value, or the backup would record an empty text in place of the real one.
    if (!OpenUserKey(key)) return false;
    std::wstring prior = Reg.tryReadString(valueName).value_or(std::wstring());
    Reg.closeKey();

    if ((mode & kModeBackup) && !recordPrior(valueName, prior)) return false;

    if (shellFolder && text.empty()) return true;
    if (!OpenUserKey(key)) return false;
    return shellFolder ? WriteKeepingType(valueName, text) : Reg.writeString(valueName, text);
}

bool writeFlag(const wchar_t* key, std::wstring_view valueName, DWORD value) {
    OpenUserKey(key);
    return Reg.writeInteger(valueName, value);
}

std::wstring readText(const wchar_t* key, std::wstring_view valueName) {
    OpenUserKey(key);
    return Reg.tryReadString(valueName).value_or(std::wstring());
}

std::optional<DWORD> readInteger(const wchar_t* key, std::wstring_view valueName) {
    OpenUserKey(key);
    return Reg.tryReadInteger(valueName);
}

bool readFlag(const wchar_t* key, std::wstring_view valueName) { return readInteger(key, valueName).value_or(0) != 0; }

}  // namespace

std::wstring BackupKeyPath(std::wstring_view userName) {
    return std::wstring(layout::kBackupKey) + L"\\" + std::wstring(userName);
}

bool WriteAboutURL(std::wstring_view valueName, std::wstring_view value, int mode) noexcept {
    return guarded(false, [&] { return writeText(policykey::kAboutURLs, valueName, value, mode, false); });
}

bool WriteIEValue(std::wstring_view valueName, std::wstring_view value, int mode) noexcept {
    return guarded(false, [&] { return writeText(policykey::kIE, valueName, value, mode, false); });
}

bool WriteIEMainValue(std::wstring_view valueName, std::wstring_view value, int mode) noexcept {
    return guarded(false, [&] {
        if (mode == kModeDelete) {
            OpenUserKey(policykey::kIEMain);
            return Reg.deleteValue(valueName);
        }
        return writeText(policykey::kIEMain, valueName, value, mode, false);
    });
}

bool WriteShellFolder(std::wstring_view valueName, std::wstring_view value, int mode) noexcept {
    return guarded(false, [&] { return writeText(policykey::kShellFolders, valueName, value, mode, true); });
}

bool WriteKeepingType(std::wstring_view valueName, std::wstring_view value) noexcept {
    try {
        const std::optional<DWORD> type = Reg.tryValueType(valueName);
        if (!type) return true;
        // A REG_SZ folder given a reference to a variable must become REG_EXPAND_SZ; setting the
        // new type and data in one call means a failure leaves the old value in place.
        if (*type == REG_SZ && value.find(L'%') != std::wstring_view::npos) return Reg.writeExpandString(valueName, value);
        if (*type == REG_EXPAND_SZ) return Reg.writeExpandString(valueName, value);
        if (*type == REG_SZ) return Reg.writeString(valueName, value);
        return true;
    } catch (...) {
        return false;
    }
}

bool WriteInfodeliveryRestriction(std::wstring_view valueName, bool value) noexcept {
    return guarded(false, [&] { return writeFlag(policykey::kInfodelivery, valueName, value ? 1 : 0); });
}

bool WriteToolbarRestriction(std::wstring_view valueName, bool value) noexcept {
    return guarded(false, [&] { return writeFlag(policykey::kToolbarRestrictions, valueName, value ? 1 : 0); });
}

bool WriteIERestriction(std::wstring_view valueName, bool value) noexcept {
    return guarded(false, [&] { return writeFlag(policykey::kIERestrictions, valueName, value ? 1 : 0); });
}

bool WriteControlPanelRestriction(std::wstring_view valueName, bool value) noexcept {
    return guarded(false, [&] { return writeFlag(policykey::kControlPanel, valueName, value ? 1 : 0); });
}

bool WriteExplorerRestriction(std::wstring_view valueName, bool value, bool asTwo) noexcept {
    return guarded(false, [&] { return writeFlag(policykey::kExplorer, valueName, value ? (asTwo ? 2 : 1) : 0); });
}

bool WriteToolbarBitmap(std::wstring_view valueName, std::wstring_view value) noexcept {
    return guarded(false, [&] {
        OpenUserKey(policykey::kToolbar);
        return value.empty() ? Reg.deleteValue(valueName) : Reg.writeString(valueName, value);
    });
}

std::wstring ReadAboutURL(std::wstring_view valueName) noexcept {
    return guarded(std::wstring(), [&] { return readText(policykey::kAboutURLs, valueName); });
}

std::wstring ReadIEValue(std::wstring_view valueName) noexcept {
    return guarded(std::wstring(), [&] { return readText(policykey::kIE, valueName); });
}

std::wstring ReadIEMainValue(std::wstring_view valueName) noexcept {
    return guarded(std::wstring(), [&] { return readText(policykey::kIEMain, valueName); });
}

std::wstring ReadShellFolder(std::wstring_view valueName) noexcept {
    return guarded(std::wstring(), [&] { return readText(policykey::kShellFolders, valueName); });
}

std::wstring ReadToolbarBitmap(std::wstring_view valueName) noexcept {
    return guarded(std::wstring(), [&] { return readText(policykey::kToolbar, valueName); });
}

bool ReadInfodeliveryRestriction(std::wstring_view valueName) noexcept {
    return guarded(false, [&] { return readFlag(policykey::kInfodelivery, valueName); });
}

bool ReadToolbarRestriction(std::wstring_view valueName) noexcept {
    return guarded(false, [&] { return readFlag(policykey::kToolbarRestrictions, valueName); });
}

bool ReadIERestriction(std::wstring_view valueName) noexcept {
    return guarded(false, [&] { return readFlag(policykey::kIERestrictions, valueName); });
}

bool ReadExplorerRestriction(std::wstring_view valueName) noexcept {
    return guarded(false, [&] { return readFlag(policykey::kExplorer, valueName); });
}

bool ReadControlPanelRestriction(std::wstring_view valueName) noexcept {
    return guarded(false, [&] { return readInteger(policykey::kControlPanel, valueName) == DWORD{1}; });
}

}  // namespace gv
