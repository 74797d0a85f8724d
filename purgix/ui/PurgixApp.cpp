#include "purgix/ui/PurgixApp.h"

#include <QCoreApplication>
#include <cstring>

#include "browser/exif/MemBuffer.h"
#include "effects/FilterKernels.h"
#include "platform/System.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "purgix/RefString.h"

const char* const kPurgixDamagedText =
    "\nThis program file is incomplete or damaged.\n\nVisit https://www.talvorin.example/ for a digitally "
    "signed program file.";
const char* const kPurgixFatalCaption = "Talvorin Uninstall - Fatal error";

namespace {

constexpr int kArrowCursor = 32512;

// What the wizard takes from the skin.
constexpr int kSkinSpritesUsed =
    17;                            // background, bar, button, progress frame and edge segments, close glyph
constexpr int kSkinFontsUsed = 2;  // 0 bold heading, 1 regular text
constexpr int kSkinCaptionsUsed = 4;  // the caption text, Next, Cancel, Close

constexpr const char* kHeadingText = "Talvorin Corp Uninstall";
constexpr const char* kThanksText =
    "Thank you for choosing Talvorin software.\nWe will now uninstall and remove:";
constexpr const char* kClickNextText = "Please click Next to begin...";
constexpr const char* kInProgressText = "Uninstall in progress...";
constexpr const char* kCompletedText = "The Uninstall and Removal process\nwas successfully completed.";
constexpr const char* kRestartNoteText =
    "Note: If your computer still displays\nicons of the software you just removed,\nthese icons will no "
    "longer "
    "appear after\nthe next system restart.";

constexpr const char* kFailureFormat = "Failed to: %s\n\nPlease close all other applications and retry.";
constexpr const char* kStepTexts[] = {
    "Read uninstall information from the registry.\nThis product may have already been uninstalled.",
    "Remove install directory",
    "Remove file",
};

// A copy of a picture, for a sprite that owns it.
std::unique_ptr<DibImage> CopyPicture(const DibImage& source) {
    auto copy = NewDibImage();
    if (!copy || !copy->CreateLike(source) || !BlitCopyAll(*copy, 0, 0, source))
        return nullptr;
    return copy;
}

}  // namespace

RefString BreakWideTitle(const char* title, const BitmapFont& font, int width) {
    RefString text = title;
    if (font.Measure(text, true).cx > width) {
        const int dash = text.Find('-');
        if (dash >= 0)
            text.Insert(dash, "\n");
    }
    return text;
}

void PurgixApp::Notify::SetWindow(QWidget* window) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_window = window;
}

bool PurgixApp::Notify::Post(UINT message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Under the lock: the window cannot go between the check and the post,
    // and a window already gone takes nothing.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_window && PostMessage(m_window, message, wParam, lParam);
}

PurgixApp::PurgixApp() : m_drawDib(DrawDibOpen()) {}

PurgixApp::~PurgixApp() {
    m_notify.SetWindow(nullptr);
}

bool PurgixApp::Init(const ResourceModule* module, UINT titleId, UINT classId, int iconId, int acceleratorId,
                     UINT skinId, UINT packageId) {
    if (!module)
        return false;
    m_module = module;
    m_titleId = titleId;
    m_classId = classId;
    m_iconId = iconId;
    m_acceleratorId = acceleratorId;
    m_skinId = skinId;
    m_packageId = packageId;

    if (!SkinResource::LoadFromResource(module, skinId, m_images, m_sprites, m_fonts, m_captions) ||
        !SkinHasWizardParts(m_sprites, m_fonts, m_captions))
        return false;

    m_info.module = module;
    m_info.package = &m_package;
    m_worker.SetInstallInfo(&m_info);
    m_worker.SetNotify(&m_workerNotify);

    MemBuffer buffer(1000);
    std::uint32_t position = 0;
    if (buffer.LoadRcData(packageId, module) != 0 || !m_package.Read(buffer, position, true))
        return false;

    if (!CreateMainWindow())
        return false;
    SetWizardState(kWelcome);
    SetProgress(0.75);
    return true;
}

bool SkinHasWizardParts(const SkinSpriteList& sprites, const BitmapFontList& fonts,
                        const SkinSpriteList& captions) {
    if (sprites.GetCount() < kSkinSpritesUsed || fonts.GetCount() < kSkinFontsUsed ||
        captions.GetCount() < kSkinCaptionsUsed)
        return false;
    auto drawable = [](const SkinSprite* sprite) { return sprite->first && sprite->first->HasPixels(); };
    for (int i = 0; i < kSkinSpritesUsed; ++i)
        if (!drawable(sprites[i]))
            return false;
    for (int i = 0; i < kSkinCaptionsUsed; ++i)
        if (!drawable(captions[i]))
            return false;
    return true;
}

