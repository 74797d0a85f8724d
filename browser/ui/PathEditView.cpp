#include "browser/ui/PathEditView.h"
