#pragma once
// The pattern picker of the Styles dialog and the library manager, and the
// texture picker on the same base: image combo boxes over the main frame's
// pattern or texture library (see common/ui/ControlServices.h).
//
// Items are the library's items, optionally preceded by a custom item (a copy
// of an image, named "Current", 2497): with it, library item i is list item
// i + 1. Each item shows as a cell the size of the combo's image area with
// its image tiled across it (white without an image); the drop-down shows 4
// columns and 3 rows of cells with names. User-interface thread only.

#include <memory>
#include <string>

#include "common/ui/ImageComboBox.h"

class C_Image;
class C_ImageLibrary;

class C_PatternComboBox : public C_ImageComboBox {
public:
    explicit C_PatternComboBox(QWidget* parent = nullptr);
    ~C_PatternComboBox() override;

    // Clears the custom item, takes the library's count, selects item 0 and
    // shows the picture clipped around its centre.
    void FillList();
    // Puts a copy of the image first as the custom item (replacing one held
    // before); the selection index does not move. An empty image removes it.
    void SetCustomImage(const C_Image& image);
    bool HasCustomImage() const { return m_hasCustom; }
    // The custom image for item 0 when there is one, else the library image
    // of the selection; null when it has none.
    C_Image* GetSelectedImage() const;

    // After the library changed: the new count (plus the custom item), the
    // selection kept below it, and a repaint.
    void RefreshList() override;
    int GetCurSel() const override { return m_curSel; }
    int GetCount() const override { return m_count; }
    bool HasItemNames() const override { return true; }
    // The item's cell preview (valid until the next call); null for an index outside the list.
    C_Image* GetCurImage() override;
    C_Image* GetItemImage(int index) override;
    std::string GetItemName(int index) override;
    void SetCurSel(int index) override;

    // The main frame's pattern library; the texture combo answers its texture library.
    virtual C_ImageLibrary* GetLibrary() const;

protected:
    // The base's binding, then the cell preview and the drop-down's 4 x 3 cells.
    void PreSubclassWindow() override;

private:
    std::string m_customLabel;
    std::unique_ptr<C_Image> m_customImage;
    std::unique_ptr<C_Image> m_cell;  // the item preview, the size of the combo's image area
    bool m_hasCustom = false;
    int m_count = 0;
    int m_curSel = 0;
};

class C_TextureComboBox : public C_PatternComboBox {
public:
    explicit C_TextureComboBox(QWidget* parent = nullptr);
    C_ImageLibrary* GetLibrary() const override;
};
