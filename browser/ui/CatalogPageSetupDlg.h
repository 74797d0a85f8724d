#pragma once
// C_CatalogPageSetupDlg: the page-setup dialog of a catalog window. Lengths
// are thousandths of an inch. When the catalog's print area lies inside the
// paper's printable part, the margin edits open on it; the sample page shows
// a miniature of the printed catalog page (header, grid of cells, footer)
// drawn by the catalog view. OK keeps the margins chosen as the catalog's
// print area, which its printing then uses. User-interface thread only.

#include <string>

#include "platform/Win32Types.h"
#include "platform/ui/PageSetupDialog.h"

class C_BrowseView;
class CDC;

class C_CatalogPageSetupDlg : public CPageSetupDialog {
public:
    // The caller passes PSD_MARGINS (and no owner); lengths become
    // thousandths of an inch.
    explicit C_CatalogPageSetupDlg(DWORD flags, QWidget* parent = nullptr);

    // The view previewed (observed), and the screen's pixels per inch.
    void SetView(C_BrowseView* view);
    C_BrowseView* GetView() const { return m_pView; }
    int GetScreenPpiX() const { return m_nScreenPpiX; }
    int GetScreenPpiY() const { return m_nScreenPpiY; }

    // A length in inches as the margin edits show it: value x 0.001 written
    // with six decimals, cut to its first four characters, then the inch
    // mark (500 shows as 0.50", 12345 as 12.3").
    static std::string InchText(int thousandths);

protected:
    bool OnInitDialog() override;
    // 0: the sample page is drawn as usual.
    BOOL PreDrawPage(WORD paper, WORD flags, PAGESETUPDLG_* psd) override;
    // The text rectangle (WM_PSD_GREEKTEXTRECT) shows the view's miniature of
    // the page; every other step is the base's.
    BOOL OnDrawPage(CDC* dc, UINT message, RECT* rect) override;
    void OnOK() override;

private:
    C_BrowseView* m_pView = nullptr;
    int m_nScreenPpiX = 96;
    int m_nScreenPpiY = 96;
};
