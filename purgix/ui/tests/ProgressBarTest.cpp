#include "purgix/ui/ProgressBar.h"

#include <gtest/gtest.h>
