/*
 * Wraps Qt's colour dialog, menus, cursor and keyboard queries and text measuring in calls that
 * take Win32-style types. The functions do not call each other and keep no variables here.
 * CompactPathText has the most steps: it measures one shortened candidate after another until one
 * fits.
 */
#include "common/ui/WindowHelpers.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <memory>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Window.h"
#include "resources/Menus.h"

namespace {

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ToColorRef(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

}  // namespace

bool PickColorDialog(QWidget* parent, COLORREF& color, COLORREF customColors[16]) {
    // Without custom colours the dialog keeps its own.
    const int count = customColors ? std::min(QColorDialog::customCount(), 16) : 0;
    // Qt's custom colours are static, shared by its colour dialogs, so the caller's are loaded
    // before the dialog is built and read back once it closes, after Cancel too.
    for (int i = 0; i < count; ++i)
        QColorDialog::setCustomColor(i, ToQColor(customColors[i]));
    QColorDialog dialog(ToQColor(color), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < count; ++i)
        customColors[i] = ToColorRef(QColorDialog::customColor(i));
    if (chosen)
        color = ToColorRef(dialog.selectedColor());
    return chosen;
}

UINT TrackMenuResource(UINT menuId, int x, int y, QWidget* owner) {
    const std::unique_ptr<QMenu> menu = LoadFirstPopup(menuId, nullptr);
    if (!menu)
        return 0;
    // Passing the flags again keeps the menu a popup window; setParent with the parent alone would
    // reset them.
    if (owner)
        menu->setParent(owner, menu->windowFlags());  // the owner's look, for as long as it shows
    QAction* chosen = menu->exec(QPoint(x, y));
    const UINT command = chosen ? MenuCommandOf(chosen) : 0;
    menu->setParent(nullptr);  // ours again, to delete
    return command;
}

bool GetCursorPosIn(const QWidget* window, POINT* point) {
    if (window == nullptr)
        return false;
    const QPoint at = QCursor::pos();
    // widgetAt finds the innermost widget, so the cursor over a child of the window gives false.
    if (QApplication::widgetAt(at) != window)
        return false;
    if (point) {
        const QPoint local = window->mapFromGlobal(at);
        *point = POINT{local.x(), local.y()};
    }
    return true;
}

void CollapseDialogAt(QWidget* window, int controlId) {
    const QWidget* control = FindDlgItem(window, controlId);
    if (window == nullptr || control == nullptr)
        return;
    const int edge = control->mapToGlobal(QPoint(0, 0)).y();
    const QRect outer = window->isWindow() ? window->frameGeometry()
                                           : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    // The title bar and borders are taken off because resize sets the client height: with the
    // frame's top at 100, 30 pixels of frame and the control at 250, the new height is 250 - 100 -
    // 30 = 120.
    const int frameExtra = outer.height() - window->height();
    window->resize(window->width(), std::max(edge - outer.top() - frameExtra, 0));
}

void CompactPathText(std::string& text, const QWidget* window, CFont* font, CDC* dc, RECT* rect) {
    std::unique_ptr<CDC> own;
    if (dc == nullptr) {
        own = CDC::CreateCompatibleDC(nullptr);
        dc = own.get();
    }
    if (dc == nullptr)
        return;
    CFont* previous = font ? dc->SelectObject(font) : nullptr;
    const RECT box = rect ? *rect : GetClientRect(window);
    const int room = box.right - box.left;
    auto measure = [&](const QString& candidate, RECT& out) {
        // DT_CALCRECT writes its result into the rectangle, so each candidate starts from an empty
        // one at the box's corner.
        out = RECT{box.left, box.top, box.left, box.top};
        dc->DrawText(candidate.toStdString(), out, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        return out.right - out.left;
    };
    const QString whole = QString::fromStdString(text);
    RECT measured{};
    QString result = whole;
    if (measure(whole, measured) > room) {
        const QString ellipsis = QStringLiteral("...");
        const qsizetype cut = whole.lastIndexOf(u'/');
        const QString head = cut >= 0 ? whole.left(cut) : QString();
        const QString tail = cut >= 0 ? whole.mid(cut) : whole;
        bool fitted = false;
        // Characters go from the end of the directory part: "/data/images/a.png" is tried as
        // "/data/image.../a.png", then "/data/imag.../a.png", down to ".../a.png".
        for (qsizetype keep = head.size() - 1; keep >= 0 && !fitted; --keep) {
            result = head.left(keep) + ellipsis + tail;
            fitted = measure(result, measured) <= room;
        }
        // Not even the last component fits: it loses characters from its front.
        for (qsizetype drop = 0; drop < tail.size() && !fitted; ++drop) {
            // Without a directory part the loop above does not run, so this one begins with the
            // whole last component behind the dots.
            result = ellipsis + tail.mid(drop);
            fitted = measure(result, measured) <= room;
        }
        // The dots alone are the last resort, even when they are wider than the room; they are
        // measured again so that the rectangle matches the text.
        if (!fitted) {
            result = ellipsis;
            measure(result, measured);
        }
        text = result.toStdString();
    }
    if (rect)
        *rect = measured;
    if (font)
        dc->SelectObject(previous);
}

bool SetFontSmoothing(bool on) {
    return SetTextSmoothing(on);
}

bool IsCtrlKeyDown() {
    // queryKeyboardModifiers asks for the keys' present state, whereas keyboardModifiers would
    // give the state as of the last event received.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

bool IsShiftKeyDown() {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}
