#pragma once
// A device context on a window's client area outside its paint handler. What
// is drawn goes to a surface the window keeps and shows from then on in place
// of its own painting, until it is resized (then it paints itself again).
// Releasing the context (destroying it) schedules a repaint.
// User-interface thread only.

#include <QPointer>
#include <QWidget>

#include "platform/gdi/DC.h"

class CClientDC : public CDC {
public:
    explicit CClientDC(QWidget* window);
    ~CClientDC();

    // False when the window is null or has an empty client area: nothing can be drawn.
    bool IsValid() const { return m_valid; }

private:
    QPointer<QWidget> m_window;
    bool m_valid = false;
};

// The client rectangle: 0, 0, width, height.
RECT GetClientRect(const QWidget* window);
