#pragma once
// Helpers shared by the layered image's opening and saving sources.

#include <string>

// Lets the JPEG format find a layered image's Exif data through the format
// object's owner. Cheap; called before every open and save.
void InstallLayeredImageExifLookup();

// The name a document keeps: absolute and normalised, so a later save goes
// to the same file whatever the working folder is by then.
std::string FullPathName(const std::string& name);
