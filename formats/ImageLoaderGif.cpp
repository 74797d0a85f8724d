#include "formats/ImageLoader.h"
