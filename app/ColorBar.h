#pragma once
// The colour bar: a dock widget of the main frame holding the controls of
// template 536 (swatches, palette and spectrum field, colour value, style and
// texture previews). The bar keeps the colours it shows; the frame answers
// for it: the bar's owner-drawn items and commands go to the frame, and the
// frame's colour-bar operations read and change the bar's state.
// User-interface thread only.

#include <QDockWidget>
#include <QImage>
#include <array>

#include "platform/Win32Types.h"

class C_Image;
class CMainFrame;

class ColorBar : public QDockWidget {
public:
    // Makes the controls; the frame is observed and outlives the bar.
    explicit ColorBar(CMainFrame* frame);

    // A control of the bar by id; null when there is none.
    QWidget* GetItem(int id) const;
    // Redraws one owner-drawn item (repaint: at once).
    void RedrawItem(int id, bool now = false);
    // Shrinks the field 827 to whole cells (8 x 32) and keeps the cell size.
    void FitFieldToCells();

    bool hexMode = false;
    bool hslMode = false;
    int hoveredIndex = 0;
    int foregroundIndex = 0;
    int backgroundIndex = 0;
    int cellWidth = 1;
    int cellHeight = 1;
    C_Image* image = nullptr;  // observed: the image whose colours the bar shows
    // The image is the active paint image (RefreshColorBar) rather than one a
    // caller handed in; such an image is checked against the active one
    // before each use, since a layer or window can go without a refresh.
    bool followsView = false;
    COLORREF currentColor = 0;
    COLORREF foregroundColor = 0xFFFFFF;
    COLORREF backgroundColor = 0;
    std::array<RGBQUAD, 256> palette{};
    int paletteCount = -1;  // 0 for a 24-bit image, -1 without an image
    int pickTarget = -1;    // -1 none, 0 foreground, 1 background
    // The spectrum as last drawn into the field, and where it lies in the field.
    QImage drawnSpectrum;
    POINT spectrumOrigin{0, 0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainFrame* m_pFrame;
    QWidget* m_pContent;
};
