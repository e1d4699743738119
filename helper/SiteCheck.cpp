// The site-group check.
#include "base/Files.h"
#include "helper/SiteCheck.h"

#include <shellapi.h>

#include <mutex>
#include <set>
#include <utility>

#include "base/Unique.h"
#include "helper/ActivityStep.h"
#include "helper/HelperState.h"
#include "helper/UserKeys.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"
#include "store/services/PasswordDlg.h"
#include "store/services/PasswordScrambling.h"

namespace gv {

namespace {

using settingsfile::GroupValues;

// A key that a save deleted: gone from its parent, or deleted under a handle opened before.
bool keyGone(LONG error) noexcept { return error == ERROR_FILE_NOT_FOUND || error == ERROR_KEY_DELETED; }

// One group of the user's Groups key; nothing when its key is gone. The save of the configuration
// program deletes a dropped group while browsers check navigations, so the group and its site
// list are opened for reading only: a create would bring the group back, empty, and as the last
// group it would then decide every site that no group lists. A key that does not open for
// another reason (the user may not read it) gives a group with the defaults.
std::optional<SiteGroup> tryReadRegistryGroup(const std::wstring& path) {
    SiteGroup group;
    Registry key(KEY_READ);
    key.setRootKey(HKEY_CURRENT_USER);
    if (!key.openKeyReadOnly(path)) {
        if (keyGone(key.lastError())) return std::nullopt;
        return group;
    }
    group.values = readGroupValues(key);
    Registry sites(KEY_READ);
    sites.setRootKey(HKEY_CURRENT_USER);
    if (sites.openKeyReadOnly(path + L"\\" + layout::kUrlsSubkey)) {
        group.patterns = sites.valueNames();
    } else if (!key.tryKeyState() && keyGone(key.lastError())) {
        // The save deletes the site list first, then the key: the values were read while the
        // group was going, or after (the defaults).
        return std::nullopt;
    }
    return group;
}

class RegistryGroups final : public GroupSource {
public:
    RegistryGroups() {
        groups_.setRootKey(HKEY_CURRENT_USER);
        if (openUserKeyToRead(groups_, layout::kGroupsKey)) names_ = groups_.keyNames();
    }
    bool next(SiteGroup& group) override {
        while (index_ < names_.size()) {
            const std::wstring& name = names_[index_++];
            const std::wstring path = std::wstring(L"\\") + layout::kGroupsKey + L"\\" + name;
            if (std::optional<SiteGroup> read = tryReadRegistryGroup(path)) {
                group = std::move(*read);
                return true;
            }
        }
        return false;
    }

private:
    Registry groups_;
    std::vector<std::wstring> names_;
    size_t index_ = 0;
};

class FileGroups final : public GroupSource {
public:
    explicit FileGroups(const IniDocument& file) : file_(file), names_(settingsfile::readGroupNames(file)) {}
    bool next(SiteGroup& group) override {
        if (index_ >= names_.size()) return false;
        const std::wstring& name = names_[index_++];
        group.values = settingsfile::readGroupValues(file_, name);
        group.patterns = settingsfile::readGroupPatterns(file_, name);
        return true;
    }

private:
    const IniDocument& file_;
    std::vector<std::wstring> names_;
    size_t index_ = 0;
};

class ListedGroups final : public GroupSource {
public:
    explicit ListedGroups(std::vector<SiteGroup> groups) : groups_(std::move(groups)) {}
    bool next(SiteGroup& group) override {
        if (index_ >= groups_.size()) return false;
        group = groups_[index_++];
        return true;
    }

private:
    std::vector<SiteGroup> groups_;
    size_t index_ = 0;
};

constexpr std::int64_t kWeekMinutes = 7 * 24 * 60;

std::int64_t weekMinute(std::int64_t day, std::int64_t hour, std::int64_t minute) noexcept {
    return (day * 24 + hour) * 60 + minute;
}

class DialogPrompt final : public PasswordPrompt {
public:
    bool Execute(const std::wstring& password) override {
        TPasswordDlg dlg;
        dlg.setPassword(password);
        return dlg.Execute();
    }
};

// A start that fails is tried again at the next navigation, so the shell must not show its error
// box each time.
bool shellOpen(const std::wstring& program, const std::wstring& parameters) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_HIDE;
    return ShellExecuteExW(&info) != FALSE;
}

bool launchProgram(const std::wstring& program, const std::wstring& parameters) {
    if (checkServices().launch) return checkServices().launch(program, parameters);
    return shellOpen(program, parameters);
}

// Stamps whose update this process started but could not record, because the user may not write
// the Groups key (an administrator made it read-only for the user). Without them every navigation
// would start the configuration program again; with them it starts once per process and stamp.
class UnrecordedStamps {
public:
    bool contains(const std::wstring& userName, const std::wstring& stamp) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return stamps_.count({userName, stamp}) != 0;
    }
    void add(const std::wstring& userName, const std::wstring& stamp) {
        std::lock_guard<std::mutex> lock(mutex_);
        stamps_.emplace(userName, stamp);
    }

private:
    mutable std::mutex mutex_;
    std::set<std::pair<std::wstring, std::wstring>> stamps_;
};

