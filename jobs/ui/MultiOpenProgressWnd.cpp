#include "jobs/ui/MultiOpenProgressWnd.h"

// Built by the jobs-list helper of the jobs; empty until then.
