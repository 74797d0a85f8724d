/*
 * Maps list positions to library items and draws previews on demand. The count is cached as the
 * library's count plus one for a custom item, so it goes stale when the library changes until
 * RefreshList runs. Previews share a single cell image that is made when the control is bound.
 */
#include "paint/ui/PatternComboBox.h"

#include <algorithm>

#include "common/ui/ControlServices.h"
#include "image/Image.h"
#include "paint/ImageLibrary.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

C_PatternComboBox::C_PatternComboBox(QWidget* parent)
    : C_ImageComboBox(parent),
      m_customImage(std::make_unique<C_Image>()),
      m_cell(std::make_unique<C_Image>()) {
    // During construction the virtual GetLibrary resolves to this class, so even a texture combo
    // counts the patterns here first.
    FillList();
}

C_PatternComboBox::~C_PatternComboBox() = default;

C_ImageLibrary* C_PatternComboBox::GetLibrary() const {
    C_ControlServices* services = GetControlServices();
    return services ? services->GetPatternLibrary() : nullptr;
}

void C_PatternComboBox::FillList() {
    m_customLabel = LoadStr(IDS_CURRENT_ENTRY);
    m_customImage->Free();
    m_hasCustom = false;
    const C_ImageLibrary* library = GetLibrary();
    m_count = library ? library->GetCount() : 0;
    m_curSel = 0;
    SetImageDrawMode(3);
}

void C_PatternComboBox::SetCustomImage(const C_Image& image) {
    const bool had = m_hasCustom;
    m_hasCustom = m_customImage->Copy(&image) && m_customImage->IsValid();
    if (!m_hasCustom)
        m_customImage->Free();
    // Adds the change in the custom item only: with 10 library items a first image gives 11, a
    // replacement keeps 11, and removing it returns to 10.
    m_count += (m_hasCustom ? 1 : 0) - (had ? 1 : 0);
    update();
}

C_Image* C_PatternComboBox::GetSelectedImage() const {
    if (m_hasCustom && m_curSel == 0)
        return m_customImage.get();
    const C_ImageLibrary* library = GetLibrary();
    return library ? library->GetImage(m_curSel - (m_hasCustom ? 1 : 0)) : nullptr;
}

void C_PatternComboBox::RefreshList() {
    const C_ImageLibrary* library = GetLibrary();
    m_count = (library ? library->GetCount() : 0) + (m_hasCustom ? 1 : 0);
    // An empty list leaves the selection at -1, which GetItemImage and GetItemName reject.
    if (m_curSel > m_count - 1)
        m_curSel = m_count - 1;
    update();
}

C_Image* C_PatternComboBox::GetCurImage() {
    return GetItemImage(m_curSel);
}

// The preview is drawn into the shared cell, so a second call overwrites the picture the first one
// returned.
C_Image* C_PatternComboBox::GetItemImage(int index) {
    if (index < 0 || index >= m_count || !m_cell->IsValid())
        return nullptr;
    const C_Image* tile = nullptr;
    if (m_hasCustom && index == 0) {
        tile = m_customImage.get();
    } else if (const C_ImageLibrary* library = GetLibrary()) {
        tile = library->GetImage(index - (m_hasCustom ? 1 : 0));
    }
    int width = 0;
    int height = 0;
    m_cell->GetSize(width, height);
    if (tile && tile->IsValid())
        m_cell->TileFill(0, 0, 0, 0, width, height, *tile, nullptr);
    else
        m_cell->FillColor(RGB(255, 255, 255));
    return m_cell.get();
}

std::string C_PatternComboBox::GetItemName(int index) {
    if (index < 0 || index >= m_count)
        return {};
    if (m_hasCustom && index == 0)
        return m_customLabel;
    const C_ImageLibrary* library = GetLibrary();
    return library ? library->GetName(index - (m_hasCustom ? 1 : 0)) : std::string();
}

void C_PatternComboBox::SetCurSel(int index) {
    m_curSel = index;
}

void C_PatternComboBox::PreSubclassWindow() {
    // The base goes first, as the image area read next belongs to the bound control.
    C_ImageComboBox::PreSubclassWindow();
    const RECT& area = GetImageRect();
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // A freed cell is invalid, which makes GetItemImage return null instead of drawing.
    if (width < 1 || height < 1 || !m_cell->Create(width, height, true, nullptr, 0))
        m_cell->Free();  // no previews: the combo shows empty cells
    else
        m_cell->FillColor(RGB(255, 255, 255));
    // At least one pixel each way, even when the image area is empty.
    SetDropDownGeometry(4, 3, std::max(width, 1), std::max(height, 1));
}

C_TextureComboBox::C_TextureComboBox(QWidget* parent) : C_PatternComboBox(parent) {
    // By now GetLibrary resolves to the texture version, so this replaces the pattern count taken
    // by the base constructor.
    FillList();  // now through the texture library
}

C_ImageLibrary* C_TextureComboBox::GetLibrary() const {
    C_ControlServices* services = GetControlServices();
    return services ? services->GetTextureLibrary() : nullptr;
}
