#include "browser/ui/BrowseDoc.h"
