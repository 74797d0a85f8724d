#pragma once
// The appearance records of a vector object: outline (stroke) and interior
// (fill) settings, each with a normal and a hover value set, and the small
// shadow, adjustments, buttonize, HTML and curve-settings records.
//
// An outline object owns its two settings records; every object embeds the
// small records. New records take the main frame's current tool settings
// through the installed C_ObjectAppearanceHost (ObjectAppearanceHost.h);
// without a host they keep their construction defaults. User-interface
// thread only: the tip rendering draws from the program's one generator.

#include <cstdint>
#include <memory>
#include <string>

#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "platform/Win32Types.h"

// Stroke kinds of the outline settings, stored as they are.
enum ObjStrokeKind : std::int32_t {
    kObjStrokePen = 0,
    kObjStrokeBrush = 1,
};

// Link targets of the HTML record, stored as they are.
enum ObjHtmlTarget : std::int32_t {
    kObjHtmlTargetDefault = 0,
    kObjHtmlTargetSameFrame = 1,
    kObjHtmlTargetParentFrame = 2,
    kObjHtmlTargetNewWindow = 3,
};

// Side of both tip images of the outline settings.
constexpr int kObjTipImageSide = 400;

// The colours and pictures one appearance paints with; used inside both
// settings records. Copied only through CopyFrom and TakeFrom.
class C_ObjPaintSource {
public:
    C_ObjPaintSource() = default;
    C_ObjPaintSource(const C_ObjPaintSource&) = delete;
    C_ObjPaintSource& operator=(const C_ObjPaintSource&) = delete;

    // Deep copy (images with C_Image::Copy); false when an image cannot be
    // copied (the fields before it are copied already).
    BOOL CopyFrom(const C_ObjPaintSource& source);
    // As CopyFrom, but the images are taken over and the source is left without them.
    void TakeFrom(C_ObjPaintSource& source);

    COLORREF color = RGB(0, 0, 0);
    COLORREF backgroundColor = RGB(255, 255, 255);
    C_GradientStops colorStops;
    C_GradientStops opacityStops;
    C_Image patternImage;      // the pattern of a fill style of kind 1
    C_Image patternMaskImage;  // its mask, when the pattern has one
    C_Image textureImage;
};

// The outline settings of an outline object, owned by it. The pen stroke
// always uses the normal colour and opacity; the hover values apply to brush
// strokes only.
class C_ObjStrokeSettings {
public:
    // The defaults: colour and background colour the frame's background and
    // foreground colour, stops the gradient of its background fill style, the
    // hover source the frame's colours (colour = foreground) and foreground
    // gradient. Creates both tip images and renders the default brush's tip;
    // valid is FALSE when an image cannot be created.
    C_ObjStrokeSettings();
    C_ObjStrokeSettings(const C_ObjStrokeSettings&) = delete;
    C_ObjStrokeSettings& operator=(const C_ObjStrokeSettings&) = delete;

    // Takes the chosen side of the frame's current tool settings into the
    // normal value set (the hover set is left alone). FALSE when the record
    // is not valid, when there is no host, or when a picture cannot be copied.
    BOOL InitFromMainFrame(BOOL foreground);
    // Deep copy of every field; FALSE when an image or the brush cannot be copied.
    BOOL CopyFrom(const C_ObjStrokeSettings& source);
    // As CopyFrom, but every image and the brush pictures are taken over; the
    // source is left without them.
    void TakeFrom(C_ObjStrokeSettings& source);
    // Copies the brush (null counts as a failed copy); when the copy fails
    // the brush is reset and FALSE returned. The tip is rendered again either way.
    BOOL SetBrush(const C_BrushDefinition* brush);
    // Renders the brush's tip into the tip images; the brush size it gives.
    int RenderBrushTip();
    // The brush back to its defaults, then RenderBrushTip.
    int ResetBrush();

    std::int32_t strokeKind = kObjStrokeBrush;
    C_ObjPaintSource source;
    C_FillStyle fillStyle;
    std::int32_t opacity = 255;  // 0..255
    std::int32_t penWidth = 1;   // pixels
    C_BrushDefinition brush;
    C_Image tipImage;                      // 8-bit grey, 400 x 400
    C_Image tipColourImage;                // 24-bit, 400 x 400: the colour part of a two-picture tip
    std::int32_t brushSize = 0;            // side of the rendered tip
    std::int32_t reservedStrokeValue = 0;  // stored and handed to the brush stroke unchanged
    RECT brushRect = {0, 0, 0, 0};         // stroke area of the last image rectangle, at (0, 0)
    BOOL valid = FALSE;
    C_ObjPaintSource hoverSource;
    C_FillStyle hoverFillStyle;
    std::int32_t hoverOpacity = 255;
};

// The interior settings of an outline object, owned by it.
class C_ObjFillSettings {
public:
    // The defaults; the hover source takes the frame's colours (colour =
    // foreground) and its foreground gradient.
    C_ObjFillSettings();
    C_ObjFillSettings(const C_ObjFillSettings&) = delete;
    C_ObjFillSettings& operator=(const C_ObjFillSettings&) = delete;

    // As C_ObjStrokeSettings::InitFromMainFrame (there is no valid flag here).
    BOOL InitFromMainFrame(BOOL foreground);
    BOOL CopyFrom(const C_ObjFillSettings& source);
    void TakeFrom(C_ObjFillSettings& source);

    C_ObjPaintSource source;
    C_FillStyle fillStyle;
    std::int32_t opacity = 255;  // 0..255
    std::int32_t feather = 0;    // softening radius in pixels, shared by both appearances
    BOOL fillFirst = TRUE;       // with paint mode 2: the interior before the outline
    C_ObjPaintSource hoverSource;
    C_FillStyle hoverFillStyle;
    std::int32_t hoverOpacity = 255;
    std::int32_t hoverReserved = 1;  // stored and copied only
};

