/*
 * Builds a job's document template from its id by joining factories for the document, the frame
 * and the view. The short form supplies MakeJobView as the view factory and leaves the checks to
 * the other. Only the template is made here; the rest waits until the factories are called.
 */
#include "jobs/ui/JobTemplates.h"

#include "jobs/JobTypes.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/MultiTaskDoc.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace job_templates {

// The job's own document class: each is told apart by its type alone.
CDocTemplate::DocumentFactory DocumentOf(UINT templateId) {
    switch (templateId) {
        case IDR_CONTACTSHEET_TYPE:
            return [] { return std::make_unique<C_ContactSheetDoc>(); };
        case IDR_SLIDESHOW_TYPE:
            return [] { return std::make_unique<C_SlideShowDoc>(); };
        case IDR_WEBGALLERY_TYPE:
            return [] { return std::make_unique<C_WebBuilderDoc>(); };
        case IDR_BATCHPRINT_TYPE:
            return [] { return std::make_unique<C_BatchPrintDoc>(); };
        default:
            return {};
    }
}

}  // namespace job_templates

std::unique_ptr<CDocTemplate> MakeJobTemplate(UINT templateId) {
    // The id is captured by value because the factory is used after this call has returned.
    return MakeJobTemplate(templateId, [templateId] { return MakeJobView(templateId); });
}

std::unique_ptr<CDocTemplate> MakeJobTemplate(UINT templateId, CDocTemplate::ViewFactory view) {
    CDocTemplate::DocumentFactory document = job_templates::DocumentOf(templateId);
    // An unknown id gives an empty factory, which tests false.
    if (!document || !FindJobByTemplate(templateId))
        return nullptr;
    return std::make_unique<CMultiDocTemplate>(
        templateId, LoadStr(templateId), std::move(document), [] { return new C_MultipleOpenFrame; },
        std::move(view));
}
