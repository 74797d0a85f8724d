#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <functional>

#include "platform/gdi/DC.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Printing.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "resources/ids/SharedIds.h"

namespace view_print {

// A page count the view does not know yet: it prints until OnPrepareDC stops it.
constexpr UINT kUnknownLastPage = 0xFFFF;

// The view's steps, bound by a member of CView so that this file's driver can
// run them.
struct Road {
    std::function<BOOL(CPrintInfo*)> prepare;
    std::function<void(CDC*, CPrintInfo*)> begin;
    std::function<void(CDC*, CPrintInfo*)> prepareDC;
    std::function<void(CDC*, CPrintInfo*)> print;
    std::function<void(CDC*, CPrintInfo*)> end;
    std::function<std::unique_ptr<CDC>(CPrintInfo*)> context;
    std::string docName;
};

// The pages the job asks for: the dialog's range kept inside the view's.
void PageRange(const CPrintInfo& info, UINT& first, UINT& last) {
    first = std::max(info.GetFromPage(), info.GetMinPage());
    last = info.GetToPage() == 0 ? info.GetMaxPage() : std::min(info.GetToPage(), info.GetMaxPage());
}

bool Drive(const Road& road, CPrintInfo* info) {
    if (!road.prepare(info))
        return false;
    std::unique_ptr<CDC> dc = road.context(info);
    if (!dc || !dc->IsPrinterDC()) {
        // Whatever preparing made is freed by OnEndPrinting, even without a
        // printer: it is given a context that draws nothing.
        CDC none;
        road.end(&none, info);
        return false;
    }
    DOCINFO doc;
    doc.lpszDocName = road.docName;
    if (dc->StartDoc(doc) == SP_ERROR) {
        road.end(dc.get(), info);
        if (!info->m_bPreview)
            AfxMessageBox(IDS_PRINT_START_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    road.begin(dc.get(), info);
    UINT first = 0;
    UINT last = 0;
    PageRange(*info, first, last);
    bool failed = false;
    for (UINT page = first; page <= last; ++page) {
        info->m_nCurPage = page;
        // Asked before the sheet starts, so that a view that has run out of
        // pages leaves no blank one.
        road.prepareDC(dc.get(), info);
        if (!info->m_bContinuePrinting)
            break;
        if (dc->StartPage() == SP_ERROR) {
            failed = true;
            break;
        }
        info->m_rectDraw = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        road.print(dc.get(), info);
        if (dc->EndPage() == SP_ERROR) {
            failed = true;
            break;
        }
    }
    bool sent = false;
    if (failed)
        dc->AbortDoc();
    else
        sent = dc->EndDoc() != SP_ERROR;
    road.end(dc.get(), info);
    return sent;
}

// The records of a queue named for the job: the application's own when it
// names the same queue, else the queue's defaults.
void NamedPrinter(const std::string& name, PRINTDLG_& pd) {
    CWinApp* app = AfxGetApp();
    if (app && app->m_hDevNames && app->m_hDevNames->device == name) {
        pd.hDevNames = CopyDevNames(app->m_hDevNames.get());
        pd.hDevMode = CopyDevMode(app->m_hDevMode.get());
        return;
    }
    pd.hDevNames = std::make_unique<DevNamesBlock>();
    pd.hDevNames->driver = "CUPS";
    pd.hDevNames->device = name;
    pd.hDevNames->output = name;
    pd.hDevMode.reset();
}

}  // namespace view_print

bool CView::RunPrintJob(CPrintInfo* info) {
    if (!info)
        return false;
    view_print::Road road;
    road.prepare = [this](CPrintInfo* i) { return OnPreparePrinting(i); };
    road.begin = [this](CDC* dc, CPrintInfo* i) { OnBeginPrinting(dc, i); };
    road.prepareDC = [this](CDC* dc, CPrintInfo* i) { OnPrepareDC(dc, i); };
    road.print = [this](CDC* dc, CPrintInfo* i) { OnPrint(dc, i); };
    road.end = [this](CDC* dc, CPrintInfo* i) { OnEndPrinting(dc, i); };
    road.context = [](CPrintInfo* i) { return i->m_pPD->CreatePrinterDC(); };
    road.docName = m_pDocument ? m_pDocument->GetTitle() : std::string();
    return view_print::Drive(road, info);
}

void CView::OnFilePrint() {
    CPrintInfo info;
    RunPrintJob(&info);
}

void CView::OnFilePrintDirect() {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    RunPrintJob(&info);
}

void CView::OnFilePrintPreview() {
    // The application's printer and paper; without a printer the preview
    // shows the pages on the default paper.
    std::unique_ptr<QPrinter> printer;
    if (CWinApp* app = AfxGetApp()) {
        app->UpdatePrinterSelection(FALSE);
        if (app->m_hDevNames)
            printer = MakePrinter(app->m_hDevNames.get(), app->m_hDevMode.get());
    }
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(false);
    QPrintPreviewDialog dialog(printer.get(), this);
    // Every refresh of the preview is a whole job on the preview's printer.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        CPrintInfo info;
        info.m_bPreview = TRUE;
        view_print::Road road;
        road.prepare = [this](CPrintInfo* i) { return OnPreparePrinting(i); };
        road.begin = [this](CDC* dc, CPrintInfo* i) { OnBeginPrinting(dc, i); };
        road.prepareDC = [this](CDC* dc, CPrintInfo* i) { OnPrepareDC(dc, i); };
        road.print = [this](CDC* dc, CPrintInfo* i) { OnPrint(dc, i); };
        road.end = [this](CDC* dc, CPrintInfo* i) { OnEndPrinting(dc, i); };
        road.context = [target](CPrintInfo*) {
            auto dc = std::make_unique<CDC>();
            dc->AttachPrintSurface(MakePrintSurface(target));
            return dc;
        };
        road.docName = m_pDocument ? m_pDocument->GetTitle() : std::string();
        view_print::Drive(road, &info);
    });
    dialog.exec();
}

BOOL CView::OnPreparePrinting(CPrintInfo* info) {
    return DoPreparePrinting(info);
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    PRINTDLG_& pd = info->m_pPD->m_pd;
    pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    pd.nToPage = static_cast<WORD>(info->GetMaxPage());
    // The preview paints on its own printer.
    if (info->m_bPreview)
        return TRUE;
    if (!info->m_strPrinterName.empty()) {
        view_print::NamedPrinter(info->m_strPrinterName, pd);
        return TRUE;
    }
    CWinApp* app = AfxGetApp();
    if (info->m_bDirect)
        return app && app->GetPrinterDeviceDefaults(&pd);
    const int answer = app ? app->DoPrintDialog(info->m_pPD.get()) : info->m_pPD->DoModal();
    return answer == IDOK && pd.hDevNames != nullptr;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
    // Without a known page count one page is printed.
    if (info)
        info->m_bContinuePrinting =
            info->GetMaxPage() != view_print::kUnknownLastPage || info->m_nCurPage == 1;
}

void CView::OnPrint(CDC* dc, CPrintInfo*) {
    OnDraw(dc);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
