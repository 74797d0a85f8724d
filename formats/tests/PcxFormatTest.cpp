#include "formats/tests/FormatTestUtil.h"
