/*
 * Builds the path bar's button and field on the first initial update and turns Enter, or a picked
 * recent folder, into a request to the document. Enter travels from the field to the bar as a sent
 * copy of the key. A recent folder travels as a posted WM_COMMAND and is written into the field
 * before the document is asked to go there. Every resize measures text again and sets both the
 * splitter's row height and the two controls.
 */
#include "browser/ui/PathEditView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <algorithm>
#include <memory>

#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseFrame.h"
#include "common/ui/RecentFolderList.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/ids/BrowserIds.h"

namespace path_edit {

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; both count.
bool IsEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The size handlers of all path bars: placing the controls resizes the bar again.
bool g_inSize = false;

}  // namespace path_edit

C_PathEdit::C_PathEdit(QWidget* parent) : QLineEdit(parent) {}

void C_PathEdit::keyPressEvent(QKeyEvent* event) {
    if (path_edit::IsEnterKey(event)) {
        // The bar acts on it; the field never sees it.
        if (QWidget* view = parentWidget()) {
            // A copy goes to the bar because Qt still owns the original. It keeps the auto-repeat
            // flag, by which the bar tells a held key from a new press.
            QKeyEvent passed(event->type(), event->key(), event->modifiers(), event->text(),
                             event->isAutoRepeat(), static_cast<quint16>(event->count()));
            QCoreApplication::sendEvent(view, &passed);
        }
        // An accepted key stops here. Ignored, Qt would offer it to the parent as well and the bar
        // would act twice on one press.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // neither clears the field nor goes on to the windows around it
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void C_PathEdit::keyReleaseEvent(QKeyEvent* event) {
    // The releases are swallowed like their presses, so the windows around the field get no half
    // of a key stroke.
    if (path_edit::IsEnterKey(event) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

CPathEditView::CPathEditView(QWidget* parent) : CView(parent) {
    // The recent-folder menu's commands come back as WM_COMMAND and take the view's route.
    SetMessageHandler(this, WM_COMMAND, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), CN_COMMAND, nullptr);
        return 0;
    });
    // Answers the BN_CLICKED that the button's clicked signal sends through SendCommandToParent.
    SetCommandHandler(this, IDC_BROWSE_RECENT_BUTTON, BN_CLICKED, [this] { OnRecentButton(); });
    OnCommandRange(ID_RECENT_FOLDER_FIRST, ID_RECENT_FOLDER_FIRST + RecentFolderList::kMaxFolders - 1,
                   [this](UINT id) { OnRecentFolder(id); });
}

CPathEditView::~CPathEditView() = default;

void CPathEditView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    // A second initial update must not make a second pair of controls.
    if (m_created)
        return;
    m_font.CreatePointFont(kFontTenths, "Helv");
    const QRect client = rect();

    m_pEdit = new C_PathEdit(this);
    SetDlgCtrlID(m_pEdit, IDC_BROWSE_PATH_EDIT);
    // The field takes what the button and the gap leave: 300 pixels give 300 - 20 - 4 = 276, and a
    // bar narrower than 24 gives 0, not a negative width.
    m_pEdit->setGeometry(client.left() + kButtonWidth + kGap, client.top(),
                         std::max(0, client.width() - kButtonWidth - kGap), client.height());
    m_pEdit->setMaxLength(kPathLimit);
    m_pEdit->setFont(m_font.GetFont());
    m_pEdit->setFocusPolicy(Qt::StrongFocus);
    m_pEdit->show();

    m_pButton = new QPushButton(QStringLiteral("..."), this);
    SetDlgCtrlID(m_pButton, IDC_BROWSE_RECENT_BUTTON);
    m_pButton->setGeometry(client.left(), client.top(), kButtonWidth, client.height());
    m_pButton->setFont(m_font.GetFont());
    // With auto-default on, a focused push button would take Enter as a click.
    m_pButton->setAutoDefault(false);
    QObject::connect(m_pButton, &QPushButton::clicked, this,
                     [this] { SendCommandToParent(m_pButton, BN_CLICKED); });
    m_pButton->show();
    // Focus given to the bar lands in the field.
    setFocusProxy(m_pEdit);

    // Set once both controls exist, since resizeEvent lays them out without null checks, and
    // before the row height changes, which can resize the bar.
    m_created = 1;
    if (auto* frame = dynamic_cast<CKZBrowseFrame*>(GetParentFrame())) {
        if (C_PathSplitter* splitter = frame->GetPathSplitter()) {
            const QRect field = m_pEdit->geometry();
            splitter->SetPathRowHeight(field.top(), field.top() + field.height());
        }
    }
}

