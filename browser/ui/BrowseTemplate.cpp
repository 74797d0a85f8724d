#include "browser/ui/BrowseTemplate.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/FolderTreeView.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace browse_template {
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 300;
}  // namespace browse_template

C_BrowseTemplate::C_BrowseTemplate()
    : CMultiDocTemplate(
          IDR_BROWSER_TYPE, LoadStr(IDR_BROWSER_TYPE), [] { return std::make_unique<CKZBrowseDoc>(); },
          [] { return new CKZBrowseFrame; }, [] { return new CFolderTreeView; }) {}

C_BrowseTemplate::~C_BrowseTemplate() = default;

CDocument* C_BrowseTemplate::OpenDocumentFile(const std::string&, bool makeVisible) {
    CDocument* document = CreateNewDocument();
    if (!document)
        return nullptr;
    auto* browse = dynamic_cast<CKZBrowseDoc*>(document);
    auto* frame = dynamic_cast<CKZBrowseFrame*>(CreateNewFrame(document));
    // The frame builds its other panes before the document starts.
    bool ok = browse && frame && frame->OnCreateClient(browse) && document->OnNewDocument();
    if (ok) {
        std::string name;
        GetDocString(name, docName);
        document->SetTitle(name);
    }
    if (!ok) {
        document->OnCloseDocument();  // closes the frame and deletes the document
        return nullptr;
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

void C_BrowseTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible) {
    if (document) {
        // A copy: a pane's first update may not add or drop views, but nothing is assumed.
        const std::vector<CView*> views = document->GetViews();
        for (CView* view : views)
            view->OnInitialUpdate();
        document->SetTitle(document->GetTitle());
    }
    // The path bar has the focus first (the ring's first pane): a tree taking
    // the focus would make its first item current and browse there.
    if (auto* browse = dynamic_cast<CKZBrowseFrame*>(frame))
        browse->FocusPathBar();
    // A new browser takes most of the main window: its panes need the room
    // (the sub-window would otherwise shrink to its caption).
    if (QMdiSubWindow* sub = frame ? frame->GetSubWindow() : nullptr; sub && sub->mdiArea()) {
        const QSize area = sub->mdiArea()->viewport()->size();
        sub->resize(std::max(browse_template::kMinWidth, area.width() * 9 / 10),
                    std::max(browse_template::kMinHeight, area.height() * 9 / 10));
    }
    if (makeVisible && frame && frame->GetSubWindow()) {
        frame->GetSubWindow()->show();
        frame->MDIActivate();
    }
}
