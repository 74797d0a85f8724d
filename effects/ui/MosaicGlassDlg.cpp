#include "effects/ui/MosaicGlassDlg.h"

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

namespace {

constexpr int IDC_EDIT_5 = 1268;
constexpr int IDC_EDIT_6 = 1269;
constexpr int IDC_SLIDER_5 = 2488;
constexpr int IDC_SLIDER_6 = 2487;

}  // namespace

C_MosaicGlassDlg::C_MosaicGlassDlg(QWidget* parent) : C_MosaicGridDlg(IDD_MOSAIC_GLASS, parent) {
    setWindowTitle(QStringLiteral("Mosaic Glass"));
    AddHeading(4, "Mosaic settings");
    m_pGlassCurvature = AddIntEdit(5, "&Glass curvature:", IDC_EDIT_3, IDC_SLIDER_3, &m_pGlassCurvatureSpin);
    m_pEdgeCurvature = AddIntEdit(6, "&Edge curvature:", IDC_EDIT_6, IDC_SLIDER_6, &m_pEdgeCurvatureSpin);
    m_pGroutSize = AddIntEdit(7, "&Grout size:", IDC_EDIT_4, IDC_SLIDER_4, &m_pGroutSizeSpin);
    m_pGroutOpacity = AddIntEdit(8, "Grout &opacity:", IDC_EDIT_5, IDC_SLIDER_5, &m_pGroutOpacitySpin);
}

int C_MosaicGlassDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    int columns = 0, rows = 0;
    ReadGrid(columns, rows);
    return target->MosaicGlass(columns, rows, GetWindowInt(m_pGlassCurvature), GetWindowInt(m_pEdgeCurvature),
                               GetWindowInt(m_pGroutSize), GetWindowInt(m_pGroutOpacity), mask);
}

void C_MosaicGlassDlg::LoadSettings() {
    LoadMosaicGlassOptions(m_settings);
}

void C_MosaicGlassDlg::PutSettings() {
    PutGrid(m_settings.columns, m_settings.rows, m_settings.symmetric);
    m_pGlassCurvatureSpin->SetRange(50, 100, true);
    m_pGlassCurvatureSpin->SetPos(m_settings.glassCurvature);
    m_pEdgeCurvatureSpin->SetRange(0, 10, true);
    m_pEdgeCurvatureSpin->SetPos(m_settings.edgeCurvature);
    m_pGroutSizeSpin->SetRange(0, 10, true);
    m_pGroutSizeSpin->SetPos(m_settings.groutSize);
    m_pGroutOpacitySpin->SetRange(0, 100, true);
    m_pGroutOpacitySpin->SetPos(m_settings.groutOpacity);
}

void C_MosaicGlassDlg::SaveSettings() {
    m_settings.columns = GetWindowInt(m_pColumns);
    m_settings.rows = GetWindowInt(m_pRows);
    m_settings.symmetric = IsSymmetric();
    m_settings.glassCurvature = GetWindowInt(m_pGlassCurvature);
    m_settings.edgeCurvature = GetWindowInt(m_pEdgeCurvature);
    m_settings.groutSize = GetWindowInt(m_pGroutSize);
    m_settings.groutOpacity = GetWindowInt(m_pGroutOpacity);
    SaveMosaicGlassOptions(m_settings);
}
