#pragma once
// The text tool's settings: what the main frame keeps for the text tool and
// what a new text object of the layered image is made from.

#include <string>

struct TextToolSettings {
    std::string fontName = "Arial";
    int size = 10;  // points, 6..200
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    int align = 0;  // 0 left, 1 centre, 2 right
};
