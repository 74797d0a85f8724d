#pragma once
// The four job views. Each gives the base its form, the strings of its
// job-file dialogs and its settings section (JobInfo, jobs/JobTypes.h), and
// adds its own settings, controls, hooks and start. User-interface thread
// only.

#include "jobs/ui/BatchPrintView.h"
#include "jobs/ui/ContactSheetBuilder.h"
#include "jobs/ui/MultipleOpenView.h"
#include "jobs/ui/SlideShowView.h"
#include "jobs/ui/WebBuilderView.h"

// The view of a job's template id (105, 106, 107, 109); null for any other.
CView* MakeJobView(UINT templateId);
