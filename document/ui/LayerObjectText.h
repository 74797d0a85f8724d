#pragma once
// What the Objects page of the layer property pages shows of a vector
// object: its name, and for a text object its text. The vector object
// classes define these two; the item text is made here.

#include <string>

class C_VectorObject;

// The object's name.
std::string GetVectorObjectName(const C_VectorObject& object);
// True for a text object (type 3), with its text; false for every other object.
bool GetTextObjectText(const C_VectorObject& object, std::string& text);

// The list's item text: "Group of %d objects" with the child count when the
// object has children, else the name; a text object adds ": " and its text
// with tabs and line feeds as spaces and carriage returns dropped, cut to its
// first 30 characters and "..." when longer.
std::string LayerObjectItemText(int childCount, const std::string& name, bool isText,
                                const std::string& text);
