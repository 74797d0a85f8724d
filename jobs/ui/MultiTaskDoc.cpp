#include "jobs/ui/MultiTaskDoc.h"

// Built by the jobs-app helper of the jobs; empty until then.
