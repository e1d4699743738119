// Typed addresses of the selected user and the clear-on-quit value.
#include "config/engine/TypedUrls.h"

#include "store/Registry.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"

namespace gv {

namespace {

// Opens the typed-address key of the selected user without creating it.
bool openTypedUrls(Registry& reg) {
    const UserKeyPath where = UserKeyPathFor(layout::kTypedUrlsKey);
    reg.setRootKey(where.root);
    return reg.openKey(where.path, false);
}

// The text data of the open key's string values, in the registry's order.
std::vector<std::wstring> addressesOf(const Registry& reg) {
    std::vector<std::wstring> urls;
    for (const auto& name : reg.valueNames())
        if (auto data = reg.tryReadString(name)) urls.push_back(std::move(*data));
    return urls;
}

}  // namespace

std::vector<std::wstring> ReadTypedUrls() {
    Registry reg;
    if (!openTypedUrls(reg)) return {};
    return addressesOf(reg);
}

std::vector<std::wstring> RunningUserTypedUrls() {
    std::vector<std::wstring> urls;
    Registry reg;
    reg.setRootKey(HKEY_CURRENT_USER);
    if (!reg.openKeyReadOnly(layout::kTypedUrlsKey)) return urls;
    for (int i = 1; i <= 25; ++i) {
        auto data = reg.tryReadString(L"url" + std::to_wstring(i));
        if (data && !data->empty()) urls.push_back(std::move(*data));
    }
    return urls;
}

bool DeleteTypedUrl(std::wstring_view address) {
    Registry reg;
    if (!openTypedUrls(reg)) return false;
    for (const auto& name : reg.valueNames()) {
        const auto data = reg.tryReadString(name);
        if (data && *data == address) return reg.deleteValue(name);
    }
    return false;
}

std::optional<std::vector<std::wstring>> DeleteAllTypedUrls(const TypedUrlDeleter& deleteValue) {
    Registry reg;
    if (!openTypedUrls(reg)) {
        // A key that is gone holds no address; one that is there but refused may hold any.
        const LONG why = reg.lastError();
        if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) return std::vector<std::wstring>{};
        return std::nullopt;
    }
    // Names first: deleting while enumerating would skip values.
    const std::vector<std::wstring> names = reg.valueNames();
    for (const auto& name : names) (void)(deleteValue ? deleteValue(reg, name) : reg.deleteValue(name));
    return addressesOf(reg);
}

std::optional<bool> ReadClearTypedUrl() {
    if (!OpenUserKey(layout::kProgramKey)) return std::nullopt;
    return Reg.valueExists(layout::kClearTypedURL);
}

bool WriteClearTypedUrl(bool clear) {
    if (!OpenUserKey(layout::kProgramKey)) return false;
    if (clear) return Reg.writeString(layout::kClearTypedURL, L"");
    return Reg.deleteValue(layout::kClearTypedURL);
}

}  // namespace gv
