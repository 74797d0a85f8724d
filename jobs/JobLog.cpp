#include "jobs/JobLog.h"

// Built by the jobs-core helper of the jobs; empty until then.
