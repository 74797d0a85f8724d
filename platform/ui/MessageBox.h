#pragma once
// Message boxes by text or by string id, over QMessageBox. Tests install a
// responder that sees every box and answers it, so no box ever waits for a
// person. User-interface thread only.

#include <functional>
#include <string>

#include "platform/Win32Types.h"

class QWidget;

// Buttons
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
// Default button
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

// Results
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxCall {
    std::string text;
    std::string caption;
    UINT type = MB_OK;         // buttons | icon | default button
    UINT stringId = 0;         // 0 when the box was given its text directly
    QWidget* owner = nullptr;  // the window the box belongs to; none for the application's boxes
};

// Answers a box with one of the results above. An empty responder restores real boxes.
using MessageBoxResponder = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

// Shows the box (caption: the application's display name) and returns the button chosen.
// Escape gives IDCANCEL where the box has Cancel, IDNO for Yes/No, else IDOK.
int AfxMessageBox(const std::string& text, UINT type = MB_OK);
// The text is the string-table entry (empty when the id is missing).
int AfxMessageBox(UINT stringId, UINT type = MB_OK);
// A box with a caption of its own, modal to its owner window (none: a box of
// its own, owned by no window).
int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT type = MB_OK);
