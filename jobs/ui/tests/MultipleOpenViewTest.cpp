#include <gtest/gtest.h>

// Written by the jobs-view helper of the jobs.
