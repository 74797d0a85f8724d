#include "jobs/ui/EditorChild.h"
