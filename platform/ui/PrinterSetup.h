#pragma once
// The printer of the program's own print jobs (posters, batch printing): the
// device records, refreshed from the system's default printer, changed in the
// print-setup dialog, and made into printer contexts on demand.

#include <memory>

#include "platform/ui/Printing.h"

class CDC;
class QWidget;

class C_PrinterSetup {
public:
    explicit C_PrinterSetup(QWidget* owner);

    // Forced, or without device names: takes the default printer. Otherwise,
    // when the held names describe the default printer, follows a changed
    // default (driver, device, output compared exactly) and clears both when
    // there is none; a printer the user chose is kept.
    void UpdateDefaults(BOOL force);
    // The print-setup dialog on the held records; true for OK.
    BOOL PrintSetup();
    // A printer context for the held device; null without names or when it
    // cannot be made. The caller owns it.
    std::unique_ptr<CDC> CreateDC();
    // Dots per inch, printable size and paper size in device pixels; the
    // outputs are left alone without a printer.
    void GetDeviceMetrics(int* resX, int* resY, int* printableX, int* printableY, int* physicalX,
                          int* physicalY);
    BOOL HasPrinter() const { return m_bHasPrinter; }
    // Frees both records.
    void Free();

    const DevNamesBlock* GetDevNames() const { return m_hDevNames.get(); }
    const DevModeBlock* GetDevMode() const { return m_hDevMode.get(); }

private:
    HDevNames m_hDevNames;
    HDevMode m_hDevMode;
    QWidget* m_pOwner;  // kept; the dialogs have no owner
    BOOL m_bHasPrinter = FALSE;
};
