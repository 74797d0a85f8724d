// The appearance settings records of the object stream.
#include "objects/ObjectAppearanceStream.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectStreamIo.h"
#include "paint/FileResults.h"
#include "paint/GradientModel.h"
#include "platform/File.h"

using object_stream::ClampOpacity;
using object_stream::GetI32;
using object_stream::GetString;
using object_stream::PutI32;
using object_stream::PutString;

namespace {

// Thrown inside a writer when a nested record reports failure, so that every
// writer ends in the same catch.
struct NestedWriteFailed {};

// Thirteen 32-bit values without a count or tag in front, so the order in this list is the stream
// format. GetFillStyle takes them back by position, and a field added or moved here must change
// there too. The two kinds are cast because a braced list needs one element type.
void PutFillStyle(CFile& file, const C_FillStyle& s) {
    for (const std::int32_t value :
         {static_cast<std::int32_t>(s.kind), static_cast<std::int32_t>(s.gradientKind), s.angle,
          s.centreYPercent, s.centreXPercent, s.repeats, s.keepOrder, s.useOpacityStops, s.gradientIndex,
          s.patternIndex, s.patternAngle, s.patternScalePercent, s.textureIndex})
        PutI32(file, value);
}

// All thirteen values are read into a local array before the first field is set, so a stream that
// ends early leaves the style as it was. The index into v is the position in PutFillStyle's list:
// v[3] is the vertical centre and v[4] the horizontal one.
bool GetFillStyle(CFile& file, C_FillStyle& s) {
    std::int32_t v[13];
    for (std::int32_t& value : v) {
        if (!GetI32(file, value))
            return false;
    }
    s.kind = static_cast<FillKind>(v[0]);
    s.gradientKind = static_cast<FillKind>(v[1]);
    s.angle = v[2];
    s.centreYPercent = v[3];
    s.centreXPercent = v[4];
    s.repeats = v[5];
    s.keepOrder = v[6];
    s.useOpacityStops = v[7];
    s.gradientIndex = v[8];
    s.patternIndex = v[9];
    s.patternAngle = v[10];
    s.patternScalePercent = v[11];
    s.textureIndex = v[12];
    // The library references are checked where the libraries are: the object
    // paints from its own copies of the pattern and texture.
    ClampFillStyle(s, INT_MAX, INT_MAX, INT_MAX);
    return true;
}

// The gradient record with an empty name that holds an appearance's two stop sets.
void PutStops(CFile& file, const C_GradientStops& colors, const C_GradientStops& opacities) {
    // The stops travel inside a temporary model because the stream format has no form of its own
    // for bare stop sets; GetStops unpacks the same wrapper.
    C_GradientModel model;
    model.Clear();
    model.colorStops.Copy(colors);
    model.opacityStops.Copy(opacities);
    if (!model.Write(file))
        throw NestedWriteFailed{};
}

// Counterpart of PutStops. Both sets are replaced only after the whole gradient record has been
// read, so a failed read does not leave new colour stops beside old opacity stops.
bool GetStops(CFile& file, C_GradientStops& colors, C_GradientStops& opacities) {
    C_GradientModel model;
    model.Clear();
    if (!model.Read(file))
        return false;
    colors.Copy(model.colorStops);
    opacities.Copy(model.opacityStops);
    return true;
}

// Turns the false result of an image into an exception, so a writer body can list its images
// without testing each one. The image is taken non-const, which is why the stroke and fill writers
// take their records non-const as well.
void PutImage(CFile& file, C_Image& image) {
    if (!image.WriteStream(file))
        throw NestedWriteFailed{};
}

// The gradient record and the three images of a paint source.
void PutSourcePictures(CFile& file, C_ObjPaintSource& source) {
    PutStops(file, source.colorStops, source.opacityStops);
    PutImage(file, source.patternImage);
    PutImage(file, source.patternMaskImage);
    PutImage(file, source.textureImage);
}

// Reads in the order of writing: pattern, mask, texture. The && chain stops at the first failure,
// so a bad mask leaves the new pattern in place and the texture untouched.
bool GetImages(CFile& file, C_ObjPaintSource& source) {
    return source.patternImage.ReadStream(file) && source.patternMaskImage.ReadStream(file) &&
           source.textureImage.ReadStream(file);
}

// Seven values, with the two edges between the gradient index and the repeats. The hover gradient
// goes through here as well, so its edges are stored although the hover button does not use them.
void PutButtonizeGradient(CFile& file, const ButtonizeSettings& g) {
    for (const std::int32_t value :
         {g.transparent, g.split, g.invert, g.gradientIndex, g.edgeWidth, g.edgeHeight, g.repeats})
        PutI32(file, value);
}

// Evaluation from left to right gives the stream order. Unlike GetFillStyle this reads straight
// into the record, so after a failure the fields before the failing one already hold new values.
bool GetButtonizeGradient(CFile& file, ButtonizeSettings& g) {
    return GetI32(file, g.transparent) && GetI32(file, g.split) && GetI32(file, g.invert) &&
           GetI32(file, g.gradientIndex) && GetI32(file, g.edgeWidth) && GetI32(file, g.edgeHeight) &&
           GetI32(file, g.repeats);
}

// Reads through a signed temporary because GetI32 fills a std::int32_t while COLORREF is unsigned.
// The casts here and in PutColor keep all 32 bits: RGB(255, 255, 255) is stored as 16777215 and
// comes back the same.
bool GetColor(CFile& file, COLORREF& color) {
    std::int32_t value = 0;
    if (!GetI32(file, value))
        return false;
    color = static_cast<COLORREF>(value);
    return true;
}

void PutColor(CFile& file, COLORREF color) {
    PutI32(file, static_cast<std::int32_t>(color));
}

// Runs a writer body: 42100, or 42104 when the file throws or a nested record fails.
template <class Body>
int WriteGuarded(Body body) {
    // A plain return inside the body counts as success, which the shadow and adjustments writers
    // use to end early. Exceptions of other types pass through to the caller.
    try {
        body();
        return kPaintFileOk;
    } catch (const CException&) {
        return kPaintFileWriteError;
    } catch (const NestedWriteFailed&) {
        return kPaintFileWriteError;
    }
}

// Runs a reader body: 42100 when it read everything, else 42103 (an
// exception of the file included).
template <class Body>
int ReadGuarded(Body body) {
    // The body returns false for a short or bad record, and a file exception gives the same code,
    // so callers have one failure result to test. Fields read before the failure keep their new
    // values unless the body buffered them.
    try {
        return body() ? kPaintFileOk : kPaintFileReadError;
    } catch (const CException&) {
        return kPaintFileReadError;
    }
}

}  // namespace

