#pragma once
// Objects and streams for the object stream tests: a frame whose gradients
// are real stop sets (as the program's always are), objects of every kind,
// and writing and reading records through memory files.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image/Gradient.h"
#include "objects/CompoundPath.h"
#include "objects/ObjectFileResults.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/VectorObject.h"
#include "objects/tests/PathTestUtil.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/MemFile.h"

// The frame's gradient: colour stops from foreground to background and two
// own-colour opacity stops, which is what a stored gradient must hold.
class StreamTestHost : public PlainAppearanceHost {
public:
    StreamTestHost() : PlainAppearanceHost(RGB(20, 40, 200), RGB(250, 240, 10)) {
        m_opacities.count = 2;
        for (int i = 0; i < 2; ++i) {
            m_opacities.kinds[i] = 2;
            m_opacities.colors[i] = i == 0 ? RGB(255, 255, 255) : RGB(90, 90, 90);
            m_opacities.positions[i] = static_cast<BYTE>(i * 255);
            m_opacities.midpoints[i] = i == 0 ? 100 : 50;
        }
    }
    void GetCurrentGradient(bool, const C_GradientStops** colorStops,
                            const C_GradientStops** opacityStops) override {
        *colorStops = &m_colors;
        *opacityStops = &m_opacities;
    }
    bool IsValidGradientIndex(int index) override { return index == 0; }
    bool GetGradientStops(int index, const C_GradientStops** colorStops,
                          const C_GradientStops** opacityStops) override {
        if (index != 0)
            return PlainAppearanceHost::GetGradientStops(index, colorStops, opacityStops);
        *colorStops = &m_colors;
        *opacityStops = &m_opacities;
        return true;
    }

private:
    C_GradientStops m_colors;
    C_GradientStops m_opacities;
};

constexpr char kStreamTestFace[] = "DejaVu Sans";

// The brush as the palette hands brushes out: once clamped. (A brush that
// was never clamped holds threshold 0, which the brush record reads as 1.)
inline void StreamPaletteBrush(C_OutlineObject& object) {
    object.GetStrokeSettings()->ResetBrush();
}

inline std::unique_ptr<C_ShapeObject> StreamRectangle(RECT r) {
    C_CompoundPath path;
    EXPECT_TRUE(path.MakeRectangle(r));
    auto shape = std::make_unique<C_ShapeObject>();
    EXPECT_TRUE(shape->SetOutline(&path, TRUE));
    StreamPaletteBrush(*shape);
    return shape;
}

inline std::unique_ptr<C_ShapeObject> StreamLine(POINT a, POINT b) {
    auto line = std::make_unique<C_ShapeObject>();
    EXPECT_TRUE(line->SetLine(a, b, TRUE, 5, TRUE));
    return line;
}

inline std::unique_ptr<C_TextObject> StreamText(const std::string& text, int pointSize = 20) {
    FontSpec font;
    font.faceName = kStreamTestFace;
    font.pointSize = pointSize;
    auto object = std::make_unique<C_TextObject>();
    POINT origin{30, 40};
    EXPECT_TRUE(object->SetTextAndFont(&origin, text.c_str(), &font, TRUE, TRUE));
    StreamPaletteBrush(*object);
    return object;
}

// The text through a quadrilateral that leans its top edge.
inline void StreamLean(C_OutlineObject& object) {
    object.SaveBoundsForDrag();
    object.SaveCorners();
    const RECT b = object.GetBounds();
    EXPECT_TRUE(object.TransformCorners(TRUE, b.left, b.top, b.right, b.bottom, b.left + 10, b.top,
                                        b.right + 30, b.top + 12, b.right + 5, b.bottom + 20, b.left - 4,
                                        b.bottom));
}

// A copy of the text fitted to a bent curve, as the Object menu fits it.
inline std::unique_ptr<C_TextObject> StreamFittedText(const std::string& text) {
    auto straight = StreamText(text);
    C_CompoundPath path;
    path.AddSubPath(NewSubPath({{0, 300, 0, 0, 120, -120}, {400, 320, -120, -120, 0, 0}}, false));
    C_ShapeObject curve;
    EXPECT_TRUE(curve.SetOutline(&path, TRUE));
    StreamPaletteBrush(curve);
    std::unique_ptr<C_TextObject> fitted(static_cast<C_TextObject*>(straight->Clone()));
    fitted->SetAttachedObject(std::unique_ptr<C_VectorObject>(curve.Clone()));
    fitted->SnapshotTextProperties();
    EXPECT_TRUE(fitted->ApplyPendingTextProperties());
    return fitted;
}

// A group (the selection) of the objects, in order.
inline std::unique_ptr<C_VectorObject> StreamGroup(std::vector<std::unique_ptr<C_VectorObject>> children) {
    auto group = std::make_unique<C_VectorObject>();
    for (auto& child : children) {
        child->SetParent(group.get());
        EXPECT_TRUE(group->AddObject(child.release()));
    }
    return group;
}

inline std::vector<BYTE> RecordBytes(C_VectorObject& object) {
    CMemFile file;
    EXPECT_EQ(object.Write(&file), kObjectFileOk);
    return file.Detach();
}

// Reads one record at version; *code receives the result.
inline std::unique_ptr<C_VectorObject> ReadRecordBytes(const std::vector<BYTE>& bytes, int version,
                                                       int* code) {
    CMemFile file(bytes.data(), bytes.size());
    C_VectorObject reader;
    reader.SetFileVersion(version);
    return std::unique_ptr<C_VectorObject>(reader.ReadObject(&file, code));
}
