#pragma once
// What the colour controls take from the main frame: its colour dialog with
// the frame's custom colours, and the current colours. The main frame
// implements this and installs itself; tests install a double.
// User-interface thread only.

#include <QWidget>

#include "platform/Win32Types.h"

class C_ColorServices {
public:
    virtual ~C_ColorServices() = default;

    // The colour dialog opened on the colour, parented to the window (the
    // frame when null). On OK the colour is replaced and the result is true;
    // Cancel leaves it and answers false.
    virtual bool PickColor(COLORREF& color, QWidget* parent) = 0;
    // The current foreground and background colours.
    virtual COLORREF GetForegroundColor() const = 0;
    virtual COLORREF GetBackgroundColor() const = 0;
};

// The process-wide services: not owned; null (the default) removes them, and
// the controls then offer no colour dialog.
void SetColorServices(C_ColorServices* services);
C_ColorServices* GetColorServices();