// The hover part is written unconditionally, so the block around this record must carry at least
// kObjectBlockHoverVersion, or the reader would stop in front of it. The tip images are not
// stored, since the reader renders them again from the brush.
int WriteStrokeSettingsRecord(CFile& file, C_ObjStrokeSettings& s) {
    return WriteGuarded([&] {
        PutColor(file, s.source.color);
        PutColor(file, s.source.backgroundColor);
        PutFillStyle(file, s.fillStyle);
        PutI32(file, s.strokeKind);
        PutI32(file, s.opacity);
        PutI32(file, s.reservedStrokeValue);
        PutI32(file, s.brushSize);
        PutI32(file, s.penWidth);
        // Left, top, right, bottom is also the member order of RECT, which the reader relies on
        // when it fills brushRect from its four values.
        for (const LONG value : {s.brushRect.left, s.brushRect.top, s.brushRect.right, s.brushRect.bottom})
            PutI32(file, value);
        // The normal source is written piece by piece because the brush sits between its stops and
        // its images. PutSourcePictures would put them side by side, as it does for the hover
        // source below.
        PutStops(file, s.source.colorStops, s.source.opacityStops);
        if (!s.brush.Write(file))
            throw NestedWriteFailed{};
        PutImage(file, s.source.patternImage);
        PutImage(file, s.source.patternMaskImage);
        PutImage(file, s.source.textureImage);
        PutColor(file, s.hoverSource.color);
        PutColor(file, s.hoverSource.backgroundColor);
        PutFillStyle(file, s.hoverFillStyle);
        PutI32(file, s.hoverOpacity);
        PutSourcePictures(file, s.hoverSource);
    });
}

