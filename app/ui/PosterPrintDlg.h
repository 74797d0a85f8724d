#pragma once
// "Poster Print" (dialog 2838): the active image enlarged over several
// printer sheets. The poster's width and height in inches keep the image's
// proportions; the preview shows the sheet grid with each sheet's part of the
// image, and a click on a sheet selects it for "Print Sel". Printing runs in
// the progress dialog (C_PosterPrintProgressDlg) and leaves this dialog open.
// The poster width is kept as "PosterWidth" in "Preferences".
// User-interface thread only.

#include <string>

#include "app/ui/PosterLayout.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/AppControls.h"

class C_FloatEdit;
class C_Image;
class C_PrinterSetup;
class CDC;
class QPushButton;

class C_PosterPrintDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_POSTER_PRINT;
    // Poster sizes in inches.
    static constexpr double kMinSize = 0.0001;
    static constexpr double kMaxSize = 100.0;
    static constexpr int kPreviewGap = 6;

    // The printer is observed (null: none, nothing is laid out).
    explicit C_PosterPrintDlg(C_PrinterSetup* printer, QWidget* parent = nullptr);
    ~C_PosterPrintDlg() override;

    // Before the dialog runs: the document's title (empty for none) and the
    // image, observed; it lives while the dialog does.
    void Setup(const std::string& title, const C_Image* image);

    const C_PosterLayout& GetLayout() const { return m_layout; }

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    // "&Print All" is the dialog's OK: it prints and the dialog stays.
    void OnOK() override;
    void OnDestroy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PreviewCtrl;

    void OnWidthChanged();
    void OnHeightChanged();
    void Layout();
    void OnDrawPreview(CDC& dc);
    void OnPreviewClick(int x, int y);
    void OnPrinterSetup();
    void OnPrintAll();
    void OnPrintSelected();
    void RunProgress(int selectedOnly);
    void RedrawPreview();

    C_PrinterSetup* m_pPrinter;         // observed
    const C_Image* m_pImage = nullptr;  // observed
    std::string m_strTitle;
    C_PosterLayout m_layout;
    bool m_bWidthLoaded = false;  // the width came from the setting and may be stored

    // The inputs of the last layout; a layout with the same ones is skipped.
    double m_lastWidth = 0.0;
    double m_lastHeight = 0.0;
    PosterPrinterMetrics m_lastMetrics;

    C_FloatEdit* m_pWidth = nullptr;  // children
    C_FloatEdit* m_pHeight = nullptr;
    PreviewCtrl* m_pPreview = nullptr;
    QPushButton* m_pPrintSelected = nullptr;
};
