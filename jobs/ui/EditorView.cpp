#include "jobs/ui/EditorView.h"
