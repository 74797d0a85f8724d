/*
 * Adds tile and grout fields to the shared grid panel and passes everything to the antique mosaic.
 * The base class owns the columns, rows and symmetric controls, while the table here ties them by
 * id to this dialog's own record. CallEngine works from the live edits, not from the record.
 */
#include "effects/ui/MosaicAntiqueDlg.h"

#include <cstddef>

#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "image/Image.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kMosaicAntiqueControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(MosaicAntiqueOptions, columns)},
    {IDC_EFFECT_EDIT_2, offsetof(MosaicAntiqueOptions, rows)},
    {IDC_EFFECT_CHECK_1, offsetof(MosaicAntiqueOptions, symmetric)},
    {IDC_EFFECT_EDIT_3, offsetof(MosaicAntiqueOptions, tileOpacity)},
    {IDC_EFFECT_EDIT_4, offsetof(MosaicAntiqueOptions, groutPixels)},
    {IDC_EFFECT_EDIT_5, offsetof(MosaicAntiqueOptions, groutOpacity)},
};

C_MosaicAntiqueDlg::C_MosaicAntiqueDlg(QWidget* parent) : C_MosaicGridDlg(IDD_MOSAIC_ANTIQUE, parent) {
    setWindowTitle(QStringLiteral("Mosaic Antique"));
    // The base class fills rows 0 to 3 of the parameter grid, so this dialog's own rows start at
    // 4.
    AddHeading(4, "Mosaic settings");
    m_pTileOpacity = AddIntEdit(5, "&Tile opacity:", IDC_EFFECT_EDIT_3, IDC_EFFECT_SLIDER_3);
    m_pGroutPixels = AddIntEdit(6, "&Grout pixels:", IDC_EFFECT_EDIT_4, IDC_EFFECT_SLIDER_4);
    m_pGroutOpacity = AddIntEdit(7, "Grout &opacity:", IDC_EFFECT_EDIT_5, IDC_EFFECT_SLIDER_5);
    BindOptions(&m_settings, kMosaicAntiqueControls);
}

int C_MosaicAntiqueDlg::CallEngine(C_Image* target, const C_Image* mask, const RECT*, int) {
    int columns = 0, rows = 0;
    // ReadGrid comes first because it may rewrite the rows edit while symmetric.
    ReadGrid(columns, rows);
    return target->MosaicAntique(columns, rows, GetWindowInt(m_pTileOpacity), GetWindowInt(m_pGroutPixels),
                                 GetWindowInt(m_pGroutOpacity), mask);
}
