#include "jobs/ui/JobViews.h"

#include <memory>

#include "jobs/JobTypes.h"
#include "resources/Resource.h"

namespace job_views {

// The job's form, job-file strings and section, from its row of the job table.
void GiveFormInfo(C_MultipleOpenView& view, UINT templateId) {
    if (const JobInfo* job = FindJobByTemplate(templateId))
        view.SetFormInfo(job->formId, job->openTitleId, job->saveTitleId, job->filterId, job->extensionId,
                         job->sectionId);
}

}  // namespace job_views

C_ContactSheetBuilder::C_ContactSheetBuilder() {
    job_views::GiveFormInfo(*this, IDR_CONTACTSHEET_TYPE);
}

C_WebBuilderView::C_WebBuilderView() {
    job_views::GiveFormInfo(*this, IDR_WEBGALLERY_TYPE);
}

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
