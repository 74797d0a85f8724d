#include "browser/ui/CatalogDoc.h"

#include "browser/ui/CatalogServices.h"
#include "platform/Threads.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_doc_workers {}  // namespace catalog_doc_workers
