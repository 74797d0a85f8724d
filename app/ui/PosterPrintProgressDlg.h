#pragma once
// "Printing..." (dialog 2839): prints the pages of a poster layout, all of
// them or the selected ones, each page as a print job of its own on a worker
// thread, strictly one after the other, and shows how far it is. "Stop
// Printing" lets the running page finish and starts no other.
// User-interface thread only.

#include <memory>
#include <string>

#include "app/ui/PosterLayout.h"
#include "app/ui/PosterPrintWorker.h"
#include "platform/ui/Dialog.h"
#include "resources/ids/AppControls.h"

class C_Image;
class C_PrinterSetup;
class CDC;
class QLabel;
class QProgressBar;

class C_PosterPrintProgressDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_POSTER_PROGRESS;

    // The printer is observed.
    explicit C_PosterPrintProgressDlg(C_PrinterSetup* printer, QWidget* parent = nullptr);
    // Waits for a running page.
    ~C_PosterPrintProgressDlg() override;

    // Before the dialog runs: all observed; selectedOnly 1 prints the
    // selected pages, 0 every page.
    void Setup(const std::string& title, const C_Image* image, const C_PosterLayout* layout,
               int selectedOnly);

    int GetPageCount() const { return m_nCount; }
    int GetPagesStarted() const { return m_nPageIndex; }
    // The job of the page printing or printed last; null before the first.
    const C_PosterPrintWorker* GetWorker() const { return m_pWorker.get(); }

protected:
    bool DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    void CreatePrinterDevice();
    void PrintNextPage();
    LRESULT OnProgress(LPARAM percent);
    LRESULT OnJobMessage(LPARAM what);

    C_PrinterSetup* m_pPrinter;  // observed
    std::string m_strTitle;
    const C_Image* m_pImage = nullptr;          // observed
    const C_PosterLayout* m_pLayout = nullptr;  // observed
    int m_bSelectedOnly = 0;
    int m_nCount = 0;
    int m_nPageIndex = 0;
    int m_nPagesDone = 0;
    bool m_bCancelled = false;
    std::unique_ptr<CDC> m_pDC;
    std::unique_ptr<C_PosterPrintWorker> m_pWorker;

    QProgressBar* m_pAllPages = nullptr;  // children
    QLabel* m_pPageText = nullptr;
    QProgressBar* m_pCurrentPage = nullptr;
    QLabel* m_pPercentText = nullptr;
};
