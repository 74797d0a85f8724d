// Temporary: selecting an object belongs to the object operations, which
// are not there yet.
#include "document/LayeredImage.h"

void C_LayeredImage::SelectLayerObject(int, int) {}
