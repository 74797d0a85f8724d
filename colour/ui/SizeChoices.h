#pragma once
// The remembered choices of the size dialogs: the Resize and Redimension
// records of the Resize Image dialog and the new-image defaults. The main
// frame keeps them while the program runs (and in the settings between
// runs); the dialogs read them when they open and hand them back on OK.
// User-interface thread only.

#include "common/OptionGroups.h"
#include "common/Sizes.h"

class C_SizeChoices {
public:
    virtual ~C_SizeChoices() = default;
    // resize: the Resize record, else the Redimension record.
    virtual void GetResizeOptions(bool resize, ResizeOptions& options) = 0;
    virtual void SetResizeOptions(bool resize, const ResizeOptions& options) = 0;
    virtual void GetNewImageDefaults(NewImageSpec& defaults) = 0;
    virtual void SetNewImageDefaults(const NewImageSpec& defaults) = 0;
};

// Choices held in memory, starting from the records' defaults (Redimension:
// no aspect lock, all layers, method 2), for windows without a main frame.
class C_SizeChoicesRecord : public C_SizeChoices {
public:
    C_SizeChoicesRecord();
    void GetResizeOptions(bool resize, ResizeOptions& options) override;
    void SetResizeOptions(bool resize, const ResizeOptions& options) override;
    void GetNewImageDefaults(NewImageSpec& defaults) override { defaults = m_newImage; }
    void SetNewImageDefaults(const NewImageSpec& defaults) override { m_newImage = defaults; }

private:
    ResizeOptions m_resize;
    ResizeOptions m_redimension;
    NewImageSpec m_newImage;
};
