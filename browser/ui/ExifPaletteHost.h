#pragma once
// What the Exif palette needs of the main frame, installed by the frame while
// it lives (C_ExifPaletteWnd, browser/ui/ExifPaletteWnd.h). User-interface
// thread only.

class C_ExifPaletteHost {
public:
    virtual ~C_ExifPaletteHost() = default;
    // The palette was closed with its close box: its show preference goes off.
    virtual void HideExifPalettePref() = 0;
    // The palette object is going away.
    virtual void ForgetExifPalette() = 0;
};

// Null when none is installed.
void SetExifPaletteHost(C_ExifPaletteHost* host);
C_ExifPaletteHost* GetExifPaletteHost();
