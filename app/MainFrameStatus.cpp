// CMainFrame: the status panes the frame paints itself, the frame following
// the active view, and images opened in new numbered windows.

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/ColorBar.h"
#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/CatalogView.h"
#include "colour/ui/CombineChannelsDlg.h"
#include "common/Paths.h"
#include "common/ui/WaitCursor.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "effects/ui/OperateImagesDlg.h"
#include "formats/FormatRegistry.h"
#include "formats/FormatResults.h"
#include "image/Image.h"
#include "jobs/ui/EditorView.h"
#include "jobs/ui/MultipleOpenView.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/View.h"
#include "resources/Bitmaps.h"
#include "resources/PointerModes.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"

namespace {

// The image layout's panes and their icons.
constexpr int kPositionPane = 1;
constexpr int kSizePane = 2;
constexpr int kZoomPane = 3;
constexpr int kLayersPane = 4;
// These are bits for the panes argument of PaintImageViewPanes and may be combined with |. They
// are not the pane indexes above: the zoom pane has index 3 but bit 4.
constexpr unsigned kPanePosition = 1;
constexpr unsigned kPaneSize = 2;
constexpr unsigned kPaneZoom = 4;
constexpr unsigned kPaneLayers = 8;
// The sum of the four bits, 1 + 2 + 4 + 8 = 15. A bit for a further pane has to be added here as
// well, or a full repaint passes it by.
constexpr unsigned kAllImagePanes = 15;
constexpr int kLineHeight = 13;
constexpr UINT kViewClosingMessage = WM_USER;  // the image view's own message 0x400
constexpr int kMaxAcquireDigits = 9;
constexpr std::size_t kMaxPath = 260;

// Paints what the frame computed for a pane over the label's own painting
// (its border), from the label's paint event.
class StatusPanePainter : public QObject {
public:
    // The draw callback gets the label being painted, so one filter object serves every pane it is
    // installed on.
    StatusPanePainter(QObject* parent, std::function<void(QLabel*)> draw)
        : QObject(parent), m_draw(std::move(draw)) {}

protected:
    // Runs before the label sees the event. Anything but a paint event of a QLabel returns false
    // and goes its normal way.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label || event->type() != QEvent::Paint)
            return false;
        // Lets the label paint itself first, because the callback draws on top of that. Calling
        // event() directly does not pass through the event filters again, so this cannot recurse.
        // The call goes through QObject because QLabel declares its override protected.
        static_cast<QObject*>(label)->event(event);
        m_draw(label);
        // The label has already handled the event above; returning false would deliver it a second
        // time and paint over what the callback drew.
        return true;
    }

private:
    std::function<void(QLabel*)> m_draw;
};

// Two ints of up to 11 characters each fit the buffer with the short pane formats. A format that
// uses only the first value may be given any second one, since surplus printf arguments are
// ignored.
std::string Printf(const char* format, int first, int second) {
    char text[64];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

// The title string with its "%d" replaced by the counter (the rest literal).
std::string FormatCounterTitle(const std::string& format, int counter) {
    // Done by search and replace instead of printf, so any other "%" in a translated title does no
    // harm. With counter 3, "Name %d" becomes "Name 3"; a format without "%d" comes back
    // unchanged.
    std::string title = format;
    const std::size_t at = title.find("%d");
    if (at != std::string::npos)
        title.replace(at, 2, std::to_string(counter));
    return title;
}

// Each step may come up empty, so a null view, a view without a layered image and an image without
// an active layer all give null. Callers need only the one check.
C_Image* ActiveLayerImage(C_ImageViewAccess* view) {
    C_LayeredImage* layered = view ? view->GetViewLayeredImage() : nullptr;
    C_ImageLayer* layer = layered ? layered->GetActiveLayer() : nullptr;
    return layer ? layer->GetImage() : nullptr;
}

// The open image documents of the template, for Operate Images: each with its
// title and its active layer's image.
class OpenImageDocuments : public C_OperateImagesSource {
public:
    // Takes the list of documents once, at construction; a document opened later is not in it, and
    // one closed later leaves a dangling pointer. Documents that give no image access are skipped,
    // so indexes here need not match the template's own order.
    explicit OpenImageDocuments(CDocTemplate* images) {
        if (images == nullptr)
            return;
        for (CDocument* document : images->GetDocuments()) {
            if (C_ImageDocumentAccess* access = CMainFrame::ImageDocumentAccessOf(document))
                m_docs.push_back({document, access});
        }
    }
    int GetImageDocumentCount() const override { return static_cast<int>(m_docs.size()); }
    // The index is not checked here or in the methods below; it has to lie between 0 and
    // GetImageDocumentCount() - 1.
    const void* GetImageDocument(int index) const override {
        return m_docs[static_cast<size_t>(index)].document;
    }
    std::string GetImageDocumentTitle(int index) const override {
        return m_docs[static_cast<size_t>(index)].document->GetTitle();
    }
    C_Image* GetImageDocumentImage(int index) const override {
        // Looked up anew on each call, so the answer follows the layer that is active at that
        // moment, not the one active when the list was built.
        C_LayeredImage* layered = m_docs[static_cast<size_t>(index)].access->GetDocLayeredImage();
        C_ImageLayer* layer = layered ? layered->GetActiveLayer() : nullptr;
        return layer ? layer->GetImage() : nullptr;
    }
    void FillBlendModeCombo(QWidget* window, UINT controlId, const C_Image* image, int& selection) override {
        CMainFrame::FillBlendModeCombo(window, controlId, image, selection);
    }
    int GetBlendModeByIndex(const C_Image* image, int index) override {
        return CMainFrame::GetBlendModeByIndex(image, index);
    }

private:
    // Both pointers refer to the same document and neither is owned; the second spares a repeated
    // lookup of the image access.
    struct Doc {
        CDocument* document;
        C_ImageDocumentAccess* access;
    };
    std::vector<Doc> m_docs;
};

}  // namespace

