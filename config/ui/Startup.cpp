// The start-up decisions, free of windows so they can be tested as a table.
#include "config/ui/Startup.h"

#include <windows.h>

#include <exception>
#include <stdexcept>

#include "base/Strings.h"

namespace gv {

StartMode ModeFromArgument(std::wstring_view arg) noexcept {
    if (arg == L"/U") return StartMode::Remove;
    if (arg == L"/I") return StartMode::Install;
    if (arg == L"/UPDATE") return StartMode::Update;
    return StartMode::Interactive;
}

std::wstring UnreadableSettingsText(const std::wstring& fileName, unsigned long error) {
    // A sharing violation at the open, a lock violation at the read: a backup tool, a scanner or
    // any user's program has the file open (the program's folder is readable by every user).
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return L"The file \"" + fileName + L"\" is in use by another program !";
    return L"The file \"" + fileName + L"\" can not be read !";
}

namespace {

std::wstring describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        std::wstring text = fromAnsi(x.what());
        return text.empty() ? std::wstring(L"Unexpected error !") : text;
    } catch (...) {
        return L"Unexpected error !";
    }
}

StartupResult ended(int exitCode) {
    StartupResult r;
    r.exitCode = exitCode;
    return r;
}

}  // namespace

StartupResult RunStartup(StartupSteps& steps, StartMode mode) {
    // Rights and password: a failure here must never let the program open.
    try {
        if (steps.isNT() && !steps.isAdministrator()) {
            steps.showMessage(kNoRightsText);
            return ended(0);
        }
        // An empty store reads as "no password": one whose file could not be read must not open
        // the program, nor run a mode, on that reading.
        if (const std::wstring unreadable = steps.unreadableSettingsMessage(); !unreadable.empty()) {
            steps.showMessage(unreadable);
            return ended(1);
        }
        steps.clearModified();
        if (!steps.checkAdminPassword()) return ended(0);
    } catch (...) {
        StartupResult r = ended(1);
        r.error = describe(std::current_exception());
        return r;
    }

    std::wstring error;
    try {
        steps.buildUsers();
        if (mode == StartMode::Remove) {
            steps.runRemovalMode();
            return ended(0);
        }
        if (mode == StartMode::Install) {
            steps.runRegistrationMode();
            return ended(0);
        }
        steps.loadSettings();
        if (mode == StartMode::Update) {
            steps.runUpdateMode();
            return ended(0);
        }
    } catch (...) {
        error = describe(std::current_exception());
        if (mode != StartMode::Interactive) {
            StartupResult r = ended(1);
            r.error = std::move(error);
            return r;
        }
    }

    // Interactive from here on; a failure in one step does not keep the window hidden.
    StartupResult r;
    r.terminate = false;
    r.showWindow = true;
    auto step = [&](auto&& f) {
        try {
            f();
        } catch (...) {
            if (error.empty()) error = describe(std::current_exception());
        }
    };
    step([&] { steps.setupSkins(); });
    steps.markShown();
    // Showing the first page may fail; the window then shows without a page.
    try {
        steps.showFirstPage();
    } catch (...) {
    }
    step([&] { steps.resetModified(); });
    r.error = std::move(error);
    return r;
}

int InitialUserEntry(const std::vector<std::wstring>& names, const std::wstring& selectedUser) {
    for (size_t i = 0; i < names.size(); ++i) {
        const std::wstring& name = names[i];
        const auto dot = name.find(L'.');
        const std::wstring_view head = dot == std::wstring::npos ? std::wstring_view(name) : std::wstring_view(name).substr(0, dot);
        if (equalsNoCase(head, selectedUser)) return static_cast<int>(i);
    }
    return -1;
}

bool IsWindowsNT() noexcept {
    // GetVersionEx reports the platform id faithfully for this purpose on every version.
    OSVERSIONINFOW vi{};
    vi.dwOSVersionInfoSize = sizeof vi;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&vi)) return true;
#pragma GCC diagnostic pop
    return vi.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool IsAdministrator() noexcept {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size)) return false;
    BOOL member = FALSE;
    if (!CheckTokenMembership(nullptr, sid, &member)) return false;
    return member != FALSE;
}

}  // namespace gv
