#include <gtest/gtest.h>

// Written by the jobs-core helper of the jobs.
