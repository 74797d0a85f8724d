#include "browser/ui/CatalogDoc.h"

#include "browser/ui/CatalogServices.h"
#include "common/Paths.h"
#include "common/Shell.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_doc_file_ops {}  // namespace catalog_doc_file_ops
