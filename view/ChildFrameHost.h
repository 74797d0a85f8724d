#pragma once
// What the image window's frame and grid ask of the main frame: the ruler
// preferences and the active image view. The main frame implements it and
// installs itself; without one the defaults answer (pixels, black-and-white
// rulers, no active view). User-interface thread only.

class CKZRView;

class C_ChildFrameHost {
public:
    virtual ~C_ChildFrameHost() = default;
    // Preferences/RulerUnit: 1 inches, 2 centimetres, anything else pixels.
    virtual int GetRulerUnit() const = 0;
    // Preferences/BWRuler: white rulers with black text instead of the system colours.
    virtual int GetBlackAndWhiteRuler() const = 0;
    // The active view when it is an image view (not owned).
    virtual CKZRView* GetActiveImageView() const = 0;
};

// The host in use; never null.
C_ChildFrameHost& GetChildFrameHost();
// Installs a host (the main frame, tests); null restores the default.
void SetChildFrameHost(C_ChildFrameHost* host);
