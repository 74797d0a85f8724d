#pragma once
// The cursors of the preview pad and of the style-preview combo's drag
// handles, drawn by us. A GUI application must exist. User-interface thread only.

#include <QCursor>

// Cursor resource ids.
constexpr int IDC_PREVIEW_PAD = 1288;    // crosshair of the effect preview pad
constexpr int IDC_HANDLE_CURSOR = 1442;  // four-way arrows over a drag handle

// The cursor of the id; the arrow cursor for any other id.
QCursor LoadPreviewCursor(int id);
