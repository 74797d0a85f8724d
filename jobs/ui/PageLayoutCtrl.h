#pragma once
// The small schematic of a gallery page on the web gallery form (buttons 1841
// and 1842): each area stands for a group of settings. Moving over an area
// shows its pointer, a left click posts UM_PAGE_ZONE_CLICK to the parent with
// the area, a right click posts it with the control's id in both parameters
// (the page's context menu). The control paints itself whole, through a
// cached off-screen bitmap. User-interface thread only.

#include <QWidget>
#include <array>
#include <memory>

#include "platform/Win32Types.h"

class CBitmap;
class CDC;
class QCursor;

class C_PageLayoutCtrl : public QWidget {
public:
    explicit C_PageLayoutCtrl(QWidget* parent = nullptr);
    ~C_PageLayoutCtrl() override;

    // Takes the place of the form's button with the id; false when there is none.
    bool SubclassDlgItem(int id, QWidget* form);

    // 1 the index page (six thumbnail cells), 0 an image page (one picture).
    void SetPageKind(int kind);
    int GetPageKind() const { return m_nPageKind; }

    // The areas for a client area of the given size.
    struct Areas {
        RECT headingTable;
        RECT heading;
        RECT text;
        RECT table;
        std::array<RECT, 6> cells;  // index page, column by column
        RECT picture;               // image page
    };
    static Areas ComputeAreas(int width, int height);

    // The pointer's cursor id at the client point; the heading-table mark is
    // set for the heading table outside the heading.
    UINT HitTest(int x, int y, bool* headingTable) const;
    // The area a left click at the point reports.
    int ZoneAt(int x, int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Paint(CDC* dc, const RECT& client);
    const QCursor* CursorOf(UINT id) const;

    int m_nPageKind = 1;
    std::unique_ptr<QCursor> m_pBackgroundCursor;  // 1814
    std::unique_ptr<QCursor> m_pThumbnailCursor;   // 1836
    std::unique_ptr<QCursor> m_pPictureCursor;     // 1829
    std::unique_ptr<QCursor> m_pHeadingCursor;     // 1838
    std::unique_ptr<QCursor> m_pTextCursor;        // 1834
    std::unique_ptr<QCursor> m_pTableCursor;       // 1837
    std::unique_ptr<CBitmap> m_pBitmap;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
};
