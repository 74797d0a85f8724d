#pragma once
// C_ChangeFileOrderDlg: "Change File Order" (2605), the job list's dialog
// for putting its rows into a new order. One line per entry of the given
// FileNameList in the drag list box 1272, reading "path (label)" and
// carrying the entry's FileItemRecord as its item data, so the records
// travel with the lines through every drag, removal and inversion. The
// thumbnails 1328 (the selected line) and 1329 (the line a dragged one would
// land before) are loaded when they are painted. OK empties the list and
// fills it again in line order, each entry referring to its line's record;
// Cancel leaves the list as it was given. Without a list the dialog ends at
// once with IDCANCEL. The list box's horizontal scroll range follows its
// widest line by itself, after every change.
//
// Ownership: the list and its records are the caller's and only observed;
// they must outlive the modal run. Only entries that refer to a record
// (FileNameList::SetRefAt) get a line: an entry's own record would be freed
// when OK empties the list. The dialog owns its two scratch layered
// images. Placement kept under key 2605. User-interface thread only.

#include <memory>

#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"

class C_LayeredImage;
class C_NotifyDragListBox;
class COwnerDrawButton;
class FileNameList;
class QLabel;
struct DRAWITEMSTRUCT;

class C_ChangeFileOrderDlg : public CDialog {
public:
    explicit C_ChangeFileOrderDlg(QWidget* parent = nullptr);
    ~C_ChangeFileOrderDlg() override;

    // The list to edit, before the dialog runs; null: none.
    void SetList(FileNameList* list) { m_pList = list; }

    // Index of the thumbnails in the members below.
    static constexpr int kCurrent = 0;     // 1328, the selected line
    static constexpr int kMoveBefore = 1;  // 1329, the drag target
    // The line index whose image a thumbnail holds, -1 none.
    int GetThumbnailIndex(int thumbnail) const { return m_nThumbIndex[thumbnail]; }
    // The insertion index of the drag in progress, -1 none.
    int GetDragTarget() const { return m_nDragTarget; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelChange();
    LRESULT OnDragInsertIndex(WPARAM wParam, LPARAM lParam);
    // WM_VKEYTOITEM of the list box: -2 when the key was taken, -1 for the
    // list box's own handling.
    int OnVKeyToItem(UINT key, int caretIndex);
    LRESULT OnDrawItem(WPARAM id, LPARAM lParam);
    void OnRemoveCurrent();
    void OnRemoveOdd();
    void OnRemoveEven();
    void OnInvertOrder();
    void OnHelp();

    // Deletes every second line from the first index (0 odd, 1 even).
    void RemoveEverySecond(int first);
    void DrawThumbnail(int thumbnail, DRAWITEMSTRUCT* item);
    void ForgetThumbnail(int thumbnail);
    void RepaintThumbnail(int thumbnail);
    void UpdatePositionText();
    void UpdateButtons();

    FileNameList* m_pList = nullptr;  // observed
    BOOL m_bThumbnails = TRUE;
    std::unique_ptr<C_LayeredImage> m_pThumb[2];
    int m_nThumbIndex[2] = {-1, -1};
    int m_nDragTarget = -1;
    RECT m_rcThumb[2] = {};
    C_NotifyDragListBox* m_pListBox = nullptr;  // children of the dialog
    COwnerDrawButton* m_pThumbWnd[2] = {nullptr, nullptr};
    QLabel* m_pPosition = nullptr;
};
