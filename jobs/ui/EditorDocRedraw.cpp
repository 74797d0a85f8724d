#include "jobs/ui/EditorDoc.h"
