#include "browser/CompoundStorage.h"

namespace compound_storage {}  // namespace compound_storage
