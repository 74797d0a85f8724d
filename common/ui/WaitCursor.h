#pragma once
// A scoped wait cursor around long operations; shows nothing when the program
// runs as a screen saver. Nested objects keep the cursor until the outermost
// ends. User-interface thread only.

class C_WaitCursor {
public:
    C_WaitCursor();
    ~C_WaitCursor();
    C_WaitCursor(const C_WaitCursor&) = delete;
    C_WaitCursor& operator=(const C_WaitCursor&) = delete;

private:
    bool m_bActive = false;
};