// The drop shadow. The colour, distances and blur serve both appearances.
struct C_ObjShadow {
    void CopyFrom(const C_ObjShadow& source) { *this = source; }

    BOOL use = FALSE;
    std::int32_t horizontalDistance = -10;
    std::int32_t verticalDistance = 10;
    std::int32_t opacity = 128;  // 0..255
    COLORREF color = RGB(0, 0, 0);
    std::int32_t blurRadius = 2;
    std::int32_t hoverOpacity = 128;
    std::int32_t reserved = 0;
};
static_assert(sizeof(C_ObjShadow) == 8 * sizeof(std::int32_t));

// Brightness and contrast of the painted object, per appearance. With adjust
// shadow the tables apply to the finished object (shadow and button
// included), else to the painted outline and interior only.
struct C_ObjAdjustments {
    void Clear() { *this = C_ObjAdjustments(); }
    void CopyFrom(const C_ObjAdjustments& source) { *this = source; }
    // The channel tables of each appearance whose use flag is set (the
    // normal set into normal, the hover set into hover); the tables of an
    // unused set are left as they were. Needs the range-limit table
    // (InitGlobalHelpers).
    void BuildTables(BYTE normal[3][256], BYTE hover[3][256]) const;

    BOOL use = FALSE;
    BOOL adjustShadow = FALSE;
    std::int32_t brightness = 0;  // -100..100
    std::int32_t contrast = 0;    // -100..100
    BOOL hoverUse = FALSE;
    BOOL hoverAdjustShadow = FALSE;
    std::int32_t hoverBrightness = 0;
    std::int32_t hoverContrast = 0;
};
static_assert(sizeof(C_ObjAdjustments) == 8 * sizeof(std::int32_t));

// The hover values of the buttonize record. The hover button uses its own use
// opacities, split, invert and repeats, and the normal gradient index and edges.
struct C_ObjButtonizeHover {
    std::int32_t opacity = 255;
    COLORREF colorA = RGB(255, 255, 255);
    COLORREF colorB = RGB(0, 0, 0);
    C_GradientStops colorStops;
    C_GradientStops opacityStops;
    // The button fill parameters (ButtonizeSettings' order: use opacities,
    // split, invert, gradient index, horizontal edge, vertical edge, repeats).
    ButtonizeSettings gradient;
    BOOL fillInterior = TRUE;
};

// The bevelled button drawn behind the object.
class C_ObjButtonize {
public:
    // The defaults: colours A and B the frame's background and foreground
    // colour, the gradient record the frame's Buttonize settings with use
    // opacities 0, a gradient index that is no index of the frame's gradient
    // list taken as 0 and both edges 1, the stops those of that gradient; the
    // hover sub-record the same.
    C_ObjButtonize();

    // Every field, the hover sub-record included.
    void CopyFrom(const C_ObjButtonize& source);
    // The appearance: the use flag only when withUse; opacity, colours, stop
    // sets, use opacities, split, invert, gradient index, repeats and fill
    // interior, and the same of the hover sub-record (not its edges).
    void CopyAppearanceFrom(const C_ObjButtonize& source, BOOL withUse);
    // The size: both edges, extra width and height, edges in percent.
    void CopySizeFrom(const C_ObjButtonize& source);

    BOOL use = FALSE;
    std::int32_t opacity = 255;  // 0..255
    COLORREF colorA = RGB(255, 255, 255);
    COLORREF colorB = RGB(0, 0, 0);
    C_GradientStops colorStops;
    C_GradientStops opacityStops;
    ButtonizeSettings gradient;
    BOOL fillInterior = TRUE;      // fill the inside, not only the edges
    std::int32_t extraWidth = 0;   // added to the object's image width, half on each side
    std::int32_t extraHeight = 0;  // added to its height
    BOOL edgesInPercent = FALSE;   // edges 1..50 percent instead of 0..600 pixels
    C_ObjButtonizeHover hover;
};

// What the web page output writes for the object. The generate-HTML flag is
// not stored.
struct C_ObjHtml {
    void CopyFrom(const C_ObjHtml& source) { *this = source; }

    BOOL generateHtml = FALSE;
    std::string alternateText;
    std::string hyperlink;
    std::string folder;
    std::string file;
    std::int32_t target = kObjHtmlTargetDefault;
};

// How a text follows the curve it is fitted to.
struct C_ObjCurveSettings {
    void CopyFrom(const C_ObjCurveSettings& source) { *this = source; }

    BOOL curveVisible = TRUE;
    BOOL curveInvertedContour = FALSE;
    BOOL curveInvertedDirection = FALSE;
    BOOL rotateCharacters = TRUE;
    std::int32_t extraCharacterAngle = 0;  // degrees
    std::int32_t distanceFromCurve = 0;    // pixels
};
static_assert(sizeof(C_ObjCurveSettings) == 6 * sizeof(std::int32_t));

// The records part of an outline object's CreateStyleSettings: makes a new
// pair of settings records into stroke and fill. With keepDefaults the
// result is the outline settings' valid flag (for a copy that fills them
// next); otherwise the outline takes the frame's side !interiorFromForeground,
// the interior the side interiorFromForeground, and the interior's fill
// first becomes FALSE. On any failure both pointers are left null and FALSE
// returned.
BOOL CreateObjectStyleSettings(BOOL interiorFromForeground, BOOL keepDefaults,
                               std::unique_ptr<C_ObjStrokeSettings>& stroke,
                               std::unique_ptr<C_ObjFillSettings>& fill);
