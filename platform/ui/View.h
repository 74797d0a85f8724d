#pragma once
// Views: the widget that shows a document inside a frame. A view routes
// commands to itself and then to its document. It paints through OnDraw.
// User-interface thread only.

#include <QWidget>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/Messages.h"

class CDC;
class CObject;
class CDocument;
class CFrameWnd;
struct CPrintInfo;

// The print road's commands (File menu).
constexpr UINT ID_FILE_PAGE_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;

class CView : public QWidget, public CCmdTarget {
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The frame holding the view (its nearest CFrameWnd), null outside one.
    CFrameWnd* GetParentFrame() const;

    // Called once when the view first shows its document; the base calls OnUpdate(null, 0).
    virtual void OnInitialUpdate();
    // The document changed; the base repaints the view.
    virtual void OnUpdate(CView* sender, LPARAM hint);
    // The same with the document's hint object; the base calls the one above.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // Paints the view; the base draws nothing.
    virtual void OnDraw(CDC* dc);
    // The view became active (true) or stopped being active in its frame.
    virtual void OnActivateView(bool activate, CView* activateView, CView* deactivateView);

    bool OnCmdMsg(UINT id, int code, CCmdUI* ui, bool probe = false) override;

    // The print road: File > Print (ID_FILE_PRINT, the print dialog), Print
    // direct (ID_FILE_PRINT_DIRECT, the application's printer without a dialog)
    // and Print Preview (ID_FILE_PRINT_PREVIEW, Qt's preview window). The base
    // routes the three commands here. The road: OnPreparePrinting (false ends
    // it), a printer context, StartDoc, OnBeginPrinting, then for each page
    // from the first to the last: OnPrepareDC, and while m_bContinuePrinting
    // StartPage, OnPrint, EndPage; EndDoc (AbortDoc when a step failed);
    // OnEndPrinting (also when no context could be made or StartDoc failed).
    // A job named in info->m_strPrinterName prints there.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // The road itself, for a command line's print: true when the job was sent.
    bool RunPrintJob(CPrintInfo* info);

protected:
    // The base answers DoPreparePrinting(info).
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    // Shows the print dialog (not for a direct job, which takes the
    // application's printer, refreshed); false when cancelled or without a
    // printer.
    BOOL DoPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
    // The base calls OnDraw.
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);

    void paintEvent(QPaintEvent* event) override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
