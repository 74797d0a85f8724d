#include "browser/ui/ThumbView.h"
