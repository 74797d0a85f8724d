#include "browser/ui/BrowserHost.h"
