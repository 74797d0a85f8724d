#pragma once
// C_SlideShowAppHost: what the slide-show windows and the screen-saver
// dialogs need of the application above them. The application registers its
// host at start-up; without one (tests, a bare run) the defaults below hold.
// User-interface thread only.

#include <string>

#include "platform/Win32Types.h"

class QWidget;
class C_SlideShowFrameHost;

class C_SlideShowAppHost {
public:
    virtual ~C_SlideShowAppHost() = default;
    // A standalone saver window went: the (hidden) main frame is closed.
    virtual void CloseMainFrame() {}
    // The full-screen saver window now showing (null when it went); the
    // application keeps it as its saver window.
    virtual void SetSaverWindow(QWidget*) {}
    // The main frame's gradients for the random frames; null: black to white.
    virtual const C_SlideShowFrameHost* GetFrameHost() { return nullptr; }
    // The program's image open dialog, starting from fileName; TRUE with the
    // chosen name in fileName. The default asks with the plain file dialog.
    virtual BOOL PromptImageFileName(QWidget* parent, std::string& fileName, UINT titleId);
};

// The registered host (observed; the application outlives every window).
// GetSlideShowAppHost never answers null: a default host stands in.
void SetSlideShowAppHost(C_SlideShowAppHost* host);
C_SlideShowAppHost& GetSlideShowAppHost();