void CMainFrame::RegisterStatusCommands() {
    // The handlers capture this, so they must not be called once the frame is gone. The argument
    // of OnSeparateChannels is the colour model: 0 for red, green and blue, 1 for Y, U and V.
    OnCommandId(ID_EDIT_PASTE_NEW_IMAGE, [this] { OnEditPasteAsNewImage(); });
    OnCommandId(ID_IMAGE_SEPARATE_RGB, [this] { OnSeparateChannels(0); });
    OnCommandId(ID_IMAGE_SEPARATE_YUV, [this] { OnSeparateChannels(1); });
    OnCommandId(ID_IMAGE_COMBINE_CHANNELS, [this] { OnCombineChannels(); });
    OnCommandId(ID_IMAGE_OPERATE, [this] { OnOperateImages(); });
    SetMessageHandler(this, UM_TWAIN_IMAGE, [this](WPARAM w, LPARAM l) { return OnTwainImage(w, l); });
}

// ---- Status panes ----

void CMainFrame::PaintStatusPane(int index, const QImage* bitmap, const std::string& text) {
    SetStatusPaneContent(index, bitmap, text, false);
}

void CMainFrame::PaintStatusPaneEllipsis(int index, const QImage* bitmap, const std::string& text) {
    SetStatusPaneContent(index, bitmap, text, true);
}

// Stores what the pane is to show and asks for a repaint; the drawing happens later, in
// DrawStatusPane, when the label gets its paint event. Nothing is stored when there is no status
// bar, no label at the index, or the pane has width 0.
void CMainFrame::SetStatusPaneContent(int index, const QImage* bitmap, const std::string& text,
                                      bool ellipsis) {
    CStatusBar* bar = GetStatusBar();
    QLabel* label = bar ? bar->GetPaneLabel(index) : nullptr;
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    if (!label || !bar->GetPaneInfo(index, id, style, width) || width == 0)
        return;
    // Made on first use and shared by all panes. The frame is its QObject parent and deletes it.
    if (!m_pStatusPanePainter)
        m_pStatusPanePainter = new StatusPanePainter(this, [this](QLabel* pane) { DrawStatusPane(pane); });
    label->installEventFilter(m_pStatusPanePainter);  // once: installing again only moves it first
    // The list grows to the highest index used. Entries skipped on the way have no content yet and
    // are told apart by their label, which matches no real pane.
    if (m_statusPanes.size() <= static_cast<std::size_t>(index))
        m_statusPanes.resize(static_cast<std::size_t>(index) + 1);
    StatusPaneContent& pane = m_statusPanes[static_cast<std::size_t>(index)];
    pane.label = label;
    // Keeps an image of its own, because callers pass the address of a local that is gone by the
    // time the label repaints.
    pane.bitmap = bitmap ? *bitmap : QImage();
    pane.text = text;
    pane.ellipsis = ellipsis;
    label->update();
}