UnrecordedStamps& unrecordedStamps() {
    static UnrecordedStamps stamps;
    return stamps;
}

// Holds the per-user update mutex; ownership is lost to no one when the holder dies (the next
// waiter gets it abandoned, which still serializes).
class UpdateLock {
public:
    explicit UpdateLock(const std::wstring& userName) {
        const std::wstring name = L"Local\\Gatevane.Update." + userName;
        mutex_.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
        if (mutex_) {
            DWORD r = WaitForSingleObject(mutex_.get(), kWaitMs);
            held_ = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
        }
    }
    ~UpdateLock() {
        if (held_) ReleaseMutex(mutex_.get());
    }
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    bool held() const noexcept { return held_; }

private:
    // Asked for only to start an update. Another window holds it for a registry read, a process
    // start and a write; any program of the user may hold it as long as it likes, and the wait
    // holds up the browser's thread, so a lock not free by then means no update at this
    // navigation (a later one tries again).
    static constexpr DWORD kWaitMs = 300;
    UniqueHandle mutex_;
    bool held_ = false;
};

}  // namespace

std::unique_ptr<GroupSource> registryGroups() { return std::make_unique<RegistryGroups>(); }
std::unique_ptr<GroupSource> fileGroups(const IniDocument& file) { return std::make_unique<FileGroups>(file); }
std::unique_ptr<GroupSource> listedGroups(std::vector<SiteGroup> groups) {
    return std::make_unique<ListedGroups>(std::move(groups));
}

bool patternMatches(std::wstring_view url, std::wstring_view pattern) noexcept {
    return !pattern.empty() && url.find(pattern) != std::wstring_view::npos;
}

GroupVerdict judgeGroups(GroupSource& source, std::wstring_view url) {
    GroupVerdict verdict;
    SiteGroup group;
    while (source.next(group)) {
        verdict.decider = std::move(group.values);
        verdict.block = verdict.decider.Disallow && !verdict.decider.inTheList;
        for (const auto& pattern : group.patterns) {
            if (patternMatches(url, pattern)) {
                verdict.block = verdict.decider.Disallow && verdict.decider.inTheList;
                return verdict;
            }
        }
    }
    return verdict;
}

bool InTimeWindow(const SYSTEMTIME& now, const GroupValues& g) noexcept {
    const std::int64_t rawStart = weekMinute(g.StartDay, g.StartHour, g.StartMin);
    const std::int64_t rawFinish = weekMinute(g.FinishDay, g.FinishHour, g.FinishMin);
    // A window that finishes a whole week or more after it starts covers every moment (the
    // default, Sun 00:00 to Sat 24:00, and the same with a finish minute past that, Sat 24:30).
    if (rawFinish - rawStart >= kWeekMinutes) return true;
    // Sat 24:00 is Sun 00:00 (and Sat 24:60 is Sun 01:00): the time dialog offers hours to 24
    // and minutes to 60, so a start or finish just past the week's end is the same moment early
    // on Sunday. Sat 24:00 to Sun 00:00 is then one moment, and such a window always holds.
    const auto placed = [](std::int64_t m) { return m >= kWeekMinutes && m <= kWeekMinutes + 60 ? m - kWeekMinutes : m; };
    const std::int64_t at = weekMinute(now.wDayOfWeek, now.wHour, now.wMinute);
    const std::int64_t start = placed(rawStart);
    const std::int64_t finish = placed(rawFinish);
    if (finish > start) return start <= at && at <= finish;
    if (finish < start) return !(finish < at && at < start);
    return true;
}

