#pragma once
// The picture chooser of the dialogs: a control that looks like a drop-down
// combo box but shows the selected item as an image, and drops a grid of item
// images (C_ImageListWnd) to pick from with the mouse or the keys. The base
// holds no items: a subclass says what they are by overriding the virtual
// operations below. The parent hears of a new selection as WM_COMMAND with
// CBN_SELCHANGE (posted), like an ordinary combo box.
//
// Browsing in the open drop-down already changes the selection and the
// picture without telling the parent; Return or a click makes it final and
// notifies; Esc, a click elsewhere or the loss of focus restore the selection
// the drop-down opened on, without a notification.
// User-interface thread only.

#include <QWidget>
#include <memory>
#include <string>

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"

class C_Image;
class C_ImageListWnd;

class C_ImageComboBox : public QWidget {
public:
    explicit C_ImageComboBox(QWidget* parent = nullptr);
    ~C_ImageComboBox() override;

    // Binding: the combo takes the place of the parent's control with the id
    // (its geometry, id and place in the tab order; the template is destroyed),
    // then PreSubclassWindow runs. False when the parent has no such control.
    bool SubclassDlgItem(int id, QWidget* parent);
    // A combo made without a template: placed in the parent at the rectangle with the id.
    bool Create(QWidget* parent, const RECT& rect, int id);

    // What a subclass says about its items (the base has none).
    // Re-reads the item count after the underlying list changed.
    virtual void RefreshList() {}
    // The selected index, -1 for none.
    virtual int GetCurSel() const { return -1; }
    virtual int GetCount() const { return -1; }
    // Items carry a name shown under their image in the drop-down.
    virtual bool HasItemNames() const { return false; }
    // Images are observed, never owned by the caller; null for none.
    virtual C_Image* GetCurImage() { return nullptr; }
    virtual C_Image* GetItemImage(int /*index*/) { return nullptr; }
    // Empty for none.
    virtual std::string GetItemName(int /*index*/) { return {}; }
    // Draws over the closed combo's picture after it was painted.
    virtual void DrawOverlay(CDC* /*dc*/, const RECT& /*rect*/) {}
    virtual void SetCurSel(int /*index*/) {}

    // Drop-down grid: cells of the image size plus 8 pixels each way, plus the
    // text height and 4 for the name when the items have names.
    void SetDropDownGeometry(int columns, int rows, int imageWidth, int imageHeight);
    // Line height of the parent's font; 16 when it cannot be measured.
    int GetTextHeight() const;
    // 0 fit, 1 fit without enlarging, 2 clip at the top-left, 3 clip centred. No repaint.
    void SetImageDrawMode(int mode) { m_imageDrawMode = mode; }
    int GetImageDrawMode() const { return m_imageDrawMode; }
    // A locked combo draws no drop button and does not open its drop-down.
    void SetLocked(bool locked);
    bool IsLocked() const { return m_locked; }

    // Clamps to 0..GetCount - 1 (-1 for an empty list), writing the result back
    // when asked; true when the index was already inside.
    bool ClampIndex(int& index, bool writeBack) const;
    // The selection protocol: a final selection notifies (even when unchanged),
    // a cancel returns to the selection the drop-down opened on, silently.
    void SelectItem(int index, bool isFinal, bool cancel);
    // SelectItem; true when GetCurSel changed.
    bool SelectFromDropDown(int index, bool isFinal, bool cancel);
    // Posts WM_COMMAND (id, CBN_SELCHANGE) with this combo as lParam to the parent.
    void NotifySelChange();

    // The area that shows the selected picture, fixed when the combo was bound.
    const RECT& GetImageRect() const { return m_imageRect; }
    // The drop-down; null before binding or when it could not be made.
    C_ImageListWnd* GetDropDown() const { return m_popup.get(); }
    // The selection the open drop-down returns to; -1 while none is open.
    int GetSavedSel() const { return m_savedSel; }

protected:
    // Creates the drop-down and computes the image area; subclasses call it
    // first and then set their own drop-down geometry.
    virtual void PreSubclassWindow();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class C_ImageListWnd;
    void OpenDropDown();
    void Paint(CDC* dc);

    std::unique_ptr<C_ImageListWnd> m_popup;
    std::unique_ptr<CBitmap> m_cacheBitmap;
    int m_cacheWidth = 0;
    int m_cacheHeight = 0;
    int m_imageDrawMode = 0;
    RECT m_imageRect{0, 0, 0, 0};
    bool m_locked = false;
    int m_savedSel = -1;
};
