// The main frame and the catalog documents: the workers' step messages and
// the created-file message reach their document here.
#include "app/MainFrame.h"
#include "browser/ui/CatalogDoc.h"
#include "platform/ui/FrameMessages.h"

namespace main_frame_catalogs {}  // namespace main_frame_catalogs
