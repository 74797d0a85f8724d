#pragma once
// The four job views. Each gives the base its form, the strings of its
// job-file dialogs and its settings section (JobInfo, jobs/JobTypes.h). Their
// settings, their own controls, hooks and start come with each job: the
// batch print, slide show and contact sheet have theirs; the web gallery's
// come with its own. Until then it is the shared form. User-interface
// thread only.

#include "jobs/ui/BatchPrintView.h"
#include "jobs/ui/ContactSheetBuilder.h"
#include "jobs/ui/MultipleOpenView.h"
#include "jobs/ui/SlideShowView.h"

class C_WebBuilderView : public C_MultipleOpenView {
public:
    C_WebBuilderView();  // form 1985, section "Web"
};

// The view of a job's template id (105, 106, 107, 109); null for any other.
CView* MakeJobView(UINT templateId);
