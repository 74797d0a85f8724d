#include "jobs/ui/WebPage.h"
