/*
 * Lists a shared brush set behind one brush owned by the combo, and draws any of them into a
 * single reused cell image. The set is a global pointer looked up at each request, so removing it
 * leaves the palette items without a brush, while the item count stays as the constructor found
 * it. GetCurImage and GetItemImage both end in RenderItem, which overwrites the previous cell.
 */
#include "paint/ui/BrushComboBox.h"

#include <algorithm>

#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "paint/BrushSet.h"

namespace {
C_BrushSet* g_brushComboSource = nullptr;
}

C_BrushSet* SetBrushComboSource(C_BrushSet* brushes) {
    C_BrushSet* previous = g_brushComboSource;
    g_brushComboSource = brushes;
    return previous;
}

C_BrushSet* GetBrushComboSource() {
    return g_brushComboSource;
}

C_BrushComboBox::C_BrushComboBox(QWidget* parent)
    : C_ImageComboBox(parent),
      m_ownBrush(std::make_unique<C_BrushDefinition>()),
      m_tipImage(std::make_unique<C_Image>()),
      m_colourImage(std::make_unique<C_Image>()),
      m_itemImage(std::make_unique<C_Image>()) {
    // The three images stand or fall together: if one cannot be made all are freed, and the
    // IsValid checks further down refuse the work.
    if (!m_tipImage->CreateGrey(400, 400) || !m_colourImage->Create(400, 400, true, nullptr, 0) ||
        !m_itemImage->Create(kBrushComboCell, kBrushComboCell, true, nullptr, 0)) {
        m_tipImage->Free();
        m_colourImage->Free();
        m_itemImage->Free();
    }
    const C_BrushSet* palette = GetBrushComboSource();
    m_count = (palette ? palette->GetCount() : 0) + 1;
    m_curSel = 0;
    SetImageDrawMode(1);
}

C_BrushComboBox::~C_BrushComboBox() = default;

C_BrushDefinition* C_BrushComboBox::GetBrushForItem(int index) const {
    // Out-of-range indexes are held to the ends, so -1 gives the combo's own brush.
    index = std::clamp(index, 0, m_count - 1);
    if (index == 0)
        return m_ownBrush.get();
    const C_BrushSet* palette = GetBrushComboSource();
    return palette ? palette->GetBrushAt(index - 1) : nullptr;
}

bool C_BrushComboBox::CopyBrush(const C_BrushDefinition& source) {
    if (!m_tipImage->IsValid() || !m_colourImage->IsValid() || !m_itemImage->IsValid())
        return false;
    bool failed = false;
    m_ownBrush->CopyFrom(source, &failed);
    update();
    return !failed;
}

void C_BrushComboBox::SetShownBrush(C_BrushDefinition* brush) {
    m_shownBrush = brush;
    update();
}

C_Image* C_BrushComboBox::GetCurImage() {
    return RenderItem(m_shownBrush ? m_shownBrush : GetSelectedBrush());
}

C_Image* C_BrushComboBox::GetItemImage(int index) {
    return RenderItem(GetBrushForItem(index));
}

C_Image* C_BrushComboBox::RenderItem(C_BrushDefinition* brush) {
    if (!brush || !m_itemImage->IsValid() || !m_tipImage->IsValid())
        return nullptr;
    // Picture brushes show at full size whatever their scale.
    const BYTE scale = brush->m_scale;
    // This writes to the real brush, which may belong to the palette, so the old scale must be put
    // back before any return.
    brush->m_scale = 255;
    const RECT cell = {0, 0, kBrushComboCell, kBrushComboCell};
    int side = 0;
    C_Image* shown = brush->RenderPreviewImage(*m_tipImage, m_colourImage.get(), cell, false,
                                               brush->m_thresholdManual != 0, brush->m_threshold, side);
    brush->m_scale = scale;
    // The cell turns white before the tip is drawn, so a failed or empty tip shows as a blank
    // cell.
    m_itemImage->FillColor(RGB(255, 255, 255));
    if (!shown || side < 1)
        return m_itemImage.get();
    if (side <= kBrushComboCell) {
        // A side of 20 leaves 16 spare pixels and starts at 8; with an odd remainder the extra
        // pixel falls at the right and bottom.
        const int offset = (kBrushComboCell - side) / 2;
        m_itemImage->CopyRectFrom(offset, offset, side, side, *shown, 0, 0);
    } else if (!m_itemImage->Resample(0, 0, 0, side, side, shown, kBrushComboCell, kBrushComboCell, TRUE)) {
        // A failed resample ends in a newly made white cell.
        m_itemImage->Create(kBrushComboCell, kBrushComboCell, true, nullptr, 0);
        m_itemImage->FillColor(RGB(255, 255, 255));
    }
    return m_itemImage.get();
}

void C_BrushComboBox::PreSubclassWindow() {
    C_ImageComboBox::PreSubclassWindow();
    SetDropDownGeometry(6, 4, kBrushComboCell, kBrushComboCell);
}
