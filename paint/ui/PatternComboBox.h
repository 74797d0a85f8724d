#pragma once
// The pattern picker of the Styles dialog and the library manager, and the
// texture picker on the same base. Both sit on the owner-drawn image combo
// (C_ImageComboBox), which the image combo's controls work builds together
// with their definitions; until then only their interface stands here.
//
// Items are the library's items, optionally preceded by a custom item (a copy
// of an image, named "Current", 2497). Each item shows as a cell of the
// combo's image area with its image tiled across it (white without an
// image); the drop-down shows 4 columns and 3 rows of cells with names.

#include <memory>

class C_Image;
class C_ImageLibrary;

// Derives from C_ImageComboBox once that exists.
class C_PatternComboBox {
public:
    C_PatternComboBox();
    virtual ~C_PatternComboBox();

    // Clears the custom item, takes the library's count and selects item 0.
    void FillList();
    // Puts a copy of the image first as the custom item.
    void SetCustomImage(const C_Image& image);
    // The custom image for item 0 when there is one, else the library image
    // of the selection (shifted by one after a custom item).
    C_Image* GetSelectedImage() const;
    // After the library changed: the new count (plus the custom item), the
    // selection kept within it, and a repaint.
    void RefreshList();

protected:
    // The main frame's pattern library; the texture combo answers its texture library.
    virtual C_ImageLibrary* GetLibrary() const;

private:
    std::unique_ptr<C_Image> m_customImage;
    std::unique_ptr<C_Image> m_cell;  // the item preview, the size of the combo's image area
};

class C_TextureComboBox : public C_PatternComboBox {
protected:
    C_ImageLibrary* GetLibrary() const override;
};
