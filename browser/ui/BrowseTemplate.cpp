#include "browser/ui/BrowseTemplate.h"
