/*
 * Holds one pair of printer records and turns them into contexts on request. The constructor fills
 * them from the system default through a print dialog that shows nothing; PrintSetup refreshes
 * them, lends them to a visible dialog and takes them back. CreateDC and GetDeviceMetrics read
 * whatever the pair holds at that moment.
 */
#include "platform/ui/PrinterSetup.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Glyphs.h"
#include "platform/ui/MessageBox.h"

namespace printer_setup {

// A resolution a printer cannot have: sizes would be divided by it.
constexpr int kFallbackDpi = 72;

// The system's default printer's records, both null without one.
void AskDefault(HDevNames& names, HDevMode& mode) {
    CPrintDialog dialog(TRUE);
    dialog.m_pd.Flags |= PD_RETURNDEFAULT;
    // The result needs no check: the dialog starts with empty records, and they stay null when
    // there is no default, so the moves below clear both outputs.
    dialog.DoModal();
    names = std::move(dialog.m_pd.hDevNames);
    mode = std::move(dialog.m_pd.hDevMode);
}

}  // namespace printer_setup

C_PrinterSetup::C_PrinterSetup(QWidget* owner) : m_pOwner(owner) {
    UpdateDefaults(TRUE);
    m_bHasPrinter = m_hDevNames != nullptr;
}

void C_PrinterSetup::UpdateDefaults(BOOL force) {
    if (force || !m_hDevNames) {
        Free();
        printer_setup::AskDefault(m_hDevNames, m_hDevMode);
        return;
    }
    // A printer the user chose stays chosen.
    if (!(m_hDevNames->wDefault & DN_DEFAULTPRN))
        return;
    HDevNames names;
    HDevMode mode;
    printer_setup::AskDefault(names, mode);
    if (!names) {
        Free();
        return;
    }
    // The pair is replaced only when the default really changed, so paper or orientation picked in
    // the dialog survives while the same printer stays the default.
    if (names->driver != m_hDevNames->driver || names->device != m_hDevNames->device ||
        names->output != m_hDevNames->output) {
        m_hDevNames = std::move(names);
        m_hDevMode = std::move(mode);
    }
}

BOOL C_PrinterSetup::PrintSetup() {
    UpdateDefaults(FALSE);
    CPrintDialog dialog(TRUE, CPrintDialog::kStandardFlags);
    dialog.m_pd.hDevMode = std::move(m_hDevMode);
    dialog.m_pd.hDevNames = std::move(m_hDevNames);
    const int result = dialog.DoModal();
    // Taken back whatever the result, or a cancel would lose them. DoModal writes the records only
    // on OK, so after a cancel they return unchanged.
    m_hDevMode = std::move(dialog.m_pd.hDevMode);
    m_hDevNames = std::move(dialog.m_pd.hDevNames);
    return result == IDOK;
}

std::unique_ptr<CDC> C_PrinterSetup::CreateDC() {
    if (!m_hDevNames)
        return nullptr;
    return CreatePrinterDC(m_hDevNames.get(), m_hDevMode.get());
}

// Builds a temporary context just to measure. Once it exists all six outputs are written, so none
// of the pointers may be null.
void C_PrinterSetup::GetDeviceMetrics(int* resX, int* resY, int* printableX, int* printableY, int* physicalX,
                                      int* physicalY) {
    const std::unique_ptr<CDC> dc = CreateDC();
    if (!dc)
        return;
    // A reading below 1 is replaced by the fallback: 0 becomes 72, while 600 stays 600.
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    *resX = dpiX < 1 ? printer_setup::kFallbackDpi : dpiX;
    *resY = dpiY < 1 ? printer_setup::kFallbackDpi : dpiY;
    *printableX = dc->GetDeviceCaps(HORZRES);
    *printableY = dc->GetDeviceCaps(VERTRES);
    *physicalX = dc->GetDeviceCaps(PHYSICALWIDTH);
    *physicalY = dc->GetDeviceCaps(PHYSICALHEIGHT);
}

void C_PrinterSetup::Free() {
    m_hDevNames.reset();
    m_hDevMode.reset();
}
