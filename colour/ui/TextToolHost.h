#pragma once
// What the "Add Text" dialog keeps up to date in the main frame: the text
// tool's settings and text and the current tool's anti-alias option. The
// frame implements it and installs itself at start-up (and removes itself
// before it is destroyed); tests install a double. Without one the dialog
// edits settings of its own. User-interface thread only.

#include <string>

#include "document/TextToolSettings.h"

class C_TextToolHost {
public:
    virtual ~C_TextToolHost() = default;
    virtual void GetTextSettings(TextToolSettings& settings) const = 0;
    virtual void SetTextSettings(const TextToolSettings& settings) = 0;
    // The text the image window previews and adds.
    virtual void SetTextToolText(const std::string& text) = 0;
    // The current tool's anti-alias option.
    virtual int GetAntiAlias() const = 0;
    virtual void SetAntiAlias(int flag) = 0;
};

// The installed host (not owned; null: none). Returns the previous one.
C_TextToolHost* SetTextToolHost(C_TextToolHost* host);
C_TextToolHost* GetTextToolHost();
