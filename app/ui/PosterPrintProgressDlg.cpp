/*
 * Turns a poster layout into a chain of print jobs driven by posted messages instead of a loop.
 * OnInitDialog counts the pages and CreatePrinterDevice opens one printer context that the jobs
 * share; PrintNextPage then builds a worker for a single page and starts its thread. When that
 * worker posts its end, OnJobMessage joins the thread and calls PrintNextPage again, until the
 * page index reaches the count and the dialog closes with IDOK. Because the context is shared, a
 * thread has to be joined before the next one starts and before the context is released.
 */
#include "app/ui/PosterPrintProgressDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "image/Image.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrinterSetup.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"

namespace poster_progress {

// The pattern may hold at most two int conversions; printf ignores a surplus argument, so a
// pattern with one number works with b left at 0. Text beyond 127 characters is cut.
std::string FormatId(UINT patternId, int a, int b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, LoadStr(patternId).c_str(), a, b);
    return text;
}

}  // namespace poster_progress

C_PosterPrintProgressDlg::C_PosterPrintProgressDlg(C_PrinterSetup* printer, QWidget* parent)
    : CDialog(IDD, parent), m_pPrinter(printer) {
    setWindowTitle(QStringLiteral("Printing..."));
    SetKeepPlacement(false);
    m_pAllPages = new QProgressBar(this);
    SetDlgCtrlID(m_pAllPages, IDC_POSTER_ALL_PAGES);
    m_pPageText = new QLabel(QStringLiteral("printing page 1 of 9"), this);
    SetDlgCtrlID(m_pPageText, IDC_POSTER_PAGE_TEXT);
    m_pCurrentPage = new QProgressBar(this);
    SetDlgCtrlID(m_pCurrentPage, IDC_POSTER_CURRENT_PAGE);
    m_pPercentText = new QLabel(QStringLiteral("75% complete"), this);
    SetDlgCtrlID(m_pPercentText, IDC_POSTER_PERCENT_TEXT);
    auto* stop = new QPushButton(QStringLiteral("Stop Printing"), this);
    SetDlgCtrlID(stop, IDCANCEL);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("All Pages:"), this));
    layout->addWidget(m_pAllPages);
    layout->addWidget(m_pPageText);
    layout->addWidget(new QLabel(QStringLiteral("Current Page:"), this));
    layout->addWidget(m_pCurrentPage);
    layout->addWidget(m_pPercentText);
    layout->addWidget(stop, 0, Qt::AlignHCenter);

    // The worker posts from its own thread, so these handlers run on the user-interface thread and
    // may touch the widgets; the values travel in lParam.
    OnMessage(UM_POSTER_PROGRESS, [this](WPARAM, LPARAM lParam) { return OnProgress(lParam); });
    OnMessage(UM_POSTER_JOB, [this](WPARAM, LPARAM lParam) { return OnJobMessage(lParam); });
    OnMessage(UM_POSTER_QUERY, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

C_PosterPrintProgressDlg::~C_PosterPrintProgressDlg() {
    // The job uses the context: it ends first.
    if (m_pWorker)
        m_pWorker->StopAndWait();
}

void C_PosterPrintProgressDlg::Setup(const std::string& title, const C_Image* image,
                                     const C_PosterLayout* layout, int selectedOnly) {
    m_strTitle = title;
    m_pImage = image;
    m_pLayout = layout;
    m_bSelectedOnly = selectedOnly ? 1 : 0;
}

bool C_PosterPrintProgressDlg::DoDataExchange(bool) {
    // The controls only show progress; nothing is exchanged.
    return true;
}

bool C_PosterPrintProgressDlg::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    // Without a layout the count stays 0 and the check below closes the dialog. A full print of 3
    // columns by 2 rows counts 6 pages.
    if (m_pLayout != nullptr)
        m_nCount =
            m_bSelectedOnly ? m_pLayout->GetSelectedCount() : m_pLayout->GetColumns() * m_pLayout->GetRows();
    if (m_pImage == nullptr || !m_pImage->IsValid() || m_pLayout == nullptr || m_nCount <= 0) {
        EndDialog(IDCANCEL);
        return result;
    }
    m_pPageText->clear();
    m_pPercentText->clear();
    // This bar counts percent and moves only while a page goes out in bands; the worker posts no
    // percentage for a page drawn whole.
    m_pCurrentPage->setRange(0, 100);
    m_pCurrentPage->setValue(0);
    m_pAllPages->setRange(0, m_nCount);
    m_pAllPages->setValue(0);
    CreatePrinterDevice();
    return result;
}

