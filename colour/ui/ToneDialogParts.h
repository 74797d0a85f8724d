#pragma once
// What the tone dialogs (Curves, Histograms, Colorize) and the Curves
// adjustment page share: the effect thumbnail painted with the view's
// background around the selection, and the ".kzv" curves files asked for
// and read or written under the "CurvesIOFileName" setting.
// User-interface thread only.

#include "colour/CurveState.h"
#include "colour/CurvesLevels.h"

class CDC;
class C_Image;
class QWidget;
class C_EffectViewAccess;
struct C_EffectPreviewContext;

// The context of an effect run on the view's images (observed): the masks
// are kept only when useMask is non-zero; the thumbnail mask always paints.
C_EffectPreviewContext MakeEffectPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work,
                                                C_Image* mask, C_Image* thumb, C_Image* thumbOriginal,
                                                C_Image* thumbResult, C_Image* thumbMask, int hasSelection,
                                                int useMask);

// The context's thumbnail into the window. Without one, a plain button frame.
// With a draw mask the thumbnail is copied into display first and the view's
// background filled outside the mask, so the thumbnail never blends twice.
void DrawEffectThumbnail(const C_EffectPreviewContext& ctx, C_Image& display, QWidget* window, CDC& dc);

// Asks for a curves file to open (title 2305) and reads its four tables into
// the curves: each freehand table a copy of its table, each curve dirty; the
// name is stored. False when cancelled or unreadable (the curves unchanged).
bool OpenCurvesPreset(QWidget* parent, CurveState (&curves)[kCurveChannels]);
// Asks for a curves file to save (title 2393), stores the name and writes
// the four tables (points are not stored). False when cancelled or not written.
bool SaveCurvesPreset(QWidget* parent, const CurveState (&curves)[kCurveChannels]);