std::string CMainFrame::GetStatusPaneText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_statusPanes.size())
        return {};
    const StatusPaneContent& pane = m_statusPanes[static_cast<std::size_t>(index)];
    CStatusBar* bar = GetStatusBar();
    // Content set for a pane of an earlier layout is gone with its label.
    if (!pane.label || !bar || bar->GetPaneLabel(index) != pane.label)
        return {};
    return pane.text;
}

void CMainFrame::DrawStatusPane(QLabel* label) {
    // The label is the key, not the index, because the paint event only knows its widget. A label
    // without stored content keeps just its own painting.
    const StatusPaneContent* pane = nullptr;
    for (const StatusPaneContent& content : m_statusPanes) {
        if (content.label == label)
            pane = &content;
    }
    if (!pane)
        return;
    // Leaves one pixel on each side for the border the label has just painted.
    QRect rect = label->rect().adjusted(1, 1, -1, -1);
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Until the frame's button-face brush has been set up, the label's palette supplies the
    // colour.
    const QBrush face =
        m_buttonFaceBrush.style() == Qt::NoBrush ? label->palette().button() : m_buttonFaceBrush;
    QPainter painter(label);
    painter.setClipRect(rect);
    if (!pane->bitmap.isNull()) {
        painter.drawImage(rect.left(), rect.top(), pane->bitmap);
        // From here on rect is the part still to be filled: the icon takes its width from the
        // left, then the text does. An icon wider than the pane leaves a width of zero or less,
        // and the text is skipped.
        rect.setLeft(rect.left() + pane->bitmap.width());
    }
    if (!pane->text.empty() && rect.width() > 0) {
        painter.setFont(m_smallFont);
        painter.setPen(label->palette().color(QPalette::ButtonText));
        const QFontMetrics metrics(m_smallFont);
        QString text = QString::fromStdString(pane->text);
        QRect textRect;
        // With ellipsis the text is shortened to the room left and its cell takes the full height.
        // Without it the text keeps its full width, and the clip rectangle cuts off whatever runs
        // past the pane.
        if (pane->ellipsis) {
            text = metrics.elidedText(text, Qt::ElideRight, rect.width());
            textRect = QRect(rect.left(), rect.top(), metrics.horizontalAdvance(text), rect.height());
        } else {
            // Centres a line of 13 pixels. With top 1 and height 19, the line starts at 1 + (19 -
            // 13) / 2 = 4.
            const int top = rect.top() + (rect.height() - kLineHeight) / 2;
            textRect = QRect(rect.left(), top, metrics.horizontalAdvance(text), kLineHeight);
        }
        // The text on an opaque button-face cell.
        painter.fillRect(textRect, face);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        // QRect::right() is the last column inside the cell, so the rest starts one further on: a
        // cell at left 17 with width 30 ends at 46, and rect goes on from 47.
        rect.setLeft(textRect.right() + 1);
    }
    // Covers the remainder of the pane to the right of icon and text, so that a shorter text
    // leaves nothing of a longer one behind.
    if (rect.width() > 0)
        painter.fillRect(rect, face);
}

// Repaints the panes chosen by the bits. A null view is allowed: the icons stay and the texts
// become empty. In any layout but 101 the same indexes would belong to other panes, so nothing is
// done.
void CMainFrame::PaintImageViewPanes(C_ImageViewAccess* view, unsigned panes) {
    if (m_nIndicatorSet != 101)
        return;
    POINT position{0, 0};
    SIZE size{0, 0};
    if (view)
        view->GetStatusValues(position, size);
    // Gives the empty text for a null view in one place, so the panes below need not each test for
    // it.
    auto text = [view](const char* format, int first, int second) {
        return view ? Printf(format, first, second) : std::string();
    };
    if (panes & kPanePosition) {
        const QImage bitmap = GetOptionBitmap(IDB_STATUS_POSITION);
        PaintStatusPane(kPositionPane, &bitmap, text("%d,%d", position.x, position.y));
    }
    if (panes & kPaneSize) {
        const QImage bitmap = GetOptionBitmap(IDB_STATUS_SIZE);
        PaintStatusPane(kSizePane, &bitmap, text("%d,%d", size.cx, size.cy));
    }
    if (panes & kPaneZoom) {
        // Levels above 0 enlarge and are shown as "level:1"; from 0 downwards they reduce and are
        // shown as "1:(2 - level)". So 3 gives "3:1", 1 gives "1:1", 0 gives "1:2" and -1 gives
        // "1:3". There is no gap and no second name for 1:1.
        const int level = view ? view->GetZoomLevel() : 1;
        const QImage bitmap = GetOptionBitmap(IDB_STATUS_ZOOM);
        PaintStatusPane(kZoomPane, &bitmap, level > 0 ? text("%d:1", level, 0) : text("1:%d", 2 - level, 0));
    }
    if (panes & kPaneLayers) {
        C_LayeredImage* layered = view ? view->GetViewLayeredImage() : nullptr;
        // Layer indexes start at 0 but are shown from 1: index 0 of three layers reads "1:3".
        const int active = layered ? layered->GetActiveLayerIndex() + 1 : 0;
        const int count = layered ? layered->GetLayerCount() : 0;
        const QImage bitmap = GetOptionBitmap(IDB_STATUS_LAYERS);
        PaintStatusPane(kLayersPane, &bitmap, layered ? text("%d:%d", active, count) : std::string());
    }
}