void CPathEditView::OnDraw(CDC*) {}

void CPathEditView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    CView::OnActivateView(activate, activateView, deactivateView);
    if (!activate || activateView != this)
        return;
    if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
        document->SetActivePane(this);
    if (m_pEdit) {
        m_pEdit->setFocus(Qt::OtherFocusReason);
        SelectWholeText();
    }
}

void CPathEditView::SetPathText(const std::string& path) {
    if (m_pEdit)
        m_pEdit->setText(QString::fromStdString(path));
}

// The output is cleared first, so FALSE leaves it empty. The text is cut to kPathLimit characters
// before trimming: "  /photos " gives "/photos" and TRUE, three blanks give FALSE.
BOOL CPathEditView::GetPathText(std::string& path) const {
    path.clear();
    if (!m_pEdit)
        return FALSE;
    path = m_pEdit->text().left(kPathLimit).trimmed().toStdString();
    return path.empty() ? FALSE : TRUE;
}

void CPathEditView::keyPressEvent(QKeyEvent* event) {
    if (path_edit::IsEnterKey(event)) {
        // A held Enter is still consumed, but browses once.
        if (!event->isAutoRepeat())
            OnEnter();
        event->accept();
        return;
    }
    CView::keyPressEvent(event);
}

void CPathEditView::OnEnter() {
    if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
        document->GoToTypedPath();
    SelectWholeText();
}

void CPathEditView::SelectWholeText() {
    if (!m_pEdit)
        return;
    m_pEdit->selectAll();  // the caret goes to the end, which scrolls it into view
}

void CPathEditView::OnRecentButton() {
    if (!m_pButton || !GetRecentFolderList().BuildMenu(m_recentMenu))
        return;
    // The items only carry their commands: the one chosen comes to the view after the menu has closed.
    QAction* chosen = m_recentMenu.exec(m_pButton->mapToGlobal(QPoint(0, m_pButton->height())));
    // The command is read before clear(), which deletes the actions the menu owns and would leave
    // chosen dangling. 0 stands for a menu closed without a choice.
    const UINT command = chosen ? MenuCommandOf(chosen) : 0;
    m_recentMenu.clear();
    if (command)
        PostMessage(this, WM_COMMAND, command, 0);
}

void CPathEditView::OnRecentFolder(UINT id) {
    // The offset from the first id is the place in the list: ID_RECENT_FOLDER_FIRST + 2 asks for
    // entry 2. An empty answer ends the command.
    const std::string folder = GetRecentFolderList().GetAt(static_cast<int>(id - ID_RECENT_FOLDER_FIRST));
    if (folder.empty())
        return;
    // GoToTypedPath takes no argument, so the folder has to be in the field first.
    SetPathText(folder);
    if (auto* document = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
        document->GoToTypedPath();
    SelectWholeText();
}

void CPathEditView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    // The row height set below can resize this bar again; the flag ends that nested call at once.
    if (!m_created || path_edit::g_inSize)
        return;
    path_edit::g_inSize = true;
    LayoutControls();
    path_edit::g_inSize = false;
}

void CPathEditView::LayoutControls() {
    auto* frame = dynamic_cast<CKZBrowseFrame*>(GetParentFrame());
    C_PathSplitter* splitter = frame ? frame->GetPathSplitter() : nullptr;
    if (!splitter)
        return;
    // Measured with the context's own font, not the bar's.
    const std::unique_ptr<CDC> dc = CDC::CreateCompatibleDC(nullptr);
    const CSize text = dc->GetTextExtent("Apjq");
    const CSize button = dc->GetTextExtent("M...M");
    // The row height goes first, so the rectangle read next already has the new height.
    splitter->SetPathRowHeight(0, text.cy);
    const QRect client = rect();
    m_pButton->setGeometry(client.left(), client.top(), button.cx, client.height());
    // With a measured button of 35 and a bar of 400 the field starts at 39 and is 361 wide.
    m_pEdit->setGeometry(client.left() + button.cx + kGap, client.top(),
                         std::max(0, client.width() - button.cx - kGap), client.height());
}
