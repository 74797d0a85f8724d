#include "browser/ThumbnailQueue.h"