// The layout now in the status bar decides who paints, not the type of the view. The view is used
// in layout 103 alone, where one that is no catalog view is passed on as null.
void CMainFrame::RefreshStatusPanes(CView* view) {
    switch (m_nIndicatorSet) {
        case 101:
            PaintImageViewPanes(GetActiveImageViewAccess(), kAllImagePanes);
            break;
        case 103:
            PaintCatalogPanes(dynamic_cast<C_BrowseView*>(view));
            break;
        default:
            if (C_EditorView* editor = GetActiveEditorView())
                editor->UpdateStatus();
            break;
    }
}

void CMainFrame::UpdateStatusForView(CView* view) {
    // The given view counts first; if it is null or no image view, the active image view takes its
    // place.
    C_ImageViewAccess* access = ImageViewAccessOf(view);
    if (!access)
        access = GetActiveImageViewAccess();
    if (!access) {
        // With no image view at all, the bar goes back to layout 0: one separator pane 200 wide.
        // The stored contents belong to the old layout and are dropped with it. If layout 0 is
        // already up, the bar is left alone, which avoids rebuilding it.
        if (m_nIndicatorSet != 0) {
            static const UINT ids[] = {ID_SEPARATOR};
            static const int widths[] = {200};
            SetStatusIndicators(0, 1, ids, widths);
            m_statusPanes.clear();
        }
        return;
    }
    // The layout has to come before the painting, because PaintImageViewPanes does nothing while
    // another layout is up.
    ShowImageViewPanes();
    PaintImageViewPanes(access, kAllImagePanes);
    RefreshColorBar();
    if (m_bViewColorPick) {
        ShowColorBarPickDisplay(true);
        // The colour under the pointer while the button is held.
        TrackColorUnderCursor(view ? view : GetActiveView());
    }
}

// ---- The active view ----

void CMainFrame::UpdateForActiveView() {
    // Tries the kinds of view in turn, and the first match ends the method: image view, editor,
    // catalog, then browser window or Multiple Open. With no match, as when no view is open, only
    // the last three refreshes run.
    CView* view = GetActiveView();
    C_ImageViewAccess* access = ImageViewAccessOf(view);
    // Runs for every kind of view. For one that is not an image view the image is null, so the
    // palette does not go on working from the previous image.
    UpdateExifPalette(ActiveLayerImage(access));
    if (access) {
        // The colour bar, and the blend list for the kind of the new image.
        RefreshToolOptionsBar();
        UpdateStatusForView(view);
        // Also repaints the zoom pane and may rebuild the tool options, so it comes after
        // UpdateStatusForView has put up the image layout.
        SetZoomFactor(access->GetZoomLevel());
        TakeGridSettingsOfActiveView();
        UpdatePaletteVisibility();
        SwitchDrawToolBar(ID_VIEW_DRAW_BAR, &m_nCurrentTool);
        return;
    }
    if (auto* editor = dynamic_cast<C_EditorView*>(view)) {
        UpdateForActiveEditorView(editor);
        return;
    }
    // Reached only when the view is neither an image view nor an editor, so the undo and layer
    // palettes have nothing to work on.
    if (m_pUndoPalette)
        m_pUndoPalette->hide();
    if (m_pLayerPalette)
        m_pLayerPalette->hide();
    // A catalog view: the catalog layout and its panes.
    if (auto* catalog = dynamic_cast<C_BrowseView*>(view)) {
        RefreshColorBar();
        ShowBrowserPanes();
        RefreshStatusPanes(catalog);
        return;
    }
    // A browser window or a Multiple Open view: the colour bar refresh and
    // the image layout, whose panes stay empty.
    if (view &&
        (dynamic_cast<CKZBrowseFrame*>(view->GetParentFrame()) || dynamic_cast<C_MultipleOpenView*>(view))) {
        RefreshColorBar();
        ShowImageViewPanes();
        return;
    }
    UpdatePaletteVisibility();
    RefreshToolOptionsBar();
    RefreshColorBar();
}

