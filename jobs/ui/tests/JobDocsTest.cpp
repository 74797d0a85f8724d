#include <gtest/gtest.h>

// Written by the jobs-app helper of the jobs.
