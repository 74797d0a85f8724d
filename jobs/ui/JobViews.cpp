#include "jobs/ui/JobViews.h"

// Built by the jobs-view helper of the jobs; empty until then.