// Fills an existing record in stream order. For a block older than the hover version the hover
// fields keep what the record held before the call, normally its construction defaults.
int ReadStrokeSettingsRecord(CFile& file, C_ObjStrokeSettings& s, int blockVersion) {
    const int result = ReadGuarded([&] {
        // The rectangle needs a buffer because the members of RECT are LONG, a different type from
        // the std::int32_t that GetI32 fills.
        std::int32_t rect[4] = {};
        if (!GetColor(file, s.source.color) || !GetColor(file, s.source.backgroundColor) ||
            !GetFillStyle(file, s.fillStyle) || !GetI32(file, s.strokeKind) || !GetI32(file, s.opacity) ||
            !GetI32(file, s.reservedStrokeValue) || !GetI32(file, s.brushSize) || !GetI32(file, s.penWidth) ||
            !GetI32(file, rect[0]) || !GetI32(file, rect[1]) || !GetI32(file, rect[2]) ||
            !GetI32(file, rect[3]))
            return false;
        s.brushRect = {rect[0], rect[1], rect[2], rect[3]};
        if (!GetStops(file, s.source.colorStops, s.source.opacityStops) || !s.brush.Read(file) ||
            !GetImages(file, s.source))
            return false;
        // The record of an older block ends here. Reading on would consume bytes that belong to
        // whatever follows it in the stream.
        if (blockVersion < kObjectBlockHoverVersion)
            return true;
        return GetColor(file, s.hoverSource.color) && GetColor(file, s.hoverSource.backgroundColor) &&
               GetFillStyle(file, s.hoverFillStyle) && GetI32(file, s.hoverOpacity) &&
               GetStops(file, s.hoverSource.colorStops, s.hoverSource.opacityStops) &&
               GetImages(file, s.hoverSource);
    });
    // Clamping and rendering wait for a complete read, because the tip depends on the brush just
    // read. After a failure the tip images still show the earlier brush.
    if (result == kPaintFileOk) {
        ClampOpacity(s.opacity);
        ClampOpacity(s.hoverOpacity);
        s.RenderBrushTip();
    }
    return result;
}

// Here the normal stops and images are adjacent, so both appearances can use PutSourcePictures. As
// in the outline record, the hover part is always written.
int WriteFillSettingsRecord(CFile& file, C_ObjFillSettings& s) {
    return WriteGuarded([&] {
        PutColor(file, s.source.color);
        PutColor(file, s.source.backgroundColor);
        PutFillStyle(file, s.fillStyle);
        PutI32(file, s.opacity);
        PutI32(file, s.feather);
        PutI32(file, s.fillFirst);
        PutSourcePictures(file, s.source);
        PutColor(file, s.hoverSource.color);
        PutColor(file, s.hoverSource.backgroundColor);
        PutFillStyle(file, s.hoverFillStyle);
        PutI32(file, s.hoverOpacity);
        PutI32(file, s.hoverReserved);
        PutSourcePictures(file, s.hoverSource);
    });
}

