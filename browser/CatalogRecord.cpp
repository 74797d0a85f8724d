#include "browser/CatalogRecord.h"

#include "browser/CompoundStorage.h"
#include "image/Image.h"

namespace catalog_record {}  // namespace catalog_record
