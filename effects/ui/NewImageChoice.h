#pragma once
// What the pattern dialogs tell their runner after IDOK: whether the user
// asked for the tile as a new image, and the tile itself. The image stays the
// dialog's; the runner may take its pixels over (C_Image::Attach) before the
// dialog goes.

class C_Image;

class C_NewImageChoice {
public:
    virtual ~C_NewImageChoice() = default;

    // The choice as it stood when OK was pressed.
    virtual bool GetNewImageChoice() const = 0;
    // The tile to open (null or invalid when none was made).
    virtual C_Image* GetPatternImage() = 0;
};