CheckServices& checkServices() {
    static CheckServices services;
    return services;
}

bool PasswordRefused(const std::wstring& password) {
    if (password.empty()) return false;
    if (PasswordPrompt* prompt = checkServices().prompt) return !prompt->Execute(password);
    DialogPrompt dialog;
    return !dialog.Execute(password);
}

bool ApplyGroupControls(bool block, const GroupValues& group) {
    if (group.TimeControl && block) {
        std::optional<SYSTEMTIME> now;
        if (checkServices().clock) {
            now = checkServices().clock();
        } else {
            SYSTEMTIME t;
            GetLocalTime(&t);
            now = t;
        }
        block = now && InTimeWindow(*now, group);
    }
    if (group.PassControl && block) {
        std::wstring password;
        try {
            password = DecodePassword(passwordScrambleKey(), group.EncodedPassword);
        } catch (...) {
            // An unreadable password counts as none.
        }
        try {
            block = PasswordRefused(password);
        } catch (...) {
            block = true;  // a prompt that fails keeps the block
        }
    }
    return block;
}

bool RunUpdateStep(const IniDocument& file, const std::wstring& appPath, const std::wstring& userName) {
    const std::wstring stamp = settingsfile::readStamp(file);
    if (stamp.empty()) return false;
    Registry reg;
    reg.setRootKey(HKEY_CURRENT_USER);
    const bool open = openUserKeyToRead(reg, layout::kGroupsKey);
    const auto started = [&] {
        const std::wstring seen = open ? reg.tryReadString(layout::kUpdateDate).value_or(L"") : L"";
        return stamp == seen || unrecordedStamps().contains(userName, stamp);
    };
    // Nearly every navigation has nothing to update: it never asks for the lock.
    if (started()) return false;
    UpdateLock lock(userName);
    if (!lock.held()) return false;
    // Read again under the lock: another window may have started this stamp's update meanwhile.
    if (started()) return false;
    // Nothing started: the stamp stays unrecorded, so a later navigation tries again.
    if (!isRegularFile(appPath) || !launchProgram(appPath, L"/UPDATE")) return false;
    if (!open || !reg.writeString(layout::kUpdateDate, stamp)) unrecordedStamps().add(userName, stamp);
    return true;
}

namespace {

// The verdict of the external settings file's groups, after its update step; nothing when the
// file cannot be used (missing, unreadable, too large) or any step fails, out of memory included.
std::optional<GroupVerdict> fileVerdict(const THelperValues& state, const std::wstring& url) noexcept {
    try {
        const IniFileRead file = readIniFile(state.ExtSetFile);
        if (file.state != IniFileState::Read) return std::nullopt;
        RunUpdateStep(file.document, state.AppPath, state.CurrentUser);
        auto groups = fileGroups(file.document);
        return judgeGroups(*groups, url);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

bool IsUrlBlocked(TCheckWindow& window, const std::wstring& url) {
    if (RunActivityStep(window, url) == ActivityOutcome::WindowClosing) return false;
    const THelperValues state = helperState().values();
    std::optional<GroupVerdict> verdict;
    if (state.UseExtSet) verdict = fileVerdict(state, url);
    if (!verdict) {
        auto groups = registryGroups();
        verdict = judgeGroups(*groups, url);
    }
    return ApplyGroupControls(verdict->block, verdict->decider);
}

}  // namespace gv
