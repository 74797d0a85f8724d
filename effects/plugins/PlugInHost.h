#pragma once
// C_PlugInHost: what a filter plug-in run and the plug-in palette ask of the
// program around them. The main frame implements it and installs it with
// SetPlugInHost; the plug-in code sits below the document and the windows
// and reaches them through nothing else. User-interface thread only.

#include <cstdint>
#include <string>

#include "platform/Win32Types.h"

class C_Image;
class C_PlugInImageAccess;

class C_PlugInHost {
public:
    // The layered image of the active image document; null when none is active.
    virtual C_PlugInImageAccess* GetActiveLayeredImage() = 0;
    // Gives image the colour bar's current foreground and background colours.
    virtual void SetImageColors(C_Image& image) = 0;
    // The colour dialog opened on colour: false when cancelled (colour kept).
    virtual bool PickColor(COLORREF& colour) = 0;
    // The main window's handle as the plug-in's platform data holds it; 0 when
    // there is none.
    virtual std::uint32_t GetMainWindowHandle() = 0;
    // A message box with the text and an MB_ style; answers the pressed button.
    virtual int ShowMessageBox(const std::string& text, UINT type) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // The progress dialog of a run (dialog 2512, "Press the ESC key to
    // cancel."), a child of the main window made hidden. No event loop runs
    // while a plug-in works, so showing it and setting its percentage paint it
    // at once.
    virtual void CreateProgress() = 0;
    virtual bool IsProgressShown() = 0;
    virtual void ShowProgress() = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void DestroyProgress() = 0;

    // What the plug-in palette asks.
    // The full path of one of the program's stores by its name relative to
    // the store folder ("PlugIns.dat", "Plug-Ins/Filters"); empty for none.
    virtual std::string BuildStorePath(const std::string& name) = 0;
    // The palette was closed with its close box: its show preference goes off.
    virtual void HidePlugInPalettePref() = 0;
    // The palette object is going away.
    virtual void ForgetPlugInPalette() = 0;

protected:
    ~C_PlugInHost() = default;
};

// The installed host (observed; null when none).
void SetPlugInHost(C_PlugInHost* host);
C_PlugInHost* GetPlugInHost();