bool PurgixApp::CreateMainWindow() {
    m_captionBar.list.shadowColour = kShadowColour;
    m_captionBar.list.textColour = kTextColour;
    m_buttonBar.list.shadowColour = kShadowColour;
    m_buttonBar.list.textColour = kTextColour;
    m_pages.shadowColour = kShadowColour;
    m_pages.textColour = kTextColour;
    for (SkinBar* bar : {&m_captionBar, &m_buttonBar}) {
        for (int state = 0; state < 3; ++state)
            bar->SetSegments(state, m_sprites[1 + 3 * state], m_sprites[2 + 3 * state],
                             m_sprites[3 + 3 * state]);
    }
    m_frame.Set(m_sprites[13], m_sprites[14], m_sprites[15]);

    // Caption bar: the close glyph at the right end, the caption at the left.
    SkinItem* closeGlyph = m_captionBar.list.Add(
        m_sprites[16], nullptr, SkinItem::kVisible | SkinItem::kClickable | SkinItem::kFromRight);
    SkinItem* caption = m_captionBar.list.Add(m_captions[0], nullptr, SkinItem::kVisible);
    if (!closeGlyph || !caption)
        return false;
    closeGlyph->message = WM_SKIN_COMMAND;
    closeGlyph->wParam = 3;

    // Button bar: Next, Cancel, Close from the right end (the first added is the rightmost).
    for (int i = 0; i < 3; ++i) {
        SkinItem* button =
            m_buttonBar.list.Add(m_captions[1 + i], nullptr, SkinItem::kClickable | SkinItem::kFromRight);
        if (!button)
            return false;
        button->message = WM_SKIN_COMMAND;
        button->wParam = WPARAM(1 + i);
    }

    if (!LayoutWizardTexts())
        return false;

    SkinLayout& layout = m_window.GetLayout();
    layout.pages = &m_pages;
    layout.topBar = &m_captionBar;
    layout.bottomBar = &m_buttonBar;
    layout.frame = &m_frame;
    m_window.SetPaintCallback([this](void*, DibImage& content) { PaintBackground(content); });
    m_window.SetHoverCallback([](void*, SkinWindow&) { return false; });

    // The background: Lanczos3 when shrinking in both directions, else Mitchell.
    const DibImage& picture = *m_sprites[0]->first;
    const bool shrinking = picture.GetWidth() >= kWidth && picture.GetHeight() >= kHeight;
    const FilterKernelEntry& kernel = GetFilterKernel(shrinking ? 3 : 4);
    if (!ResampleDib(kernel.kernel, kernel.support, m_background, kWidth, kHeight, picture,
                     RECT{0, 0, picture.GetWidth(), picture.GetHeight()}))
        return false;

    RefString title;
    RefString className;
    title.LoadString(m_module, m_titleId);
    className.LoadString(m_module, m_classId);
    const bool created = m_window.Create(
        nullptr, className, title, WS_POPUP | WS_SYSMENU, this, 0, 0, kWidth, kHeight, m_module, nullptr,
        m_drawDib.get(), m_iconId, m_acceleratorId,
        [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            return OnCommand(message, wParam, lParam, result);
        },
        CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, m_iconId, kArrowCursor);
    QWidget* window = m_window.GetHwnd();
    if (!created || !window)
        return false;
    m_notify.SetWindow(window);
    QObject::connect(window, &QObject::destroyed, [this] { m_notify.SetWindow(nullptr); });

    window->move((GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2);
    m_window.Repaint();
    ShowWindow(window, SW_SHOWNORMAL);
    return true;
}

SkinItem* PurgixApp::AddText(const BitmapFont& font, const char* text) {
    const int index = MakeTextItem(m_pageSprites, font, text, true, false);
    return index < 0 ? nullptr : m_pages.Add(m_pageSprites[index], nullptr, 0);
}

bool PurgixApp::LayoutWizardTexts() {
    const BitmapFont& bold = *m_fonts[0];
    const BitmapFont& regular = *m_fonts[1];

    // The package's pictures: the side picture and the logo.
    SkinItem* pictures[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto sprite = std::make_unique<SkinSprite>();
        auto image = CopyPicture(m_package.GetPicture(i));
        if (!image)
            return false;
        sprite->kind = SkinSprite::kImage;
        sprite->first = image.release();
        sprite->ownsImages = true;
        sprite->width = sprite->first->GetWidth();
        sprite->height = sprite->first->GetHeight();
        const int index = m_pageSprites.Append(sprite);
        if (index < 0)
            return false;
        pictures[i] = m_pages.Add(m_pageSprites[index], nullptr, 0);
        if (!pictures[i])
            return false;
    }
    const int sideWidth = m_package.GetPicture(0).GetWidth();
    const int logoWidth = m_package.GetPicture(1).GetWidth();
    const int logoHeight = m_package.GetPicture(1).GetHeight();
    m_textLeft = sideWidth + 10;
    const int left = m_textLeft;
    const int columnWidth = kWidth - left;
    const int textWidth = kWidth - left - 10;
    pictures[0]->SetPosition(0, 0);
    pictures[1]->SetPosition(kWidth - logoWidth - 6, 6);

    SkinItem* heading = AddText(bold, kHeadingText);
    if (!heading)
        return false;
    heading->SetPosition(left, (logoHeight - heading->sprite->height + 13) / 2);

    SkinItem* thanks = AddText(regular, kThanksText);
    if (!thanks)
        return false;
    thanks->SetPosition(left, 80);

    const RefString title = BreakWideTitle(m_package.GetTitle(), regular, textWidth);
    SkinItem* product = AddText(regular, title);
    if (!product)
        return false;
    product->ownColours = true;
    product->textColour = 0xA00000;
    product->shadowColour = 0;
    product->SetPosition((columnWidth - product->sprite->width) / 2 + left, 150);

    SkinItem* clickNext = AddText(regular, kClickNextText);
    if (!clickNext)
        return false;
    clickNext->SetPosition(kWidth - clickNext->sprite->width, kHeight - clickNext->sprite->height);

    SkinItem* inProgress = AddText(regular, kInProgressText);
    if (!inProgress)
        return false;
    inProgress->SetPosition(left, 80);

    auto bar = std::make_unique<ProgressBar>();
    if (!bar->Create(m_sprites[10], m_sprites[11], m_sprites[12], &regular, textWidth))
        return false;
    SkinItem* progress = m_pages.Add(nullptr, nullptr, 0);
    if (!progress)
        return false;
    m_progressBar = bar.get();
    progress->SetControl(std::move(bar));
    progress->SetPosition(left, 150);

    SkinItem* completed = AddText(regular, kCompletedText);
    if (!completed)
        return false;
    completed->SetPosition(left, 80);

    SkinItem* note = AddText(regular, kRestartNoteText);
    if (!note)
        return false;
    note->SetPosition(left, kHeight - note->sprite->height * 3 / 2);

    // The header band: grey 192, lighter from (20, 20) on, blurred, inverted,
    // with white first and last rows.
    const int bandWidth = kWidth - sideWidth;
    const int bandHeight = logoHeight + 12;
    if (!m_bandMask.CreateGrey(bandWidth, bandHeight))
        return false;
    FillRectGrey(m_bandMask, RECT{0, 0, bandWidth, bandHeight}, 192, 255);
    FillRectGrey(m_bandMask, RECT{20, 20, bandWidth, bandHeight}, 255, 128);
    BlurGrey(m_bandMask, 10);
    m_bandMask.InvertGrey();
    FillRectGrey(m_bandMask, RECT{0, 0, bandWidth, 1}, 255, 255);
    FillRectGrey(m_bandMask, RECT{0, bandHeight - 1, bandWidth, bandHeight}, 255, 255);
    m_bandPosition = POINT{sideWidth, 0};
    return m_pages.GetCount() == kPageCount;
}

void PurgixApp::PaintBackground(DibImage& content) {
    content.Fill(0xFFFFFF);
    const POINT origin = m_window.GetLayout().ContentOrigin();
    BlitAlphaFrom(content, origin.x, origin.y, m_background, 0, 0, 64);
    FillColourMaskedFrom(content, origin.x + m_bandPosition.x, origin.y + m_bandPosition.y, m_bandMask, 0, 0,
                         0x400000, 128);
}

void PurgixApp::SetWizardState(int state) {
    m_state = state;
    for (int i = 0; i < m_pages.GetCount(); ++i) {
        SkinItem* item = m_pages.Get(i);
        item->SetFlags(i <= kHeading ? item->flags | SkinItem::kVisible : item->flags & ~SkinItem::kVisible);
    }
    auto show = [](SkinItem* item, bool visible) {
        if (item)
            item->SetFlags(visible ? item->flags | SkinItem::kVisible : item->flags & ~SkinItem::kVisible);
    };
    auto showPage = [this, &show](int index) { show(m_pages.Get(index), true); };
    SkinItemList& buttons = m_buttonBar.list;
    switch (state) {
        case kWelcome:
            showPage(kThanks);
            showPage(kProductTitle);
            showPage(kClickNext);
            show(buttons.Get(kNext), true);
            show(buttons.Get(kCancel), true);
            show(buttons.Get(kClose), false);
            break;
        case kRunning:
            showPage(kInProgress);
            showPage(kProgress);
            show(buttons.Get(kNext), false);
            show(buttons.Get(kCancel), false);
            show(buttons.Get(kClose), false);
            SetProgress(0.0);
            m_workerNotify.window = &m_notify;
            m_workerNotify.progressMessage = WM_PURGIX_PROGRESS;
            m_workerNotify.stateMessage = WM_PURGIX_STATE;
            m_workerNotify.errorMessage = WM_PURGIX_ERROR;
            m_worker.Start();
            break;
        case kFinished:
            showPage(kCompleted);
            showPage(kRestartNote);
            show(buttons.Get(kNext), false);
            show(buttons.Get(kCancel), false);
            show(buttons.Get(kClose), true);
            break;
        default:
            break;
    }
    m_window.Repaint();
}

void PurgixApp::OnNext() {
    if (m_state == kWelcome)
        SetWizardState(kRunning);
    else if (m_state == kFinished)
        PostMessage(m_window.GetHwnd(), WM_CLOSE);
}

void PurgixApp::ConfirmCancel(QWidget* window) {
    if (m_state == kFinished) {
        PostMessage(window, WM_CLOSE);
        return;
    }
    if (MessageBox(window, "Uninstall is not complete!\nAre you sure you want to exit?", "Cancel Uninstall?",
                   MB_YESNO) == IDYES)
        PostMessage(window, WM_CLOSE);
}

void PurgixApp::ShowFailure(QWidget* window, const int* step) {
    const int index = step ? *step : -1;
    const char* what = index >= 0 && index < int(std::size(kStepTexts)) ? kStepTexts[index] : "";
    RefString text;
    text.Format(kFailureFormat, what);
    MessageBox(window, text.c_str(), "Uninstall Error!", MB_ICONERROR);
}

void PurgixApp::SetProgress(double fraction) {
    if (!m_progressBar)
        return;
    m_progressBar->SetFraction(fraction < 0.0 ? 0.0 : fraction > 1.0 ? 1.0 : fraction);
    m_window.Repaint();
}

bool PurgixApp::OnCommand(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    QWidget* window = m_window.GetHwnd();
    switch (message) {
        case WM_SIZE:
            if (wParam == SIZE_MAXIMIZED) {
                ShowWindow(window, SW_RESTORE);
                return true;
            }
            if (wParam == SIZE_MINIMIZED) {
                ShowWindow(window, SW_MINIMIZE);
                return true;
            }
            return false;
        case WM_GETMINMAXINFO: {
            // The window keeps its size.
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            if (info && window) {
                const POINT size{window->width(), window->height()};
                info->ptMaxSize = size;
                info->ptMinTrackSize = size;
                info->ptMaxTrackSize = size;
                info->ptMaxPosition = POINT{window->x(), window->y()};
            }
            return true;
        }
        case WM_CHAR:
            if (wParam == 27) {
                ConfirmCancel(window);
                return true;
            }
            if (wParam == 13)
                OnNext();
            return false;
        case WM_SKIN_COMMAND:
            if (wParam == 1)
                OnNext();
            else if (wParam == 2 || wParam == 3)
                ConfirmCancel(window);
            return true;
        case WM_PURGIX_PROGRESS:
            SetProgress(static_cast<short>(LOWORD(static_cast<DWORD>(lParam))) * 0.01);
            return true;
        case WM_PURGIX_STATE:
            if (lParam == 1) {
                m_worker.WaitUntilEnded();
                SetWizardState(kFinished);
            }
            return true;
        case WM_PURGIX_ERROR:
            ShowFailure(window, reinterpret_cast<const int*>(lParam));
            m_worker.WaitUntilEnded();
            SetWizardState(kWelcome);
            return true;
        default:
            return false;
    }
}

int PurgixApp::RunMessageLoop() {
    // The window runs its idle step whenever the loop is about to wait; its
    // WM_DESTROY ends the loop (WM_QUIT), whose code is not used.
    QCoreApplication::exec();
    return 0;
}
