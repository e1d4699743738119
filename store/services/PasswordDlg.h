// The password prompt shared by gatevane.exe and gatevane.dll: `TPasswordDlg` asks modally for a
// password, allows a limited number of wrong entries and says whether the right one was given.
// Its window `TSecurFrm` is built from an in-memory template with the module handle of the code
// that runs, so it needs no resource in either binary.
#pragma once
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Strings.h"  // equalsAsciiNoCase: the prompt's comparison rule

namespace gv {

// Decides whether an entry is the right password. Called on the prompt's thread.
using PasswordVerifier = std::function<bool(std::wstring_view entry)>;
// Accepts `expected` under the ASCII case rule (group passwords, decoded by the caller).
PasswordVerifier plainPasswordVerifier(std::wstring expected);
// Accepts the entry that matches a stored administrator password hash (see AdminPassword.h).
PasswordVerifier adminHashVerifier(std::wstring storedHash);

// The prompt's rules without a window: one object per prompt, so prompts on different threads
// never share a password or a counter.
class PasswordCheck {
public:
    enum class Outcome {
        Accepted,     // right entry: the prompt closes with OK
        Wrong,        // wrong entry: show the message, empty the field, keep asking
        WrongAndEnd,  // wrong entry that reached the limit: show the message, then close with Cancel
    };
    // A limit of 0 or below never ends the prompt on wrong entries.
    PasswordCheck(PasswordVerifier verifier, int attemptLimit);
    Outcome submit(std::wstring_view entry);
    // True when `entry` is the right password; counts nothing.
    bool matches(std::wstring_view entry) const;
    // Starts a new prompt: the wrong entries count from 0 again.
    void restart() noexcept { wrongAttempts_ = 0; }
    int wrongAttempts() const noexcept { return wrongAttempts_; }
    int attemptLimit() const noexcept { return attemptLimit_; }

private:
    PasswordVerifier verifier_;
    int attemptLimit_;
    int wrongAttempts_ = 0;
};

// The prompt's window. Created by TPasswordDlg::Execute; its window exists only while the prompt
// runs, the object keeps the outcome (modal result, last text of the entry field) afterwards.
class TSecurFrm {
public:
    // Control ids, for tests that drive the window.
    static constexpr int kLabel1 = 1001;
    static constexpr int kEdit1 = 1002;
    static constexpr int kButton1 = 1003;       // "Cancel"
    static constexpr int kSpeedButton1 = 1004;  // "OK", never takes the focus
    // The answer to a wrong entry (caption "Error").
    static constexpr wchar_t kWrongPasswordText[] = L"The Password is wrong !";

    explicit TSecurFrm(PasswordCheck& check);
    TSecurFrm(const TSecurFrm&) = delete;
    TSecurFrm& operator=(const TSecurFrm&) = delete;
    ~TSecurFrm();

    // Shows the window modally on the calling thread and returns the modal result (IDOK or
    // IDCANCEL). Other top-level windows of the thread are disabled meanwhile and exactly those
    // are enabled again afterwards, also when an error ends the prompt (the error is rethrown).
    int ShowModal();

    HWND handle() const noexcept { return hwnd_; }
    int ModalResult() const noexcept { return modalResult_; }
    // Text of the entry field when the window closed (or now, while it runs).
    std::wstring EditText() const;

    // Handlers of the window.
    void FormActivate();
    void SpeedButton1Click();
    bool FormCloseQuery() { return true; }
    // Key preview: runs before any control sees the key. True when the key was handled.
    bool FormKeyDown(WPARAM key);
    void Button1Click() { modalResult_ = IDCANCEL; }

private:
    static INT_PTR CALLBACK dialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    INT_PTR handleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void createControls();

    PasswordCheck& check_;
    HWND hwnd_ = nullptr;
    HFONT labelFont_ = nullptr;
    int modalResult_ = 0;
    std::wstring finalText_;
    std::exception_ptr error_;
};

// The component callers use: set the password (or a verifier) and the attempt count, Execute.
class TPasswordDlg {
public:
    TPasswordDlg() = default;
    virtual ~TPasswordDlg();
    TPasswordDlg(const TPasswordDlg&) = delete;
    TPasswordDlg& operator=(const TPasswordDlg&) = delete;

    // The expected password, compared under the ASCII case rule. Setting it replaces the verifier.
    const std::wstring& Password() const noexcept { return password_; }
    void setPassword(std::wstring value);
    // A verifier in place of a plain password (the administrator password hash).
    void setVerifier(PasswordVerifier verifier);

    // How many wrong entries end the prompt (3 by default; 0 or below: never).
    int AttemptCount() const noexcept { return attemptCount_; }
    void setAttemptCount(int value) noexcept { attemptCount_ = value; }

    // Fired by Execute when the entry field holds the right password at the end, even when the
    // prompt was cancelled after typing it.
    std::function<void(TPasswordDlg& sender)> OnTruePassword;

    // Shows the prompt modally on the calling thread; true when it ended with the right password.
    // Errors inside the prompt propagate after the windows were enabled again.
    virtual bool Execute();
    virtual void DoTruePassword();

    // The form of the last Execute (its window is already destroyed); null before the first.
    TSecurFrm* SecurFrm() const noexcept { return securFrm_.get(); }

private:
    std::wstring password_;
    PasswordVerifier verifier_;
    int attemptCount_ = 3;
    std::unique_ptr<PasswordCheck> check_;
    std::unique_ptr<TSecurFrm> securFrm_;
};

}  // namespace gv
