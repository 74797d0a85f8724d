/*
 * Builds ready-made shape, text, picture and group objects for the stream tests and turns them
 * into record bytes and back. Shapes take their settings from the installed appearance host, so a
 * host such as StreamTestHost has to be in place before one is built. Bytes then come from two
 * sides: RecordBytes lets an object write itself, while RecordEncoder puts the fields into a
 * memory file one by one for a chosen version. ReadRecordBytes turns bytes back into an object,
 * and FirstDifference compares two results. A failed step in a builder is reported through EXPECT,
 * so the helper carries on and still returns its object.
 */
#pragma once
// Objects and streams for the object stream tests: a frame whose gradients
// are real stop sets (as the program's always are), objects of every kind,
// and writing and reading records through memory files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/Gradient.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "objects/ImageObject.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectKind.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/VectorObject.h"
#include "objects/tests/PathTestUtil.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "paint/FileResults.h"
#include "paint/GradientModel.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"

// The frame's gradient: colour stops from foreground to background and two
// own-colour opacity stops, which is what a stored gradient must hold.
class StreamTestHost : public PlainAppearanceHost {
public:
    // Only the opacity stops are filled in here; the colour stops stay as their own constructor
    // leaves them. The two positions come out as 0 and 255, the ends of the byte range, so i * 255
    // fits a BYTE for these two stops and for no further one.
    StreamTestHost() : PlainAppearanceHost(RGB(20, 40, 200), RGB(250, 240, 10)) {
        m_opacities.count = 2;
        for (int i = 0; i < 2; ++i) {
            m_opacities.kinds[i] = 2;
            m_opacities.colors[i] = i == 0 ? RGB(255, 255, 255) : RGB(90, 90, 90);
            m_opacities.positions[i] = static_cast<BYTE>(i * 255);
            m_opacities.midpoints[i] = i == 0 ? 100 : 50;
        }
    }
    // Hands out pointers to the host's own members, so they are valid no longer than the host is.
    // The flag is ignored: both of its values get the same stops.
    void GetCurrentGradient(bool, const C_GradientStops** colorStops,
                            const C_GradientStops** opacityStops) override {
        *colorStops = &m_colors;
        *opacityStops = &m_opacities;
    }
    // Has to agree with GetGradientStops, which serves the stops of this host for index 0 and
    // leaves other indexes to the base class.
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
    // The brush can be reset only now, because SetOutline is what takes the stroke settings from
    // the host.
    StreamPaletteBrush(*shape);
    return shape;
}

inline std::unique_ptr<C_ShapeObject> StreamLine(POINT a, POINT b) {
    auto line = std::make_unique<C_ShapeObject>();
    // The line keeps the brush that SetLine gives it, 5 wide; it does not go through
    // StreamPaletteBrush as the other builders do.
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
    // Both saves have to come before TransformCorners, which maps the saved corners and not the
    // current ones.
    object.SaveBoundsForDrag();
    object.SaveCorners();
    const RECT b = object.GetBounds();
    // The source is the upright bounds, the target four corners clockwise from the top left.
    // Bounds of (30, 40, 130, 60) would go to (40, 40), (160, 52), (135, 80) and (26, 60). The top
    // edge then drops by 12 pixels, and a tilted top edge is what makes an object count as
    // transformed.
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
    // Clone returns the base type and passes ownership to the caller. The cast holds because the
    // copied object is a C_TextObject.
    std::unique_ptr<C_TextObject> fitted(static_cast<C_TextObject*>(straight->Clone()));
    // The text owns what it is attached to, so it gets a clone; the curve itself is a local that
    // ends with this function.
    fitted->SetAttachedObject(std::unique_ptr<C_VectorObject>(curve.Clone()));
    // The curve is attached first, so both the snapshot and the apply after it work on a text that
    // already has its curve.
    fitted->SnapshotTextProperties();
    EXPECT_TRUE(fitted->ApplyPendingTextProperties());
    return fitted;
}

