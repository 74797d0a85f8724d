/*
 * Turns a push button's Qt paint and click events into messages to its parent, passing the
 * pressed, disabled and focused states as flags in the draw record.
 */
#include "platform/ui/OwnerDrawButton.h"

#include <QPainter>

#include "platform/gdi/DC.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

COwnerDrawButton::COwnerDrawButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] { SendCommandToParent(this, BN_CLICKED); });
}

void COwnerDrawButton::paintEvent(QPaintEvent*) {
    PaintThroughDC(this, true, [this](CDC& dc) {
        const int id = GetDlgCtrlID(this);
        UINT state = 0;
        if (isDown())
            state |= ODS_SELECTED;
        if (!isEnabled())
            state |= ODS_DISABLED;
        if (hasFocus())
            state |= ODS_FOCUS;
        // A local that points at the button and its context, so a handler must not keep the
        // pointer after the send returns.
        DRAWITEMSTRUCT record{ODT_BUTTON, static_cast<UINT>(id),         0, ODA_DRAWENTIRE, state, this,
                              &dc,        RECT{0, 0, width(), height()}, 0};
        SendMessage(parentWidget(), WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&record));
    });
}
