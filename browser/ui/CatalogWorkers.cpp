#include "browser/ui/CatalogWorkers.h"

#include "browser/CatalogRecord.h"
#include "browser/CompoundStorage.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogServices.h"
#include "colour/ColorQuantizer.h"
#include "document/LayeredImage.h"
#include "platform/Threads.h"
#include "platform/ui/FrameMessages.h"

namespace catalog_workers {}  // namespace catalog_workers