void CMainFrame::OnImageViewClosing(CView* view) {
    C_ImageViewAccess* access = ImageViewAccessOf(view);
    // Closing a view in the background changes nothing in the frame, since the bars and panes show
    // the active one.
    if (!access || view != GetActiveView())
        return;
    PaintImageViewPanes(access, kPanePosition | kPaneSize);
    RefreshColorBar();
    // SendMessage returns only after the view has handled the message, so the palettes and the
    // tool options below are updated afterwards.
    SendMessage(view, kViewClosingMessage, reinterpret_cast<WPARAM>(view), 0);
    UpdatePaletteVisibility();
    RefreshToolOptionsBar();
}

void CMainFrame::SetZoomFactor(int level) {
    SetBarZoomLevel(level);
    // These five tools share the zoom options in the draw options bar, so the bar is rebuilt to
    // show the new level. Other tools have options that do not depend on the zoom and keep their
    // bar.
    switch (m_nCurrentTool) {
        case kToolZoom:
        case kToolObjectSelector:
        case kToolLayerMover:
        case kToolHandScroller:
        case kToolColorDropper:
            BuildDrawOptionsBar(kToolZoom);
            break;
        default:
            break;
    }
    if (C_ImageViewAccess* access = GetActiveImageViewAccess()) {
        PaintImageViewPanes(access, kPaneZoom);
        // The colour under the cursor (TrackColorUnderCursor) follows here
        // once the image view exists.
    }
    if (C_EditorView* editor = GetActiveEditorView())
        editor->UpdateStatus();
}

// The three swatches are redrawn at the start and at the end of a pick; picking adds only the
// colour field, and that only while the bar has an image.
void CMainFrame::ShowColorBarPickDisplay(bool picking) {
    ColorBar* bar = m_pColorBar;
    if (!bar)
        return;
    // The bar has one display: its swatches show the picked (or the drawing)
    // colours again, and the field its image's colours.
    bar->RedrawItem(IDC_COLORBAR_VALUE);
    bar->RedrawItem(IDC_COLORBAR_FOREGROUND);
    bar->RedrawItem(IDC_COLORBAR_BACKGROUND);
    if (picking && bar->image)
        bar->RedrawItem(IDC_COLORBAR_FIELD);
}

// Starts a pick for the window that got the button press; EndColorPick must later be called with
// the same source. While a pick from a living window is running, a second call changes nothing.
void CMainFrame::BeginColorPick(QWidget* source, CView* view) {
    // A pick whose source window went away counts as ended.
    if (m_bViewColorPick && m_pColorPickSource)
        return;
    // The flag is cleared first, so each way out below that starts no pick leaves the frame in the
    // "not picking" state.
    m_bViewColorPick = false;
    m_pColorPickSource = source;
    C_ImageViewAccess* access = view ? ImageViewAccessOf(view) : GetActiveImageViewAccess();
    if (!access)
        return;
    // The position and size panes are updated for any press in an image view, even when no pick
    // follows.
    PaintImageViewPanes(access, kPanePosition | kPaneSize);
    C_LayeredImage* layered = access->GetViewLayeredImage();
    const bool playing = layered && layered->GetAnimationPlayback() != nullptr;
    C_ImageViewToolAccess* tools = ImageViewToolsOf(view ? view : GetActiveView());
    // A pick needs the dropper pointer and an image whose animation is not playing.
    if (!playing && tools && tools->PickCursor() == kPointerDropper) {
        m_bViewColorPick = true;
        ShowColorBarPickDisplay(true);
        // The press itself picks: a listener gets the colour under it at once.
        // The pick starts on a button-down, so without a known button (an
        // event not from the window system) it is the left one.
        m_colorPickButtons = QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton);
        if (!m_colorPickButtons)
            m_colorPickButtons = Qt::LeftButton;
        // Picks in the view set the foreground with the left button and the
        // background with the right one, as picks in the colour field do.
        if (m_pColorBar)
            m_pColorBar->pickTarget = (m_colorPickButtons & Qt::LeftButton) ? 0 : 1;
        TrackColorUnderCursor(view ? view : GetActiveView());
    }
}

