/*
 * Links the page-setup dialog to a catalog's print area. On opening, the stored area is turned
 * into four margins; on OK, the margins are turned back into an area; in between, the view draws
 * the sample page. SetView has to come before the dialog runs, because without a view the print
 * area is neither read nor stored.
 */
#include "browser/ui/CatalogPageSetupDlg.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogView.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Glyphs.h"
#include "resources/ids/PageSetupControls.h"

namespace catalog_page_setup {

constexpr int kInchChars = 4;

C_BrowseDoc* CatalogOf(C_BrowseView* view) {
    return view ? dynamic_cast<C_BrowseDoc*>(view->GetDocument()) : nullptr;
}

}  // namespace catalog_page_setup

C_CatalogPageSetupDlg::C_CatalogPageSetupDlg(DWORD flags, QWidget* parent) : CPageSetupDialog(flags, parent) {
    // The margin arithmetic and InchText work in thousandths of an inch, so the unit is forced
    // whatever flags the caller passed.
    m_psd.Flags |= PSD_INTHOUSANDTHSOFINCHES;
    m_psd.Flags &= ~PSD_INHUNDREDTHSOFMILLIMETERS;
}

void C_CatalogPageSetupDlg::SetView(C_BrowseView* view) {
    m_pView = view;
    // A memory context compatible with the screen answers the screen's density.
    if (std::unique_ptr<CDC> screen = CDC::CreateCompatibleDC(nullptr)) {
        // The floor of 1 keeps a reported density of 0 from reaching DrawPagePreview.
        m_nScreenPpiX = std::max(1, screen->GetDeviceCaps(LOGPIXELSX));
        m_nScreenPpiY = std::max(1, screen->GetDeviceCaps(LOGPIXELSY));
    }
}

// Cuts rather than rounds to four characters: 1259 gives "1.259000", then 1.25 and the inch mark;
// 10500 gives 10.5.
std::string C_CatalogPageSetupDlg::InchText(int thousandths) {
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, thousandths * 0.001, std::chars_format::fixed, 6).ptr;
    std::string text(buffer, end);
    text.resize(std::min<std::size_t>(text.size(), catalog_page_setup::kInchChars));
    return text + '"';
}

bool C_CatalogPageSetupDlg::OnInitDialog() {
    const bool result = CPageSetupDialog::OnInitDialog();
    const CSize paper = GetPaperSize();
    const RECT& minimum = m_psd.rtMinMargin;
    C_BrowseDoc* catalog = catalog_page_setup::CatalogOf(m_pView);
    if (!catalog)
        return result;
    int left = 0, top = 0, width = 0, height = 0;
    BOOL valid = FALSE;
    catalog->GetPrintArea(left, top, width, height, valid);
    // The area must fit inside the printer's minimum margins. On paper 8500 wide with minimums of
    // 250, left 1000 and width 6500 end at 7500, within 8250, and the right margin becomes 1000.
    const bool inside = valid && left >= minimum.left && top >= minimum.top &&
                        left + width <= paper.cx - minimum.right && top + height <= paper.cy - minimum.bottom;
    if (!inside)
        return result;  // the system's margins stay
    SetDlgItemText(IDC_PSD_MARGIN_LEFT, InchText(left));
    SetDlgItemText(IDC_PSD_MARGIN_TOP, InchText(top));
    SetDlgItemText(IDC_PSD_MARGIN_RIGHT, InchText(paper.cx - width - left));
    SetDlgItemText(IDC_PSD_MARGIN_BOTTOM, InchText(paper.cy - height - top));
    RedrawSample();
    return result;
}

// Zero lets the sample's drawing go on, so OnDrawPage gets its turn.
BOOL C_CatalogPageSetupDlg::PreDrawPage(WORD, WORD, PAGESETUPDLG_*) {
    return 0;
}

BOOL C_CatalogPageSetupDlg::OnDrawPage(CDC* dc, UINT message, RECT* rect) {
    if (message != WM_PSD_GREEKTEXTRECT || !m_pView || !rect)
        return FALSE;
    // While the dialog is open the edits hold the newest margins, so the sample follows what is
    // typed.
    const RECT margins = IsRunning() ? ReadMarginEdits() : m_psd.rtMargin;
    const CSize paper = GetPaperSize();
    // The printed area is the paper inside the margins.
    const RECT area{margins.left, margins.top, paper.cx - margins.right, paper.cy - margins.bottom};
    m_pView->DrawPagePreview(m_nScreenPpiX, m_nScreenPpiY, area, paper, *rect, dc);
    return TRUE;
}

void C_CatalogPageSetupDlg::OnOK() {
    // The base call checks and stores the margins first; a dialog still running afterwards means
    // they were not accepted, and the catalog stays unchanged.
    CPageSetupDialog::OnOK();
    if (IsRunning())
        return;  // refused
    // The margins chosen become the catalog's print area: without this the
    // dialog would change nothing that is printed.
    if (C_BrowseDoc* catalog = catalog_page_setup::CatalogOf(m_pView)) {
        const CSize paper = GetPaperSize();
        const RECT& m = m_psd.rtMargin;
        catalog->SetPrintArea(m.left, m.top, paper.cx - m.left - m.right, paper.cy - m.top - m.bottom, TRUE);
    }
}
