#include "browser/ui/CatalogDoc.h"

#include "common/Palettes.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_doc_file {}  // namespace catalog_doc_file
