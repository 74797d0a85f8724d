#include "jobs/ui/JobTemplates.h"

// Built by the jobs-app helper of the jobs; empty until then.
