#include "platform/FileTime.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace file_time {}  // namespace file_time
