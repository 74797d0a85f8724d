#include "browser/ui/CatalogServices.h"

namespace catalog_services {}  // namespace catalog_services
