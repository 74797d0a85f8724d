#pragma once
// The main window's drop target, the MDI area's mouse watcher and the layer
// drag block's users (all defined in MainFrameDrop.cpp; the block itself is
// common/ui/LayerDragData.h). Files arrive as URLs
// ("text/uri-list", format 0); a layer dragged from the Layer Palette as the
// MIME type of the registered format "Quorvista Image Layer".
// User-interface thread only.

#include <QByteArray>
#include <QObject>
#include <cstdint>

#include "common/ui/DropEffects.h"  // DROPEFFECT_, MK_, DropEffectFromKeyState
#include "common/ui/LayerDragData.h"
#include "jobs/FileNameList.h"
#include "platform/Win32Types.h"

class CMainFrame;
class QDragMoveEvent;
class QDropEvent;
class QWidget;

// Watches the frame and its MDI area for drags and hands what they carry
// to the frame. Qt delivers no mouse button with X11 drops: Shift held
// stands for the right button.
class MainDropTarget : public C_DropTargetFilter {
public:
    explicit MainDropTarget(CMainFrame* owner);

    BOOL IsRightButton() const { return m_bRightButton; }
    POINT GetDropPoint() const { return m_dropPoint; }
    BOOL Accepts() const { return m_bAccepts; }
    // 0 for files, else the image-layer format.
    UINT GetFormat() const { return m_nFormat; }

private:
    void DragEnter(QDragMoveEvent* event, QWidget* widget) override;
    void DragOver(QDragMoveEvent* event, QWidget* widget) override;
    void DragLeave() override;
    void Drop(QDropEvent* event, QWidget* widget) override;
    // Accepts the event as a copy when the data and the point agree.
    void AnswerEffect(QDragMoveEvent* event, QWidget* widget);

    CMainFrame* m_pOwner;  // observed: the frame owns this object
    BOOL m_bRightButton = FALSE;
    POINT m_dropPoint{0, 0};
    BOOL m_bAccepts = FALSE;
    UINT m_nFormat = 0;
};

// The MDI area's mouse moves refresh the frame's status bar.
class MdiClientWnd : public QObject {
public:
    explicit MdiClientWnd(CMainFrame* owner) : m_pOwner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainFrame* m_pOwner;  // observed
};
