// Keeps exceptions inside our window procedures, dialog procedures and callbacks: mingw's
// unwinder cannot pass through user32 frames, so an exception that escapes ends the process.
#pragma once
#include <exception>
#include <string>
#include <utility>

namespace gv {

// Shows the text of the exception being handled as an error box (no owner, caption "Error").
// Call only from inside a catch block.
void reportCurrentException() noexcept;

// Runs `f`; an exception is reported as an error box and `fallback` is returned instead.
template <class F, class R = decltype(std::declval<F>()())>
R guarded(F&& f, R fallback = R{}) noexcept {
    try {
        return std::forward<F>(f)();
    } catch (...) {
        reportCurrentException();
        return fallback;
    }
}

template <class F>
void guardedVoid(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (...) {
        reportCurrentException();
    }
}

// Text for an exception object, for messages.
std::wstring exceptionText(const std::exception_ptr& e);

}  // namespace gv