void C_PosterPrintProgressDlg::CreatePrinterDevice() {
    m_pDC = m_pPrinter != nullptr ? m_pPrinter->CreateDC() : nullptr;
    if (!m_pDC) {
        AfxMessageBox(IDS_POSTER_NO_PRINTER_DC, MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return;
    }
    m_nPageIndex = 0;
    PrintNextPage();
}

void C_PosterPrintProgressDlg::PrintNextPage() {
    if (m_nPageIndex >= m_nCount) {
        EndDialog(IDOK);
        return;
    }
    // With sheets 1 and 4 selected, position 0 gives page 1, and its job is named as page 2.
    const int page = m_bSelectedOnly ? m_pLayout->GetSelectedIndex(m_nPageIndex) : m_nPageIndex;
    // Advanced before the thread starts, so the index is already one past the running page when
    // that page's first message is handled.
    ++m_nPageIndex;

    auto worker = std::make_unique<C_PosterPrintWorker>();
    worker->m_pDC = m_pDC.get();
    {
        // "%s pg %d": the title and the page's position in the layout.
        char text[1024];
        std::snprintf(text, sizeof text, LoadStr(IDS_POSTER_JOB_NAME).c_str(), m_strTitle.c_str(), page + 1);
        worker->m_strDocName = text;
    }
    worker->m_destination = m_pLayout->GetPaperRect(page);
    worker->m_source = m_pLayout->GetSourceRect(page);
    worker->m_pOwner = this;
    // The pointer is captured rather than this, so the drawing thread reads no member of the
    // dialog.
    const C_Image* image = m_pImage;
    // Runs on the worker's thread; false, also after an exception, makes the worker fall back to
    // bands.
    worker->m_draw = [image](CDC* dc, const PosterRect& d, const PosterRect& s) {
        try {
            return image->DrawDib(dc, d.x, d.y, d.width, d.height, s.x, s.y, s.width, s.height) != 0;
        } catch (...) {
            return false;
        }
    };
    worker->m_notifyWindow = this;
    worker->m_nProgressMessage = UM_POSTER_PROGRESS;
    worker->m_nJobMessage = UM_POSTER_JOB;
    worker->m_nQueryMessage = UM_POSTER_QUERY;
    m_pWorker = std::move(worker);
    if (!m_pWorker->Start()) {
        AfxMessageBox(IDS_POSTER_THREAD_FAILED, MB_ICONWARNING);
        EndDialog(IDCANCEL);
    }
}

LRESULT C_PosterPrintProgressDlg::OnProgress(LPARAM percent) {
    const int value = static_cast<int>(percent);
    m_pPercentText->setText(QString::fromStdString(poster_progress::FormatId(IDS_POSTER_PERCENT, value)));
    m_pCurrentPage->setValue(value);
    return 0;
}

LRESULT C_PosterPrintProgressDlg::OnJobMessage(LPARAM what) {
    if (what == 0) {
        // As the third page starts the index is 3, and two pages are finished.
        m_nPagesDone = m_nPageIndex - 1;
        m_pPageText->setText(
            QString::fromStdString(poster_progress::FormatId(IDS_POSTER_PRINTED, m_nPagesDone, m_nCount)));
        m_pAllPages->setValue(m_nPagesDone);
    } else if (what == 1 && !m_bCancelled && IsRunning()) {
        // The job has posted its last message: its thread is ending.
        if (m_pWorker)
            m_pWorker->StopAndWait();
        PrintNextPage();
    }
    return 0;
}

void C_PosterPrintProgressDlg::OnCancel() {
    if (m_bCancelled)
        return;
    // Set before the wait, so that a repeated cancel returns at once and an end message already in
    // the queue starts no further page.
    m_bCancelled = true;
    if (m_pWorker)
        m_pWorker->StopAndWait();
    EndDialog(IDCANCEL);
}

void C_PosterPrintProgressDlg::OnDestroy() {
    if (m_pWorker)
        m_pWorker->StopAndWait();
    // Released only after the wait, because a running job still draws into it.
    m_pDC.reset();
}
