#pragma once
// The page-setup dialog of an image window (template 1937): the page-setup
// dialog with a print-area chooser, an Adjust group (Center, Full Size,
// Reset) and a Maintain Aspect Ratio box. Its four margin edits place the
// image on the paper: left and top are the image's position, right and bottom
// the paper left beside it. Lengths are thousandths of an inch. The sample
// page shows the image (or the chosen print area) in the margin rectangle;
// every change is stored in the document's print placement at once.
// User-interface thread only.

#include "common/PtrArray.h"
#include "image/Image.h"
#include "platform/ui/PageSetupDialog.h"
#include "view/PagePlacement.h"

class CKZRDoc;
struct C_PrintArea;

class C_PageSetupPreviewDlg : public CPageSetupDialog {
public:
    // The caller passes PSD_MARGINS; lengths become thousandths of an inch.
    explicit C_PageSetupPreviewDlg(DWORD flags, QWidget* parent = nullptr);

    // Before the dialog runs: the document, its flattened image (kept, not
    // owned), its print areas and the selected one (-1: none).
    void SetImage(CKZRDoc* document, const C_Image* image, C_PtrArray<C_PrintArea>* printAreas, int selected);

    // The placement being edited (left, top, width, height, keep-aspect).
    int GetPlacementLeft() const { return m_left; }
    int GetPlacementTop() const { return m_top; }
    int GetPlacementWidth() const { return m_width; }
    int GetPlacementHeight() const { return m_height; }
    BOOL GetKeepAspect() const { return m_keepAspect; }

protected:
    bool OnInitDialog() override;
    BOOL PreDrawPage(WORD paper, WORD flags, PAGESETUPDLG_* psd) override;
    // Draws the shown image in the margin rectangle (WM_PSD_GREEKTEXTRECT).
    BOOL OnDrawPage(CDC* dc, UINT message, RECT* rect) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override { m_bInitialised = false; }

private:
    void OnCenter();
    void OnFullSize();
    void OnKeepAspect();
    void OnReset();
    void OnSelectPrintArea();

    void ChooseShownImage();
    void ComputePlacement();
    void ShowPlacement();
    void ReadPlacement();
    void StorePlacement();
    void NaturalSize(int& width, int& height) const;

    CKZRDoc* m_pDocument = nullptr;  // observed
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_resolutionX = 72;
    int m_resolutionY = 72;
    const C_Image* m_pSourceImage = nullptr;  // the caller's
    const C_Image* m_pShownImage = nullptr;   // the source or m_printAreaImage
    C_Image m_printAreaImage;
    PagePlacement m_stored;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    BOOL m_keepAspect = TRUE;
    int m_paperWidth = 0;
    int m_paperHeight = 0;
    bool m_bInitialised = false;
    C_PtrArray<C_PrintArea>* m_pPrintAreas = nullptr;  // observed
    int m_nSelectedPrintArea = -1;
};
