#include "jobs/ui/FileJobList.h"

// Built by the jobs-list helper of the jobs; empty until then.
