#pragma once
// The main frame's side of a layered image for window and dialog tests: the
// message boxes recorded (a question answered No, any other box OK), eight
// undo levels, nothing else asked of it.

#include <string>
#include <vector>

#include "document/DocumentLinks.h"

struct RecordingImageHost : C_LayeredImageHost {
    COLORREF GetLayerBackgroundColor() override { return RGB(255, 255, 255); }
    void GetCurrentResolution(double& resolution, int& unit) override {
        resolution = 72.0;
        unit = 0;
    }
    int GetUndoLevels() override { return 8; }
    bool IsHistoryCollapsed() override { return false; }
    void ForgetLayer(C_ImageLayer*) override {}
    void UpdatePaletteVisibility() override {}
    void ShowOutOfMemoryMessage() override { boxes.push_back("out of memory"); }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    int ShowMessageBox(const std::string& text, UINT type) override {
        boxes.push_back(text);
        types.push_back(type);
        return (type & kBoxButtonsMask) == kBoxYesNo ? kBoxAnswerNo : kBoxAnswerOk;
    }
    std::vector<std::string> boxes;
    std::vector<UINT> types;
};
