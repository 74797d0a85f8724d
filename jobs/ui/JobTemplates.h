#pragma once
// The document templates of the four jobs (105 contact sheet, 106 slide show,
// 107 web gallery, 109 batch print): the job's document in a
// C_MultipleOpenFrame with its job view, and the template's document string
// from the string table. The application registers them in id order.
// User-interface thread only.

#include <memory>

#include "platform/ui/DocTemplate.h"

// The template of a job's template id; null for any other id.
std::unique_ptr<CDocTemplate> MakeJobTemplate(UINT templateId);
// The same with another view (tests).
std::unique_ptr<CDocTemplate> MakeJobTemplate(UINT templateId, CDocTemplate::ViewFactory view);
