#include "effects/ui/MosaicAntiqueDlg.h"

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

namespace {

constexpr int IDC_EDIT_5 = 1268;
constexpr int IDC_SLIDER_5 = 2488;

}  // namespace

C_MosaicAntiqueDlg::C_MosaicAntiqueDlg(QWidget* parent) : C_MosaicGridDlg(IDD_MOSAIC_ANTIQUE, parent) {
    setWindowTitle(QStringLiteral("Mosaic Antique"));
    AddHeading(4, "Mosaic settings");
    m_pTileOpacity = AddIntEdit(5, "&Tile opacity:", IDC_EDIT_3, IDC_SLIDER_3, &m_pTileOpacitySpin);
    m_pGroutPixels = AddIntEdit(6, "&Grout pixels:", IDC_EDIT_4, IDC_SLIDER_4, &m_pGroutPixelsSpin);
    m_pGroutOpacity = AddIntEdit(7, "Grout &opacity:", IDC_EDIT_5, IDC_SLIDER_5, &m_pGroutOpacitySpin);
}

int C_MosaicAntiqueDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    int columns = 0, rows = 0;
    ReadGrid(columns, rows);
    return target->MosaicAntique(columns, rows, GetWindowInt(m_pTileOpacity), GetWindowInt(m_pGroutPixels),
                                 GetWindowInt(m_pGroutOpacity), mask);
}

void C_MosaicAntiqueDlg::LoadSettings() {
    LoadMosaicAntiqueOptions(m_settings);
}

void C_MosaicAntiqueDlg::PutSettings() {
    PutGrid(m_settings.columns, m_settings.rows, m_settings.symmetric);
    m_pTileOpacitySpin->SetRange(0, 100, true);
    m_pTileOpacitySpin->SetPos(m_settings.tileOpacity);
    m_pGroutPixelsSpin->SetRange(0, 10, true);
    m_pGroutPixelsSpin->SetPos(m_settings.groutPixels);
    m_pGroutOpacitySpin->SetRange(0, 100, true);
    m_pGroutOpacitySpin->SetPos(m_settings.groutOpacity);
}

void C_MosaicAntiqueDlg::SaveSettings() {
    m_settings.columns = GetWindowInt(m_pColumns);
    m_settings.rows = GetWindowInt(m_pRows);
    m_settings.symmetric = IsSymmetric();
    m_settings.tileOpacity = GetWindowInt(m_pTileOpacity);
    m_settings.groutPixels = GetWindowInt(m_pGroutPixels);
    m_settings.groutOpacity = GetWindowInt(m_pGroutOpacity);
    SaveMosaicAntiqueOptions(m_settings);
}
