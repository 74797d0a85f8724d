#pragma once
// C_BrushComboBox: an image combo box whose items are the Brush Palette's
// brushes, preceded by a brush of its own (item 0, set with CopyBrush). The
// item count is fixed when the combo is made: brushes added to the palette
// later are not listed. Each item shows as a 36 x 36 cell: a small tip at its
// own size in the middle of a white cell, a larger one scaled to the cell.
// The drop-down shows 6 columns by 4 rows of cells. User-interface thread only.

#include <memory>

#include "common/ui/ImageComboBox.h"

class C_BrushDefinition;
class C_BrushSet;
class C_Image;

constexpr int kBrushComboCell = 36;

// The palette's brushes the combos list (observed; null: none). The frame
// installs the set its Brush Palette shows and removes it before destroying
// it. Returns the previous one.
C_BrushSet* SetBrushComboSource(C_BrushSet* brushes);
C_BrushSet* GetBrushComboSource();

class C_BrushComboBox : public C_ImageComboBox {
public:
    explicit C_BrushComboBox(QWidget* parent = nullptr);
    ~C_BrushComboBox() override;

    // The brush of the selected item.
    C_BrushDefinition* GetSelectedBrush() const { return GetBrushForItem(m_curSel); }
    // The index is held to the items: 0 is the combo's own brush, i the palette's brush i - 1.
    C_BrushDefinition* GetBrushForItem(int index) const;
    // Copies the brush into item 0; true on success.
    bool CopyBrush(const C_BrushDefinition& source);
    // The brush the closed combo shows in place of the selection's (null: the selection's).
    void SetShownBrush(C_BrushDefinition* brush);

    int GetCurSel() const override { return m_curSel; }
    void SetCurSel(int index) override { m_curSel = index; }
    int GetCount() const override { return m_count; }
    bool HasItemNames() const override { return false; }
    // The 36 x 36 item image (valid until the next call); null when it cannot be made.
    C_Image* GetCurImage() override;
    C_Image* GetItemImage(int index) override;

protected:
    // The base's binding, then the drop-down's 6 x 4 cells of 36 x 36.
    void PreSubclassWindow() override;

private:
    C_Image* RenderItem(C_BrushDefinition* brush);

    std::unique_ptr<C_BrushDefinition> m_ownBrush;
    std::unique_ptr<C_Image> m_tipImage;     // 400 x 400 grey
    std::unique_ptr<C_Image> m_colourImage;  // 400 x 400, 24-bit
    std::unique_ptr<C_Image> m_itemImage;    // 36 x 36, 24-bit
    C_BrushDefinition* m_shownBrush = nullptr;
    int m_count = 0;
    int m_curSel = 0;
};
