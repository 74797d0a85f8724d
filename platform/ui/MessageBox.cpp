/*
 * Turns the type word of a message box into a QMessageBox and the clicked button back into an ID
 * result. The public box functions only fill a MessageBoxCall, differing in where text, caption
 * and owner come from, and pass it to Show. Show gives the call to the installed responder if
 * there is one; otherwise it builds the box, runs it modally and looks the click up in its button
 * list.
 */
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "resources/StringTable.h"

namespace {

// Hands out a reference to the one static responder, so the setter assigns to the same object that
// Show tests and calls.
MessageBoxResponder& Responder() {
    static MessageBoxResponder responder;
    return responder;
}

int Show(const MessageBoxCall& call) {
    if (Responder())
        return Responder()(call);

    struct Button {
        QMessageBox::StandardButton button;
        int result;
    };
    // The order matters: the default-button index counts into this list.
    std::vector<Button> buttons;
    switch (call.type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, IDABORT},
                       {QMessageBox::Retry, IDRETRY},
                       {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
            break;
        case MB_RETRYCANCEL:
            buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        default:
            buttons = {{QMessageBox::Ok, IDOK}};
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (call.type & MB_ICONMASK) {
        case MB_ICONHAND:
            icon = QMessageBox::Critical;
            break;
        case MB_ICONQUESTION:
            icon = QMessageBox::Question;
            break;
        case MB_ICONEXCLAMATION:
            icon = QMessageBox::Warning;
            break;
        case MB_ICONASTERISK:
            icon = QMessageBox::Information;
            break;
        default:
            break;
    }
    QMessageBox box(icon, QString::fromStdString(call.caption), QString::fromStdString(call.text),
                    QMessageBox::NoButton, call.owner);
    for (const Button& b : buttons)
        box.addButton(b.button);
    // The default-button bits become a zero-based index: MB_YESNO | MB_DEFBUTTON2 is 0x104, which
    // gives 1 and so No. An index past the list, as in MB_OK | MB_DEFBUTTON2, falls back to the
    // first button.
    const std::size_t def = (call.type & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].button);
    const int clicked = box.exec();
    for (const Button& b : buttons)
        if (clicked == b.button)
            return b.result;
    // Closed by Escape or the window's close box.
    for (const Button& b : buttons)
        if (b.result == IDCANCEL)
            return IDCANCEL;
    // Boxes with a Cancel button have returned above, so a two-button list ending in IDNO can only
    // be Yes/No.
    return buttons.size() == 2 && buttons[1].result == IDNO ? IDNO : IDOK;
}

}  // namespace

void SetMessageBoxResponder(MessageBoxResponder responder) {
    Responder() = std::move(responder);
}

int AfxMessageBox(const std::string& text, UINT type) {
    MessageBoxCall call;
    call.text = text;
    call.caption = QApplication::applicationDisplayName().toStdString();
    call.type = type;
    call.owner = QApplication::activeWindow();
    return Show(call);
}

int AfxMessageBox(UINT stringId, UINT type) {
    MessageBoxCall call;
    call.text = LoadStr(stringId);
    call.caption = QApplication::applicationDisplayName().toStdString();
    call.type = type;
    call.stringId = stringId;
    call.owner = QApplication::activeWindow();
    return Show(call);
}

int MessageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT type) {
    MessageBoxCall call;
    call.text = text;
    call.caption = caption;
    call.type = type;
    call.owner = owner;
    return Show(call);
}