// A picture object of a w x h colour ramp whose mask covers all but a
// 3-pixel margin, placed at (x, y).
inline std::unique_ptr<C_ImageObject> StreamPicture(int x, int y, int w = 40, int h = 30) {
    C_Image picture;
    C_Image mask;
    EXPECT_TRUE(picture.Create(w, h, true, nullptr, 0));
    for (int row = 0; row < h; ++row) {
        // The address is asked for once per row, so the loop depends neither on padding between
        // rows nor on the direction in which they are stored.
        BYTE* p = picture.GetPixelAddress(0, row);
        for (int col = 0; col < w; ++col) {
            // Bytes are in the order blue, green, red: blue grows to the right, green downwards,
            // red stays at 128. Dividing by w keeps the ramp just below 255; with w = 40 the last
            // column gets 39 * 255 / 40 = 248.
            p[3 * col] = static_cast<BYTE>(col * 255 / w);
            p[3 * col + 1] = static_cast<BYTE>(row * 255 / h);
            p[3 * col + 2] = 128;
        }
    }
    EXPECT_TRUE(mask.CreateGrey(w, h));
    mask.FillBits(0);
    // The default 40 x 30 picture gets a covered block of 34 x 24 pixels at (3, 3). Width and
    // height must both exceed 6, or no covered block is left.
    mask.FillRectIndex(255, 3, 3, w - 6, h - 6);
    auto object = std::make_unique<C_ImageObject>();
    EXPECT_TRUE(object->SetPicture(x, y, &picture, &mask, TRUE));
    StreamPaletteBrush(*object);
    // Rendering comes last, so the images are made with the brush that was just reset.
    EXPECT_TRUE(object->TransformAndRender());
    return object;
}

// A group (the selection) of the objects, in order.
inline std::unique_ptr<C_VectorObject> StreamGroup(std::vector<std::unique_ptr<C_VectorObject>> children) {
    auto group = std::make_unique<C_VectorObject>();
    for (auto& child : children) {
        // The entries must not be null. The parent is set before the group receives the child, and
        // release() then gives up ownership, so the vector is left holding null pointers.
        child->SetParent(group.get());
        EXPECT_TRUE(group->AddObject(child.release()));
    }
    return group;
}

inline std::vector<BYTE> RecordBytes(C_VectorObject& object) {
    CMemFile file;
    // Write takes no version, so these bytes have the form in which the object stores itself;
    // older forms come from RecordEncoder.
    EXPECT_EQ(object.Write(&file), kPaintFileOk);
    return file.Detach();
}

// Reads one record at version; *code receives the result.
inline std::unique_ptr<C_VectorObject> ReadRecordBytes(const std::vector<BYTE>& bytes, int version,
                                                       int* code) {
    CMemFile file(bytes.data(), bytes.size());
    C_VectorObject reader;
    // The reader serves only to carry the version into ReadObject and is gone on return; the
    // object it read belongs to the caller. Nothing is expected of the result here, so a test can
    // also pass broken bytes and look at the code.
    reader.SetFileVersion(version);
    return std::unique_ptr<C_VectorObject>(reader.ReadObject(&file, code));
}

// Writes an outline object's record field by field from the record tables,
// in the form of a given object version (and, for version 4, with or
// without the hover values in the settings records).
class RecordEncoder {
public:
    // Nothing ties the two values together: hover blocks are written whenever the flag is set,
    // whatever the version. The caller has to pick a pair that matches the form it wants.
    RecordEncoder(int version, bool hoverBlocks) : m_version(version), m_hover(hoverBlocks) {}

    // Every number goes out as four bytes, lowest first, whatever the machine's own order: 258
    // becomes 02 01 00 00. Flags, colours and coordinates take this path too.
    void I32(std::int32_t value) {
        BYTE b[4];
        StoreI32LE(b, value);
        m_file.Write(b, 4);
    }
    // The length goes first and no terminator follows, so "abc" takes 7 bytes and an empty string
    // just the 4 of its length.
    void Str(const std::string& s) {
        I32(static_cast<std::int32_t>(s.size()));
        m_file.Write(s.data(), static_cast<UINT>(s.size()));
    }
    void Stops(const C_GradientStops& colors, const C_GradientStops& opacities) {
        C_GradientModel model;
        // The model is cleared first, so that whatever it holds besides the stops has the same
        // state in each record.
        model.Clear();
        model.colorStops.Copy(colors);
        model.opacityStops.Copy(opacities);
        EXPECT_TRUE(model.Write(m_file));
    }
    void Image(C_Image& image) { EXPECT_TRUE(image.WriteStream(m_file)); }
    // Thirteen values, 52 bytes. The vertical centre goes before the horizontal one, so the order
    // here must not be tidied into x before y.
    void Style(const C_FillStyle& s) {
        for (std::int32_t v :
             {static_cast<std::int32_t>(s.kind), static_cast<std::int32_t>(s.gradientKind), s.angle,
              s.centreYPercent, s.centreXPercent, s.repeats, s.keepOrder, s.useOpacityStops, s.gradientIndex,
              s.patternIndex, s.patternAngle, s.patternScalePercent, s.textureIndex})
            I32(v);
    }
    // The three images are written even when the style uses neither a pattern nor a texture; their
    // order is part of the record.
    void Pictures(C_ObjPaintSource& source) {
        Image(source.patternImage);
        Image(source.patternMaskImage);
        Image(source.textureImage);
    }

