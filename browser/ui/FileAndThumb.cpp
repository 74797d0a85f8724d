#include "browser/ui/FileAndThumb.h"
