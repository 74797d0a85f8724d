#include "browser/ui/CatalogDoc.h"

#include "image/Image.h"

namespace catalog_doc {}  // namespace catalog_doc
