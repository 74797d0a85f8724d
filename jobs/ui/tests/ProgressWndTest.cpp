#include <gtest/gtest.h>

// Written by the jobs-list helper of the jobs.
