#include "jobs/ui/JobLogDlg.h"

// Built by the jobs-view helper of the jobs; empty until then.
