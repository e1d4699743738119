// Access rights of shared files.
#include "store/FileAccess.h"

#include <aclapi.h>

namespace gv {

UniqueLocal sharedFileDacl(PACL dacl) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sid);
    if (!CreateWellKnownSid(WinWorldSid, nullptr, sid, &sidSize)) return {};
    EXPLICIT_ACCESSW ea{};
    ea.grfAccessPermissions = kSharedFileRights;
    // SET_ACCESS rather than GRANT_ACCESS: rights beyond these that Everyone was given before
    // (full control, say) must go, not be merged in.
    ea.grfAccessMode = SET_ACCESS;
    ea.grfInheritance = NO_INHERITANCE;
    ea.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    ea.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    ea.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);
    PACL result = nullptr;
    if (SetEntriesInAclW(1, &ea, dacl, &result) != ERROR_SUCCESS) return {};
    return UniqueLocal(result);
}

bool GrantFullAccess(const std::wstring& fileName) {
    PACL oldDacl = nullptr;
    PSECURITY_DESCRIPTOR rawSd = nullptr;
    if (GetNamedSecurityInfoW(fileName.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &oldDacl, nullptr, &rawSd) != ERROR_SUCCESS)
        return false;
    UniqueLocal sd(rawSd);  // owns the memory oldDacl points into
    UniqueLocal newDacl = sharedFileDacl(oldDacl);
    if (!newDacl) return false;
    return SetNamedSecurityInfoW(const_cast<LPWSTR>(fileName.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                 nullptr, nullptr, static_cast<PACL>(newDacl.get()), nullptr) == ERROR_SUCCESS;
}

}  // namespace gv
