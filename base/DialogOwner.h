// Where a dialog procedure finds the object it forwards to.
#pragma once
#include <windows.h>

namespace gv {

// The dialog manager sends WM_INITDIALOG once, while it makes the dialog, with the object in
// lParam: the object is kept in DWLP_USER then and returned. Any program on the desktop can post
// another WM_INITDIALOG with an lParam of its choosing: that one is not taken, and gives null (the
// procedure then ignores the message). Every other message gives the object kept, null before the
// first WM_INITDIALOG or once the procedure has cleared it.
template <class T>
T* dialogOwner(HWND hwnd, UINT msg, LPARAM lp) noexcept {
    T* kept = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (msg != WM_INITDIALOG) return kept;
    if (kept) return nullptr;
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    return reinterpret_cast<T*>(lp);
}

}  // namespace gv