// Same scheme as ReadStrokeSettingsRecord: an older block leaves the hover fields alone,
// hoverReserved included. There is no brush, so nothing has to be rendered afterwards.
int ReadFillSettingsRecord(CFile& file, C_ObjFillSettings& s, int blockVersion) {
    const int result = ReadGuarded([&] {
        if (!GetColor(file, s.source.color) || !GetColor(file, s.source.backgroundColor) ||
            !GetFillStyle(file, s.fillStyle) || !GetI32(file, s.opacity) || !GetI32(file, s.feather) ||
            !GetI32(file, s.fillFirst) || !GetStops(file, s.source.colorStops, s.source.opacityStops) ||
            !GetImages(file, s.source))
            return false;
        if (blockVersion < kObjectBlockHoverVersion)
            return true;
        return GetColor(file, s.hoverSource.color) && GetColor(file, s.hoverSource.backgroundColor) &&
               GetFillStyle(file, s.hoverFillStyle) && GetI32(file, s.hoverOpacity) &&
               GetI32(file, s.hoverReserved) &&
               GetStops(file, s.hoverSource.colorStops, s.hoverSource.opacityStops) &&
               GetImages(file, s.hoverSource);
    });
    // Runs after a failed read too, because the fields are filled in place and may already hold a
    // value from the stream.
    ClampOpacity(s.opacity);
    ClampOpacity(s.hoverOpacity);
    return result;
}

// A shadow that is off takes one value, the flag; one that is on takes eight. Its distances,
// colour and blur are therefore not kept while it is off, and it reads back with the defaults.
int WriteShadowRecord(CFile& file, const C_ObjShadow& shadow) {
    return WriteGuarded([&] {
        PutI32(file, shadow.use);
        if (!shadow.use)
            return;
        PutI32(file, shadow.horizontalDistance);
        PutI32(file, shadow.verticalDistance);
        PutI32(file, shadow.opacity);
        PutColor(file, shadow.color);
        PutI32(file, shadow.blurRadius);
        PutI32(file, shadow.hoverOpacity);
        PutI32(file, shadow.reserved);
    });
}

int ReadShadowRecord(CFile& file, C_ObjShadow& shadow, int blockVersion) {
    // A failed earlier attempt must leave nothing behind.
    shadow = C_ObjShadow();
    const int result = ReadGuarded([&] {
        if (!GetI32(file, shadow.use))
            return false;
        // With the flag off nothing more was written, so the defaults set above stand and the read
        // counts as complete.
        if (!shadow.use)
            return true;
        if (!GetI32(file, shadow.horizontalDistance) || !GetI32(file, shadow.verticalDistance) ||
            !GetI32(file, shadow.opacity) || !GetColor(file, shadow.color) ||
            !GetI32(file, shadow.blurRadius))
            return false;
        // An older block stores six values. The hover opacity then stays at 128 and the reserved
        // value at 0, from the reset above.
        if (blockVersion < kObjectBlockHoverVersion)
            return true;
        return GetI32(file, shadow.hoverOpacity) && GetI32(file, shadow.reserved);
    });
    ClampOpacity(shadow.opacity);
    ClampOpacity(shadow.hoverOpacity);
    return result;
}

// The length depends on two flags: one value when use is off, five when only the normal set is on,
// eight when both are. The hover flag lies behind the normal one, so with use off it is not stored
// and reads back as FALSE.
int WriteAdjustmentsRecord(CFile& file, const C_ObjAdjustments& a) {
    return WriteGuarded([&] {
        PutI32(file, a.use);
        if (!a.use)
            return;
        PutI32(file, a.adjustShadow);
        PutI32(file, a.brightness);
        PutI32(file, a.contrast);
        PutI32(file, a.hoverUse);
        if (!a.hoverUse)
            return;
        PutI32(file, a.hoverAdjustShadow);
        PutI32(file, a.hoverBrightness);
        PutI32(file, a.hoverContrast);
    });
}

