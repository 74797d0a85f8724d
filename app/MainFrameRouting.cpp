// CMainFrame: window procedure, key filter, idle work, timer and marching
// ants, drawing resources, private messages, help, status panes and the
// services the frame gives controls, job threads and layered images.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/TabletContext.h"
#include "app/TwainSession.h"
#include "browser/ui/CatalogDoc.h"
#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ImageComboBox.h"
#include "common/ui/ImageListWnd.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowHelpers.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "jobs/ui/EditorDoc.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timers.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "resources/Bitmaps.h"
#include "resources/HelpContexts.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

namespace main_frame_routing {
// The catalog views' update hint for new system colours.
constexpr LPARAM kCatalogHintColors = 3;

// Whether a job window's job runs: until its view has taken the job's end,
// which the count of job threads misses once the thread has returned.
bool IsAnyJobViewRunning() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    for (const auto& docTemplate : app->GetDocManager().GetTemplates()) {
        for (CDocument* document : docTemplate->GetDocuments()) {
            for (CView* view : document->GetViews()) {
                auto* job = dynamic_cast<C_MultipleOpenView*>(view);
                if (job && job->IsJobRunning())
                    return true;
            }
        }
    }
    return false;
}
}  // namespace main_frame_routing

namespace {

constexpr std::uintptr_t kAntsTimer = 101;
constexpr UINT kAntsPeriodMs = 800;

// Option button pictures mapped to the system colours (the path options twice: two buttons show it).
constexpr UINT kMappedBitmaps[] = {IDB_TEXT_BOLD,
                                   IDB_TEXT_ITALIC,
                                   IDB_TEXT_UNDERLINE,
                                   IDB_TEXT_STRIKE_OUT,
                                   IDB_TEXT_LEFT,
                                   IDB_TEXT_CENTER,
                                   IDB_TEXT_RIGHT,
                                   IDB_ERASER,
                                   IDB_WET_EDGES,
                                   IDB_PRESSURE_SIZE,
                                   IDB_PRESSURE_OPACITY,
                                   IDB_PRESSURE_COLOR,
                                   IDB_BRUSH_PALETTE,
                                   IDB_CLONE_ALIGNED,
                                   IDB_CLONE_STATIONARY,
                                   IDB_SELECTION_RECTANGLE,
                                   IDB_SELECTION_OVAL,
                                   IDB_SELECTION_SQUARE,
                                   IDB_SELECTION_CIRCLE,
                                   IDB_SELECTION_CUSTOM,
                                   IDB_SHAPE_RECTANGLE,
                                   IDB_SHAPE_OVAL,
                                   IDB_SHAPE_SQUARE,
                                   IDB_SHAPE_CIRCLE,
                                   IDB_SHAPE_CUSTOM,
                                   IDB_SHAPE_EDITOR,
                                   IDB_PEN_NORMAL,
                                   IDB_PEN_ADD,
                                   IDB_PEN_SUBTRACT,
                                   IDB_PEN_SELECT,
                                   IDB_PEN_CONVERT_ANGLE,
                                   IDB_PEN_FREEHAND,
                                   IDB_PEN_MAGNETIC,
                                   IDB_PEN_RUBBER_BAND,
                                   IDB_PATH_OPTIONS,
                                   IDB_PATH_PAINT,
                                   IDB_PATH_FILL_SUBPATHS,
                                   IDB_PATH_FILL,
                                   IDB_PATH_STROKE,
                                   IDB_PATH_TO_SELECTION,
                                   IDB_OPEN,
                                   IDB_SAVE,
                                   IDB_PATH_FROM_SELECTION,
                                   IDB_ANTI_ALIAS,
                                   IDB_TRANSFORM_APPLY,
                                   IDB_TRANSFORM_CANCEL,
                                   IDB_UNDO_ALL,
                                   IDB_REDO_ALL,
                                   IDB_PATH_OPTIONS,
                                   IDB_MATCH_DYNAMIC,
                                   IDB_FILL_UNRESTRICTED,
                                   IDB_MATCH_MERGED,
                                   IDB_BUILD_INK,
                                   IDB_COLOR_REPLACER};
constexpr UINT kPlainBitmaps[] = {IDB_STATUS_FILE, IDB_STATUS_PAGE, IDB_STATUS_POSITION,
                                  IDB_STATUS_SIZE, IDB_STATUS_ZOOM, IDB_STATUS_LAYERS};

}  // namespace

