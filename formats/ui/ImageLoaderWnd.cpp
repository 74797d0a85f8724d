#include "formats/ui/ImageLoaderWnd.h"