void CMainFrame::EndColorPick(QWidget* source, CView* view) {
    // Only the window that began the pick can end it; a release reported by another window is
    // ignored.
    if (!m_bViewColorPick || source != m_pColorPickSource)
        return;
    m_bViewColorPick = false;
    // The flag, the buttons and the pick target are reset before the redraw, so the colour bar is
    // drawn in its normal state.
    m_colorPickButtons = {};
    if (m_pColorBar)
        m_pColorBar->pickTarget = -1;
    ShowColorBarPickDisplay(false);
    C_ImageViewAccess* access = view ? ImageViewAccessOf(view) : GetActiveImageViewAccess();
    if (access)
        PaintImageViewPanes(access, kPanePosition | kPaneSize);
}

// ---- New image windows ----

BOOL CMainFrame::NewImageDocument(C_Image* image, UINT titleId, int& counter, double resolution,
                                  C_Image* second) {
    // Shared by the commands below that open an image in a window of its own. It shows no message
    // and returns FALSE on failure; reporting is left to the caller. Until the image is set, each
    // failure closes the new document, so no half-made window stays behind.
    CQuorvistApp* app = GetApp();
    CDocTemplate* docTemplate = app ? app->GetImageTemplate() : nullptr;
    if (!docTemplate)
        return FALSE;
    CDocument* document = docTemplate->CreateNewDocument();
    if (!document)
        return FALSE;
    C_ImageDocumentAccess* access = ImageDocumentAccessOf(document);
    // A document without image access gets no frame either, so both cases share the clean-up
    // below.
    CMDIChildWnd* frame = access ? docTemplate->CreateNewFrame(document) : nullptr;
    if (!frame) {
        document->OnCloseDocument();  // deletes it
        return FALSE;
    }
    document->SetTitle(FormatCounterTitle(LoadStr(titleId), counter));
    int unit = 0;
    // -1 asks for the default resolution and its unit. Any other value is used as given, with unit
    // 0.
    if (resolution == -1)
        GetDefaultResolution(resolution, unit);
    if (!access->SetFromImage(image, resolution, unit, second)) {
        document->OnCloseDocument();  // destroys the frame and deletes the document
        return FALSE;
    }
    // Counted only after success, so a failed attempt uses up no number: with counter 4 the title
    // carries 4 and the next window gets 5, while after a failure the next try is 4 again.
    ++counter;
    // Comes after SetFromImage, so that the views find the image in the document at their first
    // update.
    docTemplate->InitialUpdateFrame(frame, document, true);
    return TRUE;
}

void CMainFrame::NewPhotoPackageDocument(C_Image* image, double resolution) {
    if (!NewImageDocument(image, IDS_NAME_PHOTO_PACKAGE, m_nPhotoPackageCount, resolution))
        ShowOutOfMemoryMessage();
}

void CMainFrame::NewPatternDocument(C_Image* image) {
    if (!NewImageDocument(image, IDS_NAME_PATTERN, m_nPatternCount))
        ShowOutOfMemoryMessage();
}

void CMainFrame::NewSelectionDocument(C_Image* image) {
    if (!NewImageDocument(image, IDS_NAME_SELECTION, m_nSelCount))
        ShowOutOfMemoryMessage();
}

BOOL CMainFrame::NewMaskDocument(C_Image* image) {
    // Unlike the three methods above, this one also hands the result to its caller, who therefore
    // need not show a second message.
    const BOOL opened = NewImageDocument(image, IDS_NAME_MASK, m_nMaskCount);
    if (!opened)
        ShowOutOfMemoryMessage();
    return opened;
}

void CMainFrame::OnEditPasteAsNewImage() {
    C_Image image;
    C_Image mask;
    C_Image alpha;
    int unreadable = 0;
    // Three outcomes: an image opens a new window, with the alpha image as second only if the
    // clipboard supplied one; data that could not be read gives a message; a clipboard without an
    // image is passed over silently.
    if (PasteImageFromClipboard(image, mask, unreadable, &alpha)) {
        if (!NewImageDocument(&image, IDS_NAME_CLIP, m_nClipCount, -1, alpha.IsValid() ? &alpha : nullptr))
            ShowOutOfMemoryMessage();
    } else if (unreadable) {
        ShowOutOfMemoryMessage();
    }
}

