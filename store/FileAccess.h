// Opening a file to every user of the machine, for the activity log that each user's browser
// appends to.
#pragma once
#include <windows.h>

#include <string>

#include "base/Unique.h"

namespace gv {

// What every user (the Everyone group) may do with the file: read it and append to it, but not
// overwrite what is there, delete it, change its permissions or take it over, so a monitored user
// can neither make the log go away nor rewrite it. The browser helper's append (append + read
// data, for its lock) needs no more.
inline constexpr DWORD kSharedFileRights = FILE_GENERIC_READ | FILE_APPEND_DATA;

// Sets an explicit Everyone entry with kSharedFileRights in the file's access list, keeping every
// other entry (the administrators keep what they had). False when the rights could not be set.
bool GrantFullAccess(const std::wstring& fileName);

// The access list GrantFullAccess sets: `dacl` (may be null) with one explicit Everyone entry of
// kSharedFileRights in place of any explicit Everyone entry it held. Empty on failure.
UniqueLocal sharedFileDacl(PACL dacl);

}  // namespace gv
