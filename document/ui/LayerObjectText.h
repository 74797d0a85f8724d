#pragma once
// What the Objects page of the layer property pages shows of a vector
// object, from its name and, for a text object, its text.

#include <string>

// The list's item text: "Group of %d objects" with the child count when the
// object has children, else the name; a text object adds ": " and its text
// with tabs and line feeds as spaces and carriage returns dropped, cut to its
// first 30 characters and "..." when longer.
std::string LayerObjectItemText(int childCount, const std::string& name, bool isText,
                                const std::string& text);
