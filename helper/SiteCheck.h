// The site-group check: the groups of the browsing user (registry or external settings file),
// their verdict on a URL, the time window and the password that can lift a block.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ini/SettingsFile.h"

namespace gv {

class TCheckWindow;

// One group as the check holds it while examining it. The password stays scrambled until a
// block asks for it.
struct SiteGroup {
    settingsfile::GroupValues values;
    std::vector<std::wstring> patterns;
};

// Hands out the groups of one source in their order; the check stops pulling at the first
// group with a matching pattern, so later groups are never read.
class GroupSource {
public:
    virtual ~GroupSource() = default;
    // Fills `group` with the next group; false when there is none.
    virtual bool next(SiteGroup& group) = 0;
};

// The groups under HKEY_CURRENT_USER\Software\Gatevane\Groups, in the registry's enumeration
// order at the source's creation. The Groups key is opened with create (or for reading where the
// user may only read it); the group keys and their site lists are only read, never created, and a
// group whose key is gone by the time it is read is skipped. No groups when the Groups key does
// not open.
std::unique_ptr<GroupSource> registryGroups();
// The groups of an external settings file, by the file's reading rules. `file` must outlive the
// source.
std::unique_ptr<GroupSource> fileGroups(const IniDocument& file);
// Groups held in memory.
std::unique_ptr<GroupSource> listedGroups(std::vector<SiteGroup> groups);

// True when `pattern` occurs in `url` exactly (case counts); an empty pattern never matches.
bool patternMatches(std::wstring_view url, std::wstring_view pattern) noexcept;

// The groups' verdict before time window and password: the first group with a matching pattern
// decides (`Disallow` and `inTheList`); when none matches the last group decides (`Disallow` and
// not `inTheList`); no group at all blocks nothing. `decider` holds the deciding group's values.
struct GroupVerdict {
    bool block = false;
    settingsfile::GroupValues decider;
};
GroupVerdict judgeGroups(GroupSource& source, std::wstring_view url);

// True when `now` lies in the group's weekly window. Moments are placed on the week in minutes
// from Sunday 00:00 (64-bit, so stored numbers of any size cannot overflow); both ends count as
// inside, a finish before the start wraps over the week's end, and equal ends hold always. Sat
// 24:00 and Sun 00:00 are one moment: a window ending (or starting) at Sat 24:00 holds at Sun 00:00.
bool InTimeWindow(const SYSTEMTIME& now, const settingsfile::GroupValues& group) noexcept;

// Asks for a group password modally on the calling thread; true when the right one was given.
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    virtual bool Execute(const std::wstring& password) = 0;
};

// What the check takes from outside, replaceable by tests. Null members use the real thing.
struct CheckServices {
    PasswordPrompt* prompt = nullptr;                      // default: a fresh TPasswordDlg per prompt
    std::function<std::optional<SYSTEMTIME>()> clock;      // default: GetLocalTime
    // Starts the configuration program for an update; true when it was started. Default: the
    // shell's "open" verb, hidden.
    std::function<bool(const std::wstring& program, const std::wstring& parameters)> launch;
};
// The services in use; tests install their own and restore the previous ones.
CheckServices& checkServices();

// True when the block stands: an empty password lifts it; otherwise the prompt decides (three
// attempts), a cancel or the third wrong entry keeps it.
bool PasswordRefused(const std::wstring& password);
// The deciding group's time window and password, applied to its verdict.
bool ApplyGroupControls(bool block, const settingsfile::GroupValues& group);

// Update step of the external source: when the file's stamp is not empty and differs from the
// user's recorded UpdateDate, start `appPath` with "/UPDATE" (only when it names an existing
// file) and, once it was started, record the stamp; nothing started leaves the stamp unrecorded
// for a later navigation to try again. A stamp that cannot be recorded (the user may only read the
// Groups key) starts the program once in this process. The start is serialized per user by a
// named mutex, asked for only once the stamps differ and waited for briefly: when another holds
// it, this navigation starts nothing. Returns whether an update was started.
bool RunUpdateStep(const IniDocument& file, const std::wstring& appPath, const std::wstring& userName);

// The whole check of one navigation: activity step, then the groups of the chosen source.
// True = forbid. Runs on the window's thread. The external settings file is the source only when
// it is chosen and read whole; a file that is missing, cannot be opened or read, is too large or
// does not fit in memory leaves the registry's groups in force, so no reader of the file can lift
// them by holding it open.
bool IsUrlBlocked(TCheckWindow& window, const std::wstring& url);

}  // namespace gv
