#include "common/ui/DrawingHelpers.h"

#include "platform/gdi/FrameControl.h"
#include "platform/ui/ClientDC.h"

void DrawPushButtonFrame(QWidget* window, CDC* dc, bool pressed, const RECT* rect) {
    const RECT area = rect ? *rect : GetClientRect(window);
    const UINT state = DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0);
    if (dc) {
        DrawFrameControl(dc, area, DFC_BUTTON, state);
        return;
    }
    CClientDC own(window);
    if (own.IsValid())
        DrawFrameControl(&own, area, DFC_BUTTON, state);
}
