#include "browser/ui/BrowseFrame.h"