void CMainFrame::OnSeparateChannels(int model) {
    // Without an image view the frame's current image (of another view kind)
    // is taken here once those views exist.
    C_Image* source = ActiveLayerImage(GetActiveImageViewAccess());
    if (!source || !source->IsValid())
        return;
    int width = 0;
    int height = 0;
    source->GetSize(width, height);
    // All three channel images are allocated before any window opens, so running out of memory
    // here leaves no partial set of windows.
    C_Image channels[3];
    for (C_Image& channel : channels) {
        if (!channel.CreateGrey(width, height)) {
            ShowOutOfMemoryMessage();
            return;
        }
    }
    source->SeparateChannels(channels[0], channels[1], channels[2], model);
    // Pairs each title with its own counter, so the red, green and blue windows, and likewise Y, U
    // and V, are numbered separately.
    struct Target {
        UINT titleId;
        int* counter;
    };
    const Target rgb[] = {{IDS_NAME_RED_CHANNEL, &m_nRChanCount},
                          {IDS_NAME_GREEN_CHANNEL, &m_nGChanCount},
                          {IDS_NAME_BLUE_CHANNEL, &m_nBChanCount}};
    const Target yuv[] = {{IDS_NAME_Y_CHANNEL, &m_nYChanCount},
                          {IDS_NAME_U_CHANNEL, &m_nUChanCount},
                          {IDS_NAME_V_CHANNEL, &m_nVChanCount}};
    const Target* targets = model == 1 ? yuv : rgb;
    for (int i = 0; i < 3; ++i) {
        // Stops at the first failure. Channel windows opened before it stay open and keep their
        // numbers.
        if (!NewImageDocument(&channels[i], targets[i].titleId, *targets[i].counter)) {
            ShowOutOfMemoryMessage();
            return;
        }
    }
}

void CMainFrame::OnCombineChannels() {
    CQuorvistApp* app = GetApp();
    C_CombineChannelsDlg dialog(this);
    dialog.SetSource(app ? app->GetImageTemplate() : nullptr);
    EnableMarquee(0);
    const int answer = dialog.DoModal();
    // Switched on again before the answer is looked at, so that cancelling the dialog does not
    // leave the marquee off.
    EnableMarquee(1);
    if (answer != IDOK)
        return;
    C_Image* sources[3] = {};
    int rgb = 1;
    dialog.GetResult(sources[0], sources[1], sources[2], rgb);
    // The result covers only the area that all three sources have. Sources of 640x480, 800x400 and
    // 700x500 give 640x400.
    RECT common{0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (!sources[i] || !sources[i]->IsValid()) {
            ShowOutOfMemoryMessage();
            return;
        }
        int width = 0;
        int height = 0;
        sources[i]->GetSize(width, height);
        common.right = i == 0 ? width : std::min<LONG>(common.right, width);
        common.bottom = i == 0 ? height : std::min<LONG>(common.bottom, height);
    }
    // The dialog's flag is 1 for red, green and blue; the combination's model 1 is Y, U and V.
    const int model = rgb ? 0 : 1;
    C_Image result;
    // Each step runs only if the one before succeeded, and a failure at any of them leads to the
    // one message.
    if (!result.Create(common.right, common.bottom, true, nullptr, 0) ||
        !result.CombineChannels(*sources[0], *sources[1], *sources[2], model) ||
        !NewImageDocument(&result, IDS_NAME_COMBINED, m_nCombinedCount)) {
        ShowOutOfMemoryMessage();
    }
}