QImage CMainFrame::MapToSystemColors(const QImage& source, const QPalette& palette) {
    if (source.isNull())
        return {};
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    const QRgb face = palette.color(QPalette::Button).rgb();
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    const QRgb light = palette.color(QPalette::Light).rgb();
    const QRgb text = palette.color(QPalette::ButtonText).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            switch (row[x] & 0xFFFFFF) {
                case 0x000000:
                    row[x] = text;
                    break;
                case 0x808080:
                    row[x] = shadow;
                    break;
                case 0xC0C0C0:
                    row[x] = face;
                    break;
                case 0xFFFFFF:
                    row[x] = light;
                    break;
                default:
                    break;
            }
        }
    }
    return image;
}

namespace {

bool IsTypingWindow(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // Combo and spin boxes step with the arrow, Home and End keys that
        // image windows take as scroll and frame keys.
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w) || dynamic_cast<const C_ImageComboBox*>(w) ||
            dynamic_cast<const C_ImageListWnd*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// An edit, spin or combo box claims the keys it types and edits with, as it
// does against shortcuts (Space, Delete, Shift with a letter, Ctrl+C...):
// the frame's accelerators leave those to it.
bool TypingWindowTakesKey(const MSG& msg) {
    if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || !msg.hwnd || !msg.event)
        return false;
    const QKeyEvent& key = *msg.event;
    QKeyEvent query(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                    key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                    key.count());
    query.ignore();
    QCoreApplication::sendEvent(msg.hwnd, &query);
    return query.isAccepted();
}

// The MDI client's own keys: Ctrl+F4 closes the active child, Ctrl+F6 and
// Ctrl+Tab step to the next child, Shift with them to the one before.
bool TranslateMDISysAccel(CMDIFrameWnd& frame, const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    const BYTE modifiers = ModifierFlagsOf(*msg.event);
    if (modifiers != FCONTROL && modifiers != (FCONTROL | FSHIFT))
        return false;
    CMDIChildWnd* child = frame.MDIGetActive();
    if (!child)
        return false;
    const WORD key = static_cast<WORD>(msg.wParam);
    if (key == VK_F1 + 3 && modifiers == FCONTROL) {
        SendMessage(child, WM_CLOSE);
        return true;
    }
    if (key != VK_F1 + 5 && key != VK_TAB)
        return false;
    if (modifiers & FSHIFT)
        frame.GetMdiArea()->activatePreviousSubWindow();
    else
        frame.GetMdiArea()->activateNextSubWindow();
    return true;
}

}  // namespace

QImage CMainFrame::MakeMarqueePattern(const QImage& mono, QRgb text, QRgb background) {
    if (mono.isNull())
        return {};
    QImage pattern(mono.size(), QImage::Format_RGB32);
    const QImage bits = mono.convertToFormat(QImage::Format_Mono);
    for (int y = 0; y < bits.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(pattern.scanLine(y));
        for (int x = 0; x < bits.width(); ++x)
            row[x] = bits.pixelIndex(x, y) ? text : background;
    }
    return pattern;
}

void CMainFrame::InstallMessageHandlers() {
    // F1 (the accelerator's Help command) asks for the active window's help, after the key is done.
    OnCommandId(ID_HELP, [this] { PostMessage(this, UM_HELP_CONTEXT, GetActiveHelpContext(), 0); });
    SetMessageHandler(this, UM_RAISE_VIEW, [this](WPARAM w, LPARAM l) { return OnRaiseView(w, l); });
    SetMessageHandler(this, UM_HELP_CONTEXT, [this](WPARAM w, LPARAM) {
        WinHelp(w, 0);
        return LRESULT(0);
    });
    SetMessageHandler(this, WM_SYSCOLORCHANGE, [this](WPARAM, LPARAM) {
        if (!m_bDrawingResources)
            return LRESULT(0);
        DeleteDrawingResources();
        CreateDrawingResources();
        // The Draw Options bar is made again for the new button pictures;
        // catalog views repaint with the new colours (hint 3).
        if (m_pDrawOptionsBar)
            UpdateDrawOptionsBar(m_nCurrentTool, true);
        CQuorvistApp* app = GetApp();
        if (CDocTemplate* catalogs = app ? app->GetCatalogTemplate() : nullptr) {
            for (CDocument* catalog : catalogs->GetDocuments())
                catalog->UpdateAllViews(nullptr, main_frame_routing::kCatalogHintColors);
        }
        return LRESULT(0);
    });
    SetMessageHandler(this, WM_QUERYNEWPALETTE, [this](WPARAM, LPARAM) {
        CView* view = GetActiveView();
        RelayPaletteMessage(reinterpret_cast<WPARAM>(static_cast<QWidget*>(view)), WM_QUERYNEWPALETTE);
        return LRESULT(TRUE);
    });
    SetMessageHandler(this, WM_PALETTECHANGED, [this](WPARAM window, LPARAM) {
        RelayPaletteMessage(window, WM_PALETTECHANGED);
        return LRESULT(0);
    });
}

