#include "jobs/JobFile.h"

// Built by the jobs-core helper of the jobs; empty until then.