void CMainFrame::OnOperateImages() {
    CQuorvistApp* app = GetApp();
    // Declared before the dialog, and so destroyed after it: the dialog is given a pointer to this
    // list.
    OpenImageDocuments documents(app ? app->GetImageTemplate() : nullptr);
    CView* view = GetActiveImageViewAccess() ? GetActiveView() : nullptr;
    C_OperateImagesDlg dialog(this);
    dialog.SetSources(&documents, view ? view->GetDocument() : nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    C_Image* first = nullptr;
    C_Image* second = nullptr;
    ImageOperationSettings record{};
    dialog.GetResult(first, second, record);
    C_WaitCursor wait;
    if (!first || !second || !first->IsValid() || !second->IsValid()) {
        ShowOutOfMemoryMessage();
        return;
    }
    int width1 = 0;
    int height1 = 0;
    int width2 = 0;
    int height2 = 0;
    first->GetSize(width1, height1);
    // As with combined channels, the result takes the smaller width and the smaller height:
    // 300x200 and 250x400 give 250x200.
    second->GetSize(width2, height2);
    // The blending modes were listed for the active view's image.
    const C_Image* listed = ActiveLayerImage(GetActiveImageViewAccess());
    C_Image result;
    // The record carries a position in the dialog's list of blending modes, not the mode itself.
    // GetBlendModeByIndex has to get the image that list was filled for, or the same position
    // could mean another mode.
    if (!result.Create(std::min(width1, width2), std::min(height1, height2), true, nullptr, 0) ||
        !result.OperateWith(GetBlendModeByIndex(listed, record.reserved), *first, *second, record) ||
        !NewImageDocument(&result, IDS_NAME_OPERATION, m_nOperCount)) {
        ShowOutOfMemoryMessage();
    }
}

// ---- Images from the scanner ----

void CMainFrame::SetMultipleAcquireMode(BOOL on) {
    m_bMultipleAcquire = on != FALSE;
    // Each run starts again at the start index. Switching the mode off leaves the index as it is.
    if (m_bMultipleAcquire)
        m_nAcquireIndex = 0;
}

void CMainFrame::SetAcquireSettings(const std::string& prefix, const std::string& folder, int start,
                                    int digits, int formatType) {
    m_tmBaseName = prefix;
    m_tmDestFolder = folder;
    // Start values and digit counts below 1 become 1. The running index is not reset here but in
    // SetMultipleAcquireMode.
    m_tmStartIndex = start > 0 ? start : 1;
    m_tmDigits = digits > 0 ? digits : 1;
    m_tmDestFormat = formatType;
}

std::string CMainFrame::NextAcquirePath() {
    // More than nine digits would only pad with zeros past any counter a run reaches.
    const int digits = std::clamp(m_tmDigits, 1, kMaxAcquireDigits);
    std::string extension;
    C_FormatRegistry::Instance().GetDefaultExtension(m_tmDestFormat, extension);
    // A name already in the folder is skipped: an acquisition never replaces a file.
    for (;;) {
        // Added as long long, so a start index near the top of the int range does not overflow.
        // Start 5 with 3 digits gives "005", then "006". The digit count is a minimum width: with
        // 2 digits, 100 is still written "100".
        const long long number = static_cast<long long>(m_tmStartIndex) + m_nAcquireIndex;
        // Moves on even when the name turns out to be taken, so each pass, and each later call,
        // tries a new number.
        ++m_nAcquireIndex;
        char digitsText[32];
        std::snprintf(digitsText, sizeof digitsText, "%0*lld", digits, number);
        // The prefix is taken literally ("%" included).
        std::string path = m_tmBaseName + digitsText + extension;
        ChangeFileFolder(path, m_tmDestFolder);
        // An empty result tells the caller that no usable name could be made. A path of exactly
        // 260 bytes still passes.
        if (path.size() > kMaxPath)
            return {};
        if (!PathExists(path))
            return path;
    }
}

LRESULT CMainFrame::OnTwainImage(WPARAM, LPARAM lParam) {
    // The message carries a pointer to the sender's bytes; they are read during this call and not
    // kept. The return value is 0 on every path.
    const auto* dib = reinterpret_cast<const std::vector<BYTE>*>(lParam);
    if (!dib)
        return 0;
    C_Image image;
    if (dib->empty() || !image.PasteDib(dib->data(), dib->size())) {
        ShowOutOfMemoryMessage();
        return 0;
    }
    // Outside a multiple acquisition the image opens in a window. Within one it is written
    // straight to the next numbered file and no window appears.
    if (!m_bMultipleAcquire) {
        if (!NewImageDocument(&image, IDS_NAME_TWAIN, m_nTwainCount))
            ShowOutOfMemoryMessage();
        return 0;
    }
    double resolution = 0;
    int unit = 0;
    GetDefaultResolution(resolution, unit);
    C_LayeredImage layered;
    // The number is taken before the image is converted and saved, so a page that fails leaves a
    // gap instead of passing its number to the next one.
    const std::string path = NextAcquirePath();
    if (path.empty() || !layered.SetFromImage(image, resolution, unit, FALSE, nullptr)) {
        ShowOutOfMemoryMessage();
        return 0;
    }
    // The format is set and the image prepared for it before SaveAs, which is given only the path
    // and a flag.
    layered.SetFormatType(m_tmDestFormat);
    layered.PrepareForFormat(m_tmDestFormat);
    if (layered.SaveAs(path, TRUE) != FMT_OK)
        ShowOutOfMemoryMessage();
    return 0;
}