// Views that realise a palette hear it as WM_USER with the message in lParam.
void CMainFrame::RelayPaletteMessage(WPARAM window, LPARAM message) {
    for (QWidget* child : findChildren<QWidget*>())
        SendMessage(child, WM_USER, window, message);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_bNormalMode)
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    if (CView* owner = m_pDialogOwnerView) {
        // Every message pulls the tool dialog's image window back to the front.
        CFrameWnd* frame = owner->GetParentFrame();
        auto* child = dynamic_cast<CMDIChildWnd*>(frame);
        if (GetActiveView() != owner || (child && child->IsIconic()))
            PostRaiseView(owner);
        if (message == WM_CLOSE) {
            PostMessage(this, UM_EXIT_BLOCKED, 1, 0);
            return 0;
        }
    }
    if (m_bModalEditRunning) {
        CView* first = GetModalEditView();
        CView* active = GetActiveView();
        auto* child = first ? dynamic_cast<CMDIChildWnd*>(first->GetParentFrame()) : nullptr;
        if (!active || active->GetDocument() != m_pModalEditDocument || (child && child->IsIconic()))
            PostRaiseView(first);
        if (message == WM_CLOSE) {
            PostMessage(this, UM_EXIT_BLOCKED, 0, 0);
            return 0;
        }
    }
    // WM_DDE_EXECUTE reaches the handler the application's DDE server installs.
    if (message == WM_CLOSE && (m_nRunningJobs > 0 || main_frame_routing::IsAnyJobViewRunning())) {
        PostMessage(this, UM_EXIT_BLOCKED, 2, 0);
        return 0;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::PostRaiseView(CView* view) {
    // One request at a time: the raise itself passes through WindowProc and
    // would otherwise post the next one, forever.
    if (!view || m_bRaiseViewPending)
        return;
    m_bRaiseViewPending = true;
    PostMessage(this, UM_RAISE_VIEW, reinterpret_cast<WPARAM>(view), 0);
}

LRESULT CMainFrame::OnRaiseView(WPARAM wParam, LPARAM) {
    m_bRaiseViewPending = false;
    auto* view = reinterpret_cast<CView*>(wParam);
    // The view may have gone since the post: only a view of an open child counts.
    for (CMDIChildWnd* child : GetChildren()) {
        const QList<CView*> views = child->findChildren<CView*>();
        if (!views.contains(view))
            continue;
        if (QMdiSubWindow* sub = child->GetSubWindow()) {
            if (sub->isMinimized())
                sub->showNormal();
            sub->raise();
        }
        // Brought to the top, the child becomes the active one again: commands
        // go to the dialog's view and the next message posts no new raise.
        MDIActivate(child);
        break;
    }
    return 0;
}

bool CMainFrame::PreTranslateMessage(MSG* msg) {
    // The tablet and the TWAIN source see messages first here once they exist.
    if (m_pTabletContext) {
        int handled = 0;
        const LRESULT result = m_pTabletContext->FilterMessage(msg, &handled);
        if (handled)
            return result != 0;
    }
    // The running source claims its own events (the scan it posted, its close request).
    if (m_pTwainSession && m_pTwainSession->ProcessEvent(msg))
        return true;
    if (!msg->event)
        return false;  // mouse and posted messages: only the tablet and the source take them
    if (!m_bNormalMode)
        return false;  // no accelerator works in a screen saver
    // Keys typed into edits and image lists must not become image-window accelerators.
    if (!IsTypingWindow(msg->hwnd)) {
        if (CMDIChildWnd* child = MDIGetActive(); child && child->PreTranslateMessage(msg))
            return true;
    } else if (TypingWindowTakesKey(*msg)) {
        return false;
    }
    if (CFrameWnd::PreTranslateMessage(msg) || TranslateMDISysAccel(*this, *msg))
        return true;
    return false;
}

UINT CMainFrame::GetActiveHelpContext() const {
    // An open window answers with its document template's resource, when
    // that window has a topic; else the main window's.
    CDocument* document = GetActiveDocument();
    CDocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
    if (docTemplate) {
        const UINT context = HID_BASE_RESOURCE + docTemplate->GetResourceId();
        if (std::find(kHelpContextIds.begin(), kHelpContextIds.end(), context) != kHelpContextIds.end())
            return context;
    }
    return HID_MAIN_WINDOW;
}

void CMainFrame::OnUndoManagerDestroyed(C_UndoManager*) {}

void CMainFrame::OnUpdateFrameUI() {
    CMDIFrameWnd::OnUpdateFrameUI();
    UpdateColorBarControls();
    UpdateFrameTitle();
}

BOOL CMainFrame::OnIdleUpdate() {
    BOOL worked = FALSE;
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    for (const auto& docTemplate : app->GetDocManager().GetTemplates()) {
        for (CDocument* document : docTemplate->GetDocuments()) {
            // Image documents flush a band of their layered image's pending
            // redraw and editor documents take the next band of their pending
            // area (neither while a view still paints its own).
            auto* imageDoc = dynamic_cast<CKZRDoc*>(document);
            C_LayeredImage* image = imageDoc ? imageDoc->GetLayeredImage() : nullptr;
            if (image && image->HasPendingRedraw()) {
                image->FlushPendingRedraw(TRUE);
                worked = TRUE;
            }
            auto* editorDoc = dynamic_cast<C_EditorDoc*>(document);
            if (editorDoc && editorDoc->HasDirtyRect() && editorDoc->NextDirtyBand(TRUE))
                worked = TRUE;
        }
    }
    return worked;
}

C_ImageViewAccess* CMainFrame::ImageViewAccessOf(CView* view) {
    return dynamic_cast<C_ImageViewAccess*>(view);
}

C_ImageViewToolAccess* CMainFrame::ImageViewToolsOf(CView* view) {
    return dynamic_cast<C_ImageViewToolAccess*>(view);
}

C_ImageViewModalAccess* CMainFrame::ImageViewModalOf(CView* view) {
    return dynamic_cast<C_ImageViewModalAccess*>(view);
}

C_ImageViewSessionAccess* CMainFrame::ImageViewSessionOf(CView* view) {
    return dynamic_cast<C_ImageViewSessionAccess*>(view);
}

C_ImageDocumentAccess* CMainFrame::ImageDocumentAccessOf(CDocument* document) {
    return dynamic_cast<C_ImageDocumentAccess*>(document);
}

C_ImageViewAccess* CMainFrame::GetActiveImageViewAccess() const {
    return ImageViewAccessOf(GetActiveView());
}

BOOL CMainFrame::IsIdle() const {
    return !m_pDialogOwnerView && !m_bModalEditRunning;
}

CView* CMainFrame::GetModalEditView() const {
    if (!m_pModalEditDocument)
        return nullptr;
    const auto& views = m_pModalEditDocument->GetViews();
    return views.empty() ? nullptr : *views.begin();
}

CView* CMainFrame::GetDialogOwnerView() const {
    return m_pDialogOwnerView;
}

void CMainFrame::SetDialogOwnerView(CView* view) {
    m_pDialogOwnerView = view;
    if (view)
        HidePalettes();
    else
        ShowPalettesPerPreferences();
}

void CMainFrame::OnTimer(std::uintptr_t id) {
    if (id != kAntsTimer)
        return;
    m_nAntsPhase = (m_nAntsPhase + 1) % 4;
    // The active image view redraws its marquee with the new phase's brush.
    if (CKZRView* view = GetActiveImageView())
        view->OnMarqueeTimer();
}

const QBrush& CMainFrame::GetMarqueeBrush(int family) const {
    return m_marqueeBrushes[family == 0 ? 0 : 1][static_cast<size_t>(m_nAntsPhase)];
}

void CMainFrame::CreateDrawingResources() {
    const QPalette palette = QApplication::palette();
    m_buttonFaceBrush = QBrush(palette.color(QPalette::Button));
    m_buttonShadowBrush = QBrush(palette.color(QPalette::Dark));
    m_optionBitmaps.clear();
    for (UINT id : kMappedBitmaps)
        m_optionBitmaps.emplace_back(id, MapToSystemColors(BitmapResourceImage(id), palette));
    for (UINT id : kPlainBitmaps)
        m_optionBitmaps.emplace_back(id, BitmapResourceImage(id));
    for (int phase = 0; phase < 4; ++phase) {
        const QImage mono = BitmapResourceImage(kMarchingAntsFirst + static_cast<UINT>(phase));
        m_marqueeBrushes[0][static_cast<size_t>(phase)] =
            QBrush(MakeMarqueePattern(mono, qRgb(255, 0, 0), qRgb(255, 255, 0)));
        m_marqueeBrushes[1][static_cast<size_t>(phase)] =
            QBrush(MakeMarqueePattern(mono, qRgb(0, 0, 255), qRgb(255, 255, 0)));
    }
    SetTimer(this, kAntsTimer, kAntsPeriodMs);
    m_bDrawingResources = true;
}

void CMainFrame::DeleteDrawingResources() {
    if (!m_bDrawingResources)
        return;
    m_bDrawingResources = false;
    KillTimer(this, kAntsTimer);
    m_buttonFaceBrush = QBrush();
    m_buttonShadowBrush = QBrush();
    m_optionBitmaps.clear();
    for (auto& family : m_marqueeBrushes) {
        for (QBrush& brush : family)
            brush = QBrush();
    }
}

QImage CMainFrame::GetOptionBitmap(UINT id) const {
    for (const auto& [bitmapId, image] : m_optionBitmaps) {
        if (bitmapId == id)
            return image;
    }
    return {};
}

void CMainFrame::changeEvent(QEvent* event) {
    CMDIFrameWnd::changeEvent(event);
    const QEvent::Type type = event->type();
    if ((type == QEvent::ApplicationPaletteChange || type == QEvent::PaletteChange) && m_bDrawingResources)
        SendMessage(this, WM_SYSCOLORCHANGE);
    if (type == QEvent::ActivationChange && m_pTabletContext) {
        // The tablet's context comes to the top as the window becomes active.
        MSG activate{this, WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0, nullptr};
        int handled = 0;
        m_pTabletContext->FilterMessage(&activate, &handled);
    }
}

void CMainFrame::ShowImageViewPanes() {
    if (m_nIndicatorSet == 101)
        return;
    static const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_POSITION, ID_INDICATOR_SIZE, ID_INDICATOR_ZOOM,
                               ID_INDICATOR_ANIMATION};
    static const int widths[] = {200, 100, 100, 60, 80};
    SetStatusIndicators(101, 5, ids, widths);
}