    void Common(const C_VectorObject& o) {
        Str(o.GetName());
        I32(o.IsVisible());
        I32(o.GetOpacity(FALSE));
        // From version 5 the second opacity and the second blend value each follow their first one
        // directly, which makes this part 8 bytes longer. Both depend on the version and not on
        // the hover flag.
        if (m_version >= 5)
            I32(o.GetOpacity(TRUE));
        I32(o.GetBlendValue(FALSE));
        if (m_version >= 5)
            I32(o.GetBlendValue(TRUE));
        I32(o.IsContourInverted());
        I32(o.GetInvertDirection());
        const C_ObjCurveSettings& c = *o.GetCurveSettings();
        for (std::int32_t v : {c.curveVisible, c.curveInvertedContour, c.curveInvertedDirection,
                               c.rotateCharacters, c.extraCharacterAngle, c.distanceFromCurve})
            I32(v);
    }
    void Stroke(C_ObjStrokeSettings& s) {
        I32(static_cast<std::int32_t>(s.source.color));
        I32(static_cast<std::int32_t>(s.source.backgroundColor));
        Style(s.fillStyle);
        I32(s.strokeKind);
        I32(s.opacity);
        I32(s.reservedStrokeValue);
        I32(s.brushSize);
        I32(s.penWidth);
        for (LONG v : {s.brushRect.left, s.brushRect.top, s.brushRect.right, s.brushRect.bottom})
            I32(v);
        Stops(s.source.colorStops, s.source.opacityStops);
        EXPECT_TRUE(s.brush.Write(m_file));
        Pictures(s.source);
        // Nothing in the record tells whether the hover block follows. Its fields must therefore
        // stay together at the end, where they can be left out without moving the others.
        if (!m_hover)
            return;
        I32(static_cast<std::int32_t>(s.hoverSource.color));
        I32(static_cast<std::int32_t>(s.hoverSource.backgroundColor));
        Style(s.hoverFillStyle);
        I32(s.hoverOpacity);
        Stops(s.hoverSource.colorStops, s.hoverSource.opacityStops);
        Pictures(s.hoverSource);
    }
    void Fill(C_ObjFillSettings& s) {
        I32(static_cast<std::int32_t>(s.source.color));
        I32(static_cast<std::int32_t>(s.source.backgroundColor));
        Style(s.fillStyle);
        I32(s.opacity);
        I32(s.feather);
        I32(s.fillFirst);
        Stops(s.source.colorStops, s.source.opacityStops);
        Pictures(s.source);
        // The hover block repeats colours, style, opacity, stops and pictures, but not feather and
        // fillFirst, which are written once for both appearances.
        if (!m_hover)
            return;
        I32(static_cast<std::int32_t>(s.hoverSource.color));
        I32(static_cast<std::int32_t>(s.hoverSource.backgroundColor));
        Style(s.hoverFillStyle);
        I32(s.hoverOpacity);
        I32(s.hoverReserved);
        Stops(s.hoverSource.colorStops, s.hoverSource.opacityStops);
        Pictures(s.hoverSource);
    }
    // An unused shadow is its flag alone, 4 bytes. A used one takes 24 bytes, or 32 with the two
    // hover values.
    void Shadow(const C_ObjShadow& s) {
        I32(s.use);
        if (!s.use)
            return;
        for (std::int32_t v : {s.horizontalDistance, s.verticalDistance, s.opacity,
                               static_cast<std::int32_t>(s.color), s.blurRadius})
            I32(v);
        if (m_hover) {
            I32(s.hoverOpacity);
            I32(s.reserved);
        }
    }
    // The length depends on two flags: 4 bytes when unused, 16 when used without hover blocks, 20
    // when the hover flag is written but off, and 32 in full. Hover adjustments are left out
    // whenever the normal ones are off.
    void Adjustments(const C_ObjAdjustments& a) {
        I32(a.use);
        if (!a.use)
            return;
        I32(a.adjustShadow);
        I32(a.brightness);
        I32(a.contrast);
        if (!m_hover)
            return;
        I32(a.hoverUse);
        if (!a.hoverUse)
            return;
        I32(a.hoverAdjustShadow);
        I32(a.hoverBrightness);
        I32(a.hoverContrast);
    }
    void ButtonGradient(const ButtonizeSettings& g) {
        for (std::int32_t v :
             {g.transparent, g.split, g.invert, g.gradientIndex, g.edgeWidth, g.edgeHeight, g.repeats})
            I32(v);
    }
    // Unlike the shadow and the adjustments, the button is written in full even when its flag is
    // off. The hover part leaves out the flag, the extra size and edgesInPercent.
    void Buttonize(const C_ObjButtonize& b) {
        I32(b.use);
        I32(static_cast<std::int32_t>(b.colorA));
        I32(static_cast<std::int32_t>(b.colorB));
        ButtonGradient(b.gradient);
        for (std::int32_t v : {b.opacity, b.fillInterior, b.extraWidth, b.extraHeight, b.edgesInPercent})
            I32(v);
        Stops(b.colorStops, b.opacityStops);
        if (!m_hover)
            return;
        I32(static_cast<std::int32_t>(b.hover.colorA));
        I32(static_cast<std::int32_t>(b.hover.colorB));
        ButtonGradient(b.hover.gradient);
        I32(b.hover.opacity);
        I32(b.hover.fillInterior);
        Stops(b.hover.colorStops, b.hover.opacityStops);
    }
    void Html(const C_ObjHtml& h) {
        Str(h.alternateText);
        Str(h.hyperlink);
        Str(h.folder);
        Str(h.file);
        I32(h.target);
    }
    // Writes what follows the object kind, in record order. The settings come first, then 18
    // numbers (72 bytes) for paint mode, origin, outline offset, contour bounds, corners and the
    // path flag, and last the two paths if wanted.
    void Body(C_OutlineObject& o, bool withPaths) {
        Common(o);
        Stroke(*o.GetStrokeSettings());
        Fill(*o.GetFillSettings());
        Shadow(*o.GetShadow());
        Adjustments(*o.GetAdjustments());
        // A record below version 4 has neither of these blocks, version 4 has the button, and
        // version 5 adds the HTML data.
        if (m_version >= 4)
            Buttonize(*o.GetButtonize());
        if (m_version >= 5)
            Html(*o.GetHtml());
        I32(o.GetPaintMode());
        POINT origin{};
        o.GetPosition(&origin);
        I32(origin.x);
        I32(origin.y);
        I32(o.GetOutlineOffset().x);
        I32(o.GetOutlineOffset().y);
        // These are the bounds of the untransformed contour, not of the image; the corners that
        // follow say where the contour has been moved or stretched to.
        const RECT b = o.GetContourBounds();
        for (LONG v : {b.left, b.top, b.right, b.bottom})
            I32(v);
        for (int i = 0; i < 4; ++i) {
            I32(o.GetCornerPoints()[i].x);
            I32(o.GetCornerPoints()[i].y);
        }
        // The flag is written in both cases; without paths it is 0 and ends the record.
        I32(withPaths ? 1 : 0);
        if (withPaths) {
            EXPECT_TRUE(o.GetOutlinePath()->Write(m_file));
            EXPECT_TRUE(o.GetContourPath()->Write(m_file));
        }
    }
    void Shape(C_ShapeObject& shape) {
        I32(kObjectKindShape);
        Body(shape, true);
    }
    // Call this last, since it takes the buffer out of the memory file.
    std::vector<BYTE> Bytes() { return m_file.Detach(); }

private:
    int m_version;
    bool m_hover;
    CMemFile m_file;
};

// A shape's record in the form of an object version.
inline std::vector<BYTE> EncodeShape(C_ShapeObject& shape, int version, bool hoverBlocks) {
    RecordEncoder encoder(version, hoverBlocks);
    encoder.Shape(shape);
    return encoder.Bytes();
}

// Where two byte strings first differ (for messages); -1 when equal.
inline long FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    // Only the common length is compared here; a difference in length alone is dealt with after
    // the loop.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            std::string around;
            // The excerpt starts 8 bytes before the difference. Below index 8 it starts at 0,
            // because the unsigned subtraction would wrap round.
            for (size_t j = i >= 8 ? i - 8 : 0; j < std::min(a.size(), i + 8); ++j)
                around += std::to_string(a[j]) + "/" + std::to_string(b[j]) + " ";
            ADD_FAILURE() << "bytes differ at " << i << ": " << around;
            return static_cast<long>(i);
        }
    }
    // When one string is the beginning of the other, the shorter length is returned: 10 for
    // lengths 10 and 12. This case records no failure itself, so the caller has to check the
    // result.
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}