int ReadAdjustmentsRecord(CFile& file, C_ObjAdjustments& a, int blockVersion) {
    // The early returns below leave fields unread, and these must hold defaults rather than values
    // of an earlier read.
    a.Clear();
    const int result = ReadGuarded([&] {
        if (!GetI32(file, a.use))
            return false;
        if (!a.use)
            return true;
        if (!GetI32(file, a.adjustShadow) || !GetI32(file, a.brightness) || !GetI32(file, a.contrast))
            return false;
        // An older block ends after the contrast, four values in all, and hoverUse stays FALSE
        // from the Clear.
        if (blockVersion < kObjectBlockHoverVersion)
            return true;
        if (!GetI32(file, a.hoverUse))
            return false;
        if (!a.hoverUse)
            return true;
        return GetI32(file, a.hoverAdjustShadow) && GetI32(file, a.hoverBrightness) &&
               GetI32(file, a.hoverContrast);
    });
    // The tables are built for -100..100.
    for (std::int32_t* value : {&a.brightness, &a.contrast, &a.hoverBrightness, &a.hoverContrast})
        *value = std::clamp(*value, -100, 100);
    return result;
}

// Unlike the shadow, the button is written in full even when use is FALSE, so its colours, sizes
// and stops survive being switched off. The hover half repeats the look but has no extra size or
// percent flag, which serve both appearances.
int WriteButtonizeRecord(CFile& file, const C_ObjButtonize& b) {
    return WriteGuarded([&] {
        PutI32(file, b.use);
        PutColor(file, b.colorA);
        PutColor(file, b.colorB);
        PutButtonizeGradient(file, b.gradient);
        PutI32(file, b.opacity);
        PutI32(file, b.fillInterior);
        PutI32(file, b.extraWidth);
        PutI32(file, b.extraHeight);
        PutI32(file, b.edgesInPercent);
        PutStops(file, b.colorStops, b.opacityStops);
        PutColor(file, b.hover.colorA);
        PutColor(file, b.hover.colorB);
        PutButtonizeGradient(file, b.hover.gradient);
        PutI32(file, b.hover.opacity);
        PutI32(file, b.hover.fillInterior);
        PutStops(file, b.hover.colorStops, b.hover.opacityStops);
    });
}

// There is no reset first, so an older block, which ends after the normal stops, leaves the hover
// sub-record as the caller passed it.
int ReadButtonizeRecord(CFile& file, C_ObjButtonize& b, int blockVersion) {
    const int result = ReadGuarded([&] {
        if (!GetI32(file, b.use) || !GetColor(file, b.colorA) || !GetColor(file, b.colorB) ||
            !GetButtonizeGradient(file, b.gradient) || !GetI32(file, b.opacity) ||
            !GetI32(file, b.fillInterior) || !GetI32(file, b.extraWidth) || !GetI32(file, b.extraHeight) ||
            !GetI32(file, b.edgesInPercent) || !GetStops(file, b.colorStops, b.opacityStops))
            return false;
        if (blockVersion < kObjectBlockHoverVersion)
            return true;
        return GetColor(file, b.hover.colorA) && GetColor(file, b.hover.colorB) &&
               GetButtonizeGradient(file, b.hover.gradient) && GetI32(file, b.hover.opacity) &&
               GetI32(file, b.hover.fillInterior) && GetStops(file, b.hover.colorStops, b.hover.opacityStops);
    });
    ClampOpacity(b.opacity);
    ClampOpacity(b.hover.opacity);
    return result;
}

// Four strings and the target; the order matters because the strings carry no tag to tell them
// apart.
int WriteHtmlRecord(CFile& file, const C_ObjHtml& html) {
    return WriteGuarded([&] {
        PutString(file, html.alternateText);
        PutString(file, html.hyperlink);
        PutString(file, html.folder);
        PutString(file, html.file);
        PutI32(file, html.target);
    });
}

int ReadHtmlRecord(CFile& file, C_ObjHtml& html) {
    // The flag is not in the stream, so it is cleared here; otherwise a reused record would keep
    // the setting of the object it held before. There is no block version parameter because the
    // record has no hover part.
    html.generateHtml = FALSE;
    return ReadGuarded([&] {
        return GetString(file, html.alternateText) && GetString(file, html.hyperlink) &&
               GetString(file, html.folder) && GetString(file, html.file) && GetI32(file, html.target);
    });
}