void CMainFrame::ShowBrowserPanes() {
    static const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_RECORD_FILE, ID_INDICATOR_RECORD_SIZE,
                               ID_INDICATOR_RECORD_PAGE};
    static const int widths[] = {200, 160, 110, 110};
    SetStatusIndicators(103, 4, ids, widths);
}

void CMainFrame::SetStatusIndicators(int setId, int count, const UINT* ids, const int* widths) {
    CStatusBar* bar = GetStatusBar();
    if (!bar || !bar->SetIndicators(ids, count))
        return;
    m_nIndicatorSet = setId;
    for (int i = 0; i < count; ++i) {
        // Pane 0 keeps the bar's own style; the others show text only when enabled.
        const UINT style = i == 0 ? bar->GetPaneStyle(0) : SBPS_DISABLED;
        bar->SetPaneInfo(i, ids[i], style, widths[i]);
    }
}

void CMainFrame::GetToolAndKeyState(int& tool, BOOL& transform, int& ctrl, int& shift, int& alt) const {
    tool = GetCurrentTool();
    if (tool == kToolGrid)
        tool = m_nUnderlyingTool;
    transform = tool == kToolFreeTransform || tool == kToolAdvancedCrop || tool == kToolFreeDeform;
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    ctrl = keys & Qt::ControlModifier ? 0x8000 : 0;
    shift = keys & Qt::ShiftModifier ? 0x8000 : 0;
    alt = keys & Qt::AltModifier ? 0x8000 : 0;
}

