#pragma once
// Helpers shared by the layered image's opening and saving sources.

#include <string>

// The name a document keeps: absolute and normalised, so a later save goes
// to the same file whatever the working folder is by then.
std::string FullPathName(const std::string& name);
