#pragma once
// What the pattern and texture pickers take from the main frame: its pattern
// and texture libraries. The main frame installs itself at start-up and
// removes itself before it destroys the libraries; tests install a double.
// User-interface thread only.

class C_ImageLibrary;

class C_LibraryServices {
public:
    virtual ~C_LibraryServices() = default;
    // Observed, never owned by the caller; null when there is none.
    virtual C_ImageLibrary* GetPatternLibrary() = 0;
    virtual C_ImageLibrary* GetTextureLibrary() = 0;
};

// Null until one is installed: the pickers then list nothing.
C_LibraryServices* GetLibraryServices();
void SetLibraryServices(C_LibraryServices* services);