BOOL CMainFrame::CanCloseCatalogs() {
    // A catalog worker must not lose its document under it.
    CQuorvistApp* app = GetApp();
    CDocTemplate* catalogs = app ? app->GetCatalogTemplate() : nullptr;
    if (!catalogs)
        return TRUE;
    for (CDocument* document : catalogs->GetDocuments()) {
        if (auto* catalog = dynamic_cast<C_BrowseDoc*>(document); catalog && catalog->IsBusy()) {
            QApplication::beep();
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CMainFrame::OnQueryEndSession() {
    // As the main window: modified documents are offered for saving first.
    if (CWinApp* app = AfxGetApp(); app && AfxGetMainWnd() == this && !app->SaveAllModified())
        return FALSE;
    return CanCloseCatalogs();
}

void CMainFrame::SetBarSpin(UINT editId, UINT spinId, int minimum, int maximum, int value) {
    QWidget* bar = FindDlgItem(this, ID_VIEW_DRAW_OPTIONS);
    auto* spin = bar ? FindDlgItem<C_SpinSliderCtrl>(bar, static_cast<int>(spinId)) : nullptr;
    if (!spin)
        return;
    if (auto* edit = FindDlgItem<QLineEdit>(bar, static_cast<int>(editId)))
        edit->setText(QString::number(value));
    spin->SetRange(minimum, maximum);
    spin->SetPos(value);
}

void CMainFrame::SetBarCheck(UINT controlId, int flag) {
    QWidget* bar = FindDlgItem(this, ID_VIEW_DRAW_OPTIONS);
    auto* button = bar ? FindDlgItem<QAbstractButton>(bar, static_cast<int>(controlId)) : nullptr;
    if (button)
        button->setChecked(flag != 0);
}

void CMainFrame::WinHelp(std::uintptr_t context, UINT) {
    C_WaitCursor wait;
    // Cancel modes: open popups close, the mouse capture ends, every window hears WM_CANCELMODE.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    SendMessage(this, WM_CANCELMODE);
    for (QWidget* child : findChildren<QWidget*>())
        SendMessage(child, WM_CANCELMODE);
    ShowHelpContext(static_cast<int>(context));
}

void CMainFrame::CountRunningJob(int running) {
    if (running)
        ++m_nRunningJobs;
    else
        m_nRunningJobs = std::max(0, m_nRunningJobs - 1);
}

int CMainFrame::GetUndoLevels() {
    return m_nUndoLevels;
}

bool CMainFrame::PickColor(COLORREF& color, QWidget* parent) {
    return PickColorDialog(parent ? parent : this, color, m_customColors.colors);
}

COLORREF CMainFrame::GetForegroundColor() const {
    COLORREF foreground = 0;
    COLORREF background = 0;
    GetCurrentColors(foreground, background);
    return foreground;
}

COLORREF CMainFrame::GetBackgroundColor() const {
    COLORREF foreground = 0;
    COLORREF background = 0;
    GetCurrentColors(foreground, background);
    return background;
}

void CMainFrame::FillFontCombo(QComboBox* combo, const std::string& name) {
    if (!combo)
        return;
    combo->clear();
    // A face that is not installed (the default one may not be) shows as the
    // family text is drawn with in its place, not as the list's first name.
    const std::string shown =
        std::find(m_fontNames.begin(), m_fontNames.end(), name) != m_fontNames.end() || name.empty()
            ? name
            : QFontInfo(QFont(QString::fromStdString(name))).family().toStdString();
    int selected = 0;
    for (size_t i = 0; i < m_fontNames.size(); ++i) {
        combo->addItem(QString::fromStdString(m_fontNames[i]));
        if (m_fontNames[i] == shown)
            selected = static_cast<int>(i);
    }
    if (combo->count() > 0)
        combo->setCurrentIndex(selected);
}

bool CMainFrame::IsHistoryCollapsed() {
    return IsUndoPaletteCollapsed();
}

void CMainFrame::ShowOutOfMemoryMessage() {
    ::ShowOutOfMemoryMessage();
}

// The layered image's box styles and answers are the message box's own values.
static_assert(kBoxOk == MB_OK && kBoxOkCancel == MB_OKCANCEL && kBoxYesNoCancel == MB_YESNOCANCEL &&
              kBoxYesNo == MB_YESNO && kBoxRetryCancel == MB_RETRYCANCEL && kBoxButtonsMask == MB_TYPEMASK);
static_assert(kBoxIconQuestion == MB_ICONQUESTION && kBoxIconExclamation == MB_ICONEXCLAMATION &&
              kBoxDefaultButton2 == MB_DEFBUTTON2);
static_assert(kBoxAnswerOk == IDOK && kBoxAnswerCancel == IDCANCEL && kBoxAnswerYes == IDYES &&
              kBoxAnswerNo == IDNO);

int CMainFrame::ShowMessageBox(const std::string& text, UINT type) {
    return AfxMessageBox(text, type);
}

void CMainFrame::BeginWaitCursor() {
    m_waitCursors.push_back(std::make_unique<C_WaitCursor>());
}

void CMainFrame::EndWaitCursor() {
    if (!m_waitCursors.empty())
        m_waitCursors.pop_back();
}
