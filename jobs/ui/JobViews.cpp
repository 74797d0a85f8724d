#include "jobs/ui/JobViews.h"

#include <memory>

#include "resources/Resource.h"

CView* MakeJobView(UINT templateId) {
    std::unique_ptr<C_MultipleOpenView> view;
    switch (templateId) {
        case IDR_CONTACTSHEET_TYPE:
            view = std::make_unique<C_ContactSheetBuilder>();
            break;
        case IDR_SLIDESHOW_TYPE:
            view = std::make_unique<C_SlideShowView>();
            break;
        case IDR_WEBGALLERY_TYPE:
            view = std::make_unique<C_WebBuilderView>();
            break;
        case IDR_BATCHPRINT_TYPE:
            view = std::make_unique<C_BatchPrintView>();
            break;
        default:
            return nullptr;
    }
    // The form is made once the view knows it (WM_CREATE); a view without its form is no view.
    if (!view->CreateForm())
        return nullptr;
    return view.release();
}
