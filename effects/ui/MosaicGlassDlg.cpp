/*
 * Extends the shared grid panel with glass, edge and grout fields and runs the glass mosaic with
 * them. The grid controls come from the base class but are bound here, to this dialog's record. A
 * run takes its numbers from the edits and returns the engine's result as it is.
 */
#include "effects/ui/MosaicGlassDlg.h"

#include <cstddef>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kMosaicGlassControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(MosaicGlassOptions, columns)},
    {IDC_EFFECT_EDIT_2, offsetof(MosaicGlassOptions, rows)},
    {IDC_EFFECT_CHECK_1, offsetof(MosaicGlassOptions, symmetric)},
    {IDC_EFFECT_EDIT_3, offsetof(MosaicGlassOptions, glassCurvature)},
    {IDC_EFFECT_EDIT_6, offsetof(MosaicGlassOptions, edgeCurvature)},
    {IDC_EFFECT_EDIT_4, offsetof(MosaicGlassOptions, groutSize)},
    {IDC_EFFECT_EDIT_5, offsetof(MosaicGlassOptions, groutOpacity)},
};

C_MosaicGlassDlg::C_MosaicGlassDlg(QWidget* parent) : C_MosaicGridDlg(IDD_MOSAIC_GLASS, parent) {
    setWindowTitle(QStringLiteral("Mosaic Glass"));
    AddHeading(4, "Mosaic settings");
    m_pGlassCurvature = AddIntEdit(5, "&Glass curvature:", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3);
    // The ids do not follow the order on screen: this second field uses edit 6, while the grout
    // fields keep 4 and 5. The binding table must pair them the same way.
    m_pEdgeCurvature = AddIntEdit(6, "&Edge curvature:", IDC_EFFECT_EDIT_6, IDC_EFFECT_SLIDER_6);
    m_pGroutSize = AddIntEdit(7, "&Grout size:", IDC_EFFECT_EDIT_4, IDC_EFFECT_SLIDER_4);
    m_pGroutOpacity = AddIntEdit(8, "Grout &opacity:", IDC_EFFECT_EDIT_5, IDC_EFFECT_SLIDER_5);
    BindOptions(&m_settings, kMosaicGlassControls);
}

int C_MosaicGlassDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    int columns = 0, rows = 0;
    // Going through ReadGrid, not the edits directly, is what applies the symmetric rule.
    ReadGrid(columns, rows);
    return target->MosaicGlass(columns, rows, GetWindowInt(m_pGlassCurvature), GetWindowInt(m_pEdgeCurvature),
                               GetWindowInt(m_pGroutSize), GetWindowInt(m_pGroutOpacity), mask);
}
