#pragma once
// What the tone dialogs (Curves, Histograms) and the Curves adjustment page
// share: the ".kzv" curves files asked for and read or written under the
// "CurvesIOFileName" setting.
// User-interface thread only.

#include "colour/CurveState.h"
#include "colour/CurvesLevels.h"

class QWidget;

// Asks for a curves file to open (title 2305) and reads its four tables into
// the curves: each freehand table a copy of its table, each curve dirty; the
// name is stored. False when cancelled or unreadable (the curves unchanged).
bool OpenCurvesPreset(QWidget* parent, CurveState (&curves)[kCurveChannels]);
// Asks for a curves file to save (title 2393), stores the name and writes
// the four tables (points are not stored). False when cancelled or not written.
bool SaveCurvesPreset(QWidget* parent, const CurveState (&curves)[kCurveChannels]);
