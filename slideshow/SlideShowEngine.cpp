/*
 * Runs the slide show: it collects the pictures, loads and fits one at a time, decorates and
 * places it, draws it on the surface and asks for the next timer. Attach builds the list and
 * OnCreate starts the first timer; from then on OnTimer, Step and Advance form the loop, each pass
 * setting up the next. Keys, a new picture or a changed preview selection stop the running timer
 * and enter the same loop through Step. The methods share m_nextIndex, which after a draw already
 * points past the shown picture, and m_currentTimer, which tells Advance whether to load a picture
 * or continue a transition.
 */
#include "slideshow/SlideShowEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/Fonts.h"
#include "common/Paths.h"
#include "common/Sizes.h"
#include "document/LayeredImage.h"
#include "document/layers/PrintArea.h"
#include "formats/FormatResults.h"
#include "image/Buttonize.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DrawTextFormats.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/SlideShowEngineIds.h"
#include "slideshow/SpriteImage.h"

namespace {
constexpr char kSampleText[] = "Sample Image";
constexpr char kSamplePath[] = "SampleImage.kzr";
constexpr int kFallbackDelay = 6;
constexpr int kFallbackSize = 100;
constexpr int kSizeStep = 10;
// The page steps start from m_nextIndex, one past the shown picture. With picture 20 shown the
// index is 21, so Page Up gives 10 and Page Down gives 30: ten pictures either way.
constexpr int kPageUpStep = -11;
constexpr int kPageDownStep = 9;
constexpr int kInitialTransition = 3;
constexpr int kMaxPath = 260;
constexpr int kCaptionAlpha = 96;
constexpr int kTextMaskMode = 2;

bool IsDirectory(const std::string& path) {
    return IsFolder(path);
}

// Removes separators so that joining with "/" does not double them: "photos//" becomes "photos". A
// single character is kept, so the root "/" survives.
std::string TrimTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}
}  // namespace

// The base host offers only reset gradients; PickFrameGradients uses them when no host is set or
// the host has none.
void C_SlideShowFrameHost::GetGradient(int, C_GradientStops& colorStops,
                                       C_GradientStops& opacityStops) const {
    colorStops.Reset();
    opacityStops.Reset();
}

SlideShowEngine::SlideShowEngine(const C_SlideShowFrameHost* frameHost)
    : m_pFrameHost(frameHost), m_flameStrip(std::make_unique<SpriteImage>()) {
    CreateDialogFont(m_captionFont);
    m_random.SeedFromTime();
    m_holdTime = kDefaultHoldTime;
    std::fill(std::begin(m_transitionFreqs), std::end(m_transitionFreqs), kDefaultFrequency);
    std::fill(std::begin(m_effectFreqs), std::end(m_effectFreqs), kDefaultFrequency);
    // The fixed defaults come first and the stored values replace them. This must precede
    // InitDefaults, which builds the sequences from the frequency levels.
    LoadAdvancedSettings();
    InitDefaults();
    ResetTransition();
}

// Defined here because destroying the unique_ptr needs the complete SpriteImage type.
SlideShowEngine::~SlideShowEngine() = default;

void SlideShowEngine::LoadAdvancedSettings() {
    m_settings.Load();
    m_holdTime = LoadEffectHoldTime();
    LoadFrequencyList(IDS_SS_TRANSITIONFREQS, m_transitionFreqs, kTransitionCount);
    LoadFrequencyList(IDS_SS_EFFECTSFREQS, m_effectFreqs, kEffectCount);
}

void SlideShowEngine::InitDefaults() {
    // kNoTransition and kAllEffects stand for "nothing chosen", which is why both fixed flags are
    // 0 beside them.
    m_chosenTransition = kNoTransition;
    m_chosenEffect = kAllEffects;
    m_fixedTransition = 0;
    m_fixedEffect = 0;
    m_currentTransition = kInitialTransition;
    m_tetrisSetCounter = 0;
    m_fireCounter = 0;
    LoadWalkerSprites();
    BuildSequences();
}

void SlideShowEngine::PickFrameGradients() {
    const C_SlideShowFrameHost defaultHost;
    const C_SlideShowFrameHost& host = m_pFrameHost ? *m_pFrameHost : defaultHost;
    const int count = host.GetGradientCount();
    // A host without gradients gets the reset pair, and Next is not asked to draw from an empty
    // range.
    if (count < 1) {
        defaultHost.GetGradient(0, m_frameColorStops, m_frameOpacityStops);
        return;
    }
    host.GetGradient(m_random.Next(count), m_frameColorStops, m_frameOpacityStops);
}

// Keeps plain pointers and does not take ownership, so all three objects must outlive their use
// here. The show also changes two of them: FitPicture writes the fitted size back into
// fixedPicture, and LoadNextPicture removes unreadable entries from externalList.
void SlideShowEngine::Attach(C_SlideShowSurface* surface, FileNameList* externalList, C_Image* fixedPicture) {
    m_pSurface = surface;
    m_pExternalList = externalList;
    m_pFixed = fixedPicture;
    BuildPictureList();
}

// Chooses one source: the fixed picture first, then the external list, then the engine's own list
// from a text file or a folder. m_pList is set before entries are added, since AddEntry writes to
// m_ownList.
void SlideShowEngine::BuildPictureList() {
    m_count = 0;
    m_nextIndex = 0;
    m_order.clear();
    // LoadNextPicture prefers a valid fallback to the list, so an old one would hide the new
    // pictures.
    m_fallback.Free();
    if (m_pFixed) {
        m_loaded.Copy(m_pFixed);
        m_ownList.RemoveAll();
        m_pList = &m_ownList;
        AddEntry(kSampleText, 0, kSamplePath);
    } else if (m_pExternalList) {
        m_pList = m_pExternalList;
        m_count = m_pList->GetCount();
        RebuildOrder();
    } else {
        m_ownList.RemoveAll();
        m_pList = &m_ownList;
        if (m_settings.UseTextFile)
            ReadListFile();
        else
            ScanFolder(m_settings.FolderName, 1);
    }
    FinishList();
}

void SlideShowEngine::FinishList() {
    if (m_count == 0)
        SetUpFallback();
}

// Turns the show into a one-picture show with plain settings. The changes stay in m_settings until
// something sets them again. With AllowScrolling at 0 each key closes the show, so the frame, name
// and transition keys cannot switch those features back on.
void SlideShowEngine::SetUpFallback() {
    m_count = 1;
    RebuildOrder();
    m_settings.NSecsDelay = kFallbackDelay;
    m_settings.SizePerc = kFallbackSize;
    m_settings.DoStretch = 0;
    m_settings.AllowScrolling = 0;
    m_settings.ShowFilenames = 0;
    m_settings.UseTransitions = 0;
    m_settings.UseRandomFrames = 0;
    LoadFallbackPicture();
}

bool SlideShowEngine::LoadFallbackPicture() {
    // The built-in picture is a plain BMP file.
    QFile file(QStringLiteral(":/rcdata/%1").arg(IDR_SLIDESHOW_FALLBACK_PICTURE));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QImage picture = QImage::fromData(file.readAll()).convertToFormat(QImage::Format_RGB888);
    if (picture.isNull() || !m_fallback.Create(picture.width(), picture.height(), true, nullptr, 0))
        return false;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* source = picture.constScanLine(y);
        BYTE* target = m_fallback.GetPixelAddress(0, y);
        for (int x = 0; x < picture.width(); ++x) {
            // RGB888 holds red, green, blue in that order, while the target takes blue first, so
            // bytes 0 and 2 change places.
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    return true;
}

// Makes a fresh random order for the current m_count. It must run whenever the count changes, or
// m_order would point at entries that are gone or miss new ones.
void SlideShowEngine::RebuildOrder() {
    m_order.clear();
    if (m_count < 1)
        return;
    // Grown in steps so that a growing list does not reallocate at each entry.
    const size_t wanted = static_cast<size_t>(m_count);
    // Rounds up to whole steps with room to spare: a count that is an exact multiple of
    // kOrderGrowBy still gets one step more.
    if (m_order.capacity() < wanted)
        m_order.reserve((wanted / kOrderGrowBy + 1) * kOrderGrowBy);
    RandomPermutation(m_count, m_count, m_order);
}

// Takes files as well as folders, so the loops below can pass both kinds of names to it. A path
// that is not a folder goes to AddFile with -1, which asks for all its pages. topLevel lets the
// start folder through even when subfolders are off.
void SlideShowEngine::ScanFolder(const std::string& path, int topLevel) {
    if (!IsDirectory(path)) {
        AddFile(path, -1);
        return;
    }
    if (!topLevel && !m_settings.UseSubfolders)
        return;
    const std::string folder = TrimTrailingSeparators(path);
    if (topLevel)
        m_scannedFolders.clear();
    // Links can lead back to a folder already visited. The canonical path is the same for each
    // route, so a second visit ends here instead of recursing without end or listing pictures
    // twice.
    const QString real = QFileInfo(QString::fromStdString(folder)).canonicalFilePath();
    if (!real.isEmpty() && !m_scannedFolders.insert(real.toStdString()).second)
        return;
    // Placed after the early returns, so that each begin meets its end below.
    if (m_pSurface)
        m_pSurface->BeginWaitCursor();
    const QDir dir(QString::fromStdString(folder));
    // System entries (devices, sockets, broken links) are left out; hidden ones are not.
    const QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Hidden;
    const QStringList folders = dir.entryList(QDir::Dirs | filters, QDir::Unsorted);
    for (const QString& name : folders) {
        const std::string sub = folder + "/" + name.toStdString();
        // Paths of 260 characters or more are left out without a message.
        if (sub.size() < kMaxPath)
            ScanFolder(sub, 0);
    }
    const QStringList files = dir.entryList(QDir::Files | filters, QDir::Unsorted);
    for (const QString& name : files) {
        const std::string file = folder + "/" + name.toStdString();
        if (file.size() < kMaxPath)
            ScanFolder(file, 0);
    }
    if (m_pSurface)
        m_pSurface->EndWaitCursor();
}

// Reads one picture per line. A plain line is a path and means page 0; a leading "*" puts a page
// number before the path. If the file cannot be opened the list stays empty, and FinishList then
// sets up the fallback.
void SlideShowEngine::ReadListFile() {
    std::ifstream in(m_settings.FileName);
    if (!in)
        return;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the line feed, so a file with Windows line ends leaves a carriage
        // return that would spoil the path.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line[0] != '*') {
            AddFile(line, 0);
            continue;
        }
        int page = 0;
        if (std::sscanf(line.c_str() + 1, "%d", &page) != 1)
            page = 0;
        // Skips the number and the blanks to find the path. For "*3 photo.kzr" the index stops at
        // 3, giving "photo.kzr" with page 3.
        size_t at = 1;
        while (at < line.size() && (std::isdigit(static_cast<unsigned char>(line[at])) ||
                                    std::isspace(static_cast<unsigned char>(line[at]))))
            ++at;
        if (at >= line.size())
            continue;
        AddFile(line.substr(at), page);
    }
}

// Adds the pages of one file as list entries. wantedPage -1 accepts all of them, another value
// only the page with that number; if none matches, nothing is added. Files whose information
// cannot be read are left out.
void SlideShowEngine::AddFile(const std::string& path, int wantedPage) {
    C_LayeredImage probe;
    if (probe.ReadFileInfo(path) != FMT_OK)
        return;
    const std::string allImage = LoadStr(IDS_ALL_IMAGE);
    auto offer = [&](const std::string& text, int page) {
        if (wantedPage == -1 || wantedPage == page)
            AddEntry(text, page, path);
    };
    BYTE block[44] = {};
    // Without document information the file counts as one picture, page 0.
    if (!probe.GetDocumentInfo(block)) {
        offer(allImage, 0);
        return;
    }
    const int mode = block[4];
    // Byte 5 is the highest stored page: the area count in mode 1, one less
    // in mode 3 (page 0 is the first area there).
    const int count = mode == 3 ? block[5] + 1 : block[5];
    int selected = -1;
    C_PtrArray<C_PrintArea>& areas = probe.GetPrintAreaList(&selected);
    // An index outside the area list gives an empty name. The entry is still offered, because its
    // page number is enough to load it.
    auto areaName = [&](int index) -> std::string {
        if (index < 0 || index >= areas.GetCount())
            return {};
        return areas.GetAt(index)->name;
    };
    const bool hasSelected = selected >= 0;
    // The mode decides which pages exist. With byte 5 at 2, mode 1 offers the whole image as page
    // 0 and areas as pages 1 and 2, while mode 3 offers three areas as pages 0 to 2. Mode 2 adds
    // the selected area as page 1; mode 4 has a single page 0, named after the selected area if
    // there is one. Other modes add nothing.
    switch (mode) {
        case 0:
            offer(allImage, 0);
            break;
        case 1:
            offer(allImage, 0);
            for (int i = 0; i < count; ++i)
                offer(areaName(i), i + 1);
            break;
        case 2:
            offer(allImage, 0);
            if (hasSelected)
                offer(areaName(selected), 1);
            break;
        case 3:
            for (int i = 0; i < count; ++i)
                offer(areaName(i), i);
            break;
        case 4:
            if (hasSelected)
                offer(areaName(selected), 0);
            else
                offer(allImage, 0);
            break;
        default:
            break;
    }
}

// Adds to the engine's own list, then updates count and order together. An entry the list refuses
// is not counted.
void SlideShowEngine::AddEntry(const std::string& text, int page, const std::string& path) {
    // A longer print-area name is cut to the record's text field.
    const std::string label = text.substr(0, kMaxEntryText);
    const int index = m_ownList.Add(label);
    if (index < 0)
        return;
    auto record = std::make_unique<FileItemRecord>();
    record->FillFromName(path);
    // Copies the characters without a terminating zero; the cut above keeps the length within
    // kMaxEntryText.
    std::memcpy(record->label, label.data(), label.size());
    record->pageIndex = page;
    m_ownList.SetInfoAt(index, std::move(record));
    ++m_count;
    RebuildOrder();
}

// Turns a position in the show into a list index. In list order they are equal; in random order
// m_order translates, and a position outside it gives entry 0.
int SlideShowEngine::EntryForIndex(int index) const {
    if (!m_settings.UseRandomFileOrder)
        return index;
    if (index < 0 || index >= static_cast<int>(m_order.size()))
        return 0;
    return m_order[static_cast<size_t>(index)];
}

// Gets the next usable picture and prepares it for display: frame, position, file name, then
// transition. Returns false only when even the fallback cannot be loaded. Afterwards m_pDisplay
// and m_picturePos are ready for DrawPicture.
bool SlideShowEngine::LoadNextPicture() {
    bool ready = false;
    if (m_pFixed) {
        // Copied anew each time, because the frame and the file name are drawn into m_loaded and
        // would otherwise pile up. The size comes from the last FitPicture call.
        m_loaded.Copy(m_pFixed);
        m_pictureWidth = m_fixedWidth;
        m_pictureHeight = m_fixedHeight;
        m_pCurrent = &m_loaded;
        ready = m_loaded.IsValid();
    }
    while (!ready) {
        if (m_fallback.IsValid()) {
            m_pCurrent = &m_fallback;
            FitPicture(&m_fallback);
            ready = true;
            break;
        }
        // Each failed turn removes one entry, so the search ends with a picture or an empty list.
        while (m_count >= 1 && !ready) {
            if (m_nextIndex >= m_count)
                m_nextIndex = 0;
            const int entry = EntryForIndex(m_nextIndex);
            // Entries may have no record; the list text then serves as the path and page 0 is
            // loaded. When there is a full path it wins, since the text may be just a print-area
            // name.
            const FileItemRecord* record = m_pList->GetInfoAt(entry);
            std::string path;
            m_pList->GetAt(entry, path);
            const int page = record ? record->pageIndex : 0;
            if (record && record->fullPath[0])
                path = record->fullPath;
            m_caption = path;
            C_LayeredImage picture;
            if (picture.OpenStoredImagePlain(path, page) == FMT_OK && picture.GetActiveLayerImage() &&
                picture.GetActiveLayerImage()->IsValid()) {
                m_loaded.Attach(*picture.GetActiveLayerImage());
                FitPicture(&m_loaded);
                m_pCurrent = &m_loaded;
                ready = true;
                break;
            }
            // Unreadable files are dropped so that later rounds do not try them again. With an
            // external list this changes the caller's list.
            m_pList->RemoveAt(entry);
            --m_count;
            RebuildOrder();
            --m_nextIndex;
            if (m_nextIndex < 0)
                m_nextIndex = 0;
        }
        // The list ran out. If the fallback loads, the next turn of the outer loop picks it up;
        // otherwise giving up here avoids looping forever.
        if (!ready && m_count <= 0) {
            SetUpFallback();
            if (!m_fallback.IsValid())
                return false;
        }
    }
    m_pDisplay = m_pCurrent;
    // The frame comes before the file name, because DrawFileName places its text inside
    // m_frameWidth and m_frameHeight.
    if (m_settings.UseRandomFrames && !m_keyboardNav)
        DrawRandomFrame(*m_pDisplay);
    else
        m_frameWidth = m_frameHeight = 0;
    const int clientWidth = m_client.right - m_client.left;
    const int clientHeight = m_client.bottom - m_client.top;
    // Pictures reached by key are centred, the others land at a random place.
    if (m_keyboardNav) {
        m_picturePos.x = (clientWidth - m_pictureWidth) / 2;
        m_picturePos.y = (clientHeight - m_pictureHeight) / 2;
    } else {
        const int freeX = clientWidth - m_pictureWidth;
        const int freeY = clientHeight - m_pictureHeight;
        // A client width of 1000 and a picture width of 400 leave 600 to draw from. With no free
        // space the picture starts at 0.
        m_picturePos.x = freeX >= 1 ? m_random.Next(freeX) : 0;
        m_picturePos.y = freeY >= 1 ? m_random.Next(freeY) : 0;
    }
    if (m_settings.ShowFilenames)
        DrawFileName(*m_pDisplay);
    if (m_settings.UseTransitions && !m_keyboardNav) {
        RunTransition();
    } else {
        m_currentTransition = kNoTransition;
        ShowNowShowing(kAllEffects);
    }
    return true;
}

// Fits the image into SizePerc percent of the client area and records the result as the current
// picture size. At 50 percent, a client of 1920 x 1080 gives a box of 960 x 540.
void SlideShowEngine::FitPicture(C_Image* image) {
    if (!image || !image->IsValid())
        return;
    const int boxWidth = (m_client.right - m_client.left) * m_settings.SizePerc / 100;
    const int boxHeight = (m_client.bottom - m_client.top) * m_settings.SizePerc / 100;
    int width = 0, height = 0;
    image->GetSize(width, height);
    // One side too long is enough to shrink, but both must be short to enlarge, and that only with
    // DoStretch. For a 960 x 540 box, 900 x 600 shrinks and 900 x 500 may grow.
    const bool larger = width > boxWidth || height > boxHeight;
    const bool smaller = width < boxWidth && height < boxHeight;
    if (boxWidth >= 1 && boxHeight >= 1 && (larger || (m_settings.DoStretch && smaller))) {
        int newWidth = width, newHeight = height;
        if (m_settings.DoStretch)
            FitSizeKeepAspect(newWidth, newHeight, boxWidth, boxHeight);
        else
            ::ShrinkToFit(newWidth, newHeight, boxWidth, boxHeight);
        C_Image resized;
        // The image is replaced only after a successful resample; otherwise it keeps its old size,
        // which is read back below.
        if (resized.ResampleFrom(0, image, newWidth, newHeight))
            image->Attach(resized);
    } else {
        image->ConvertTo24Bit();
    }
    image->GetSize(m_pictureWidth, m_pictureHeight);
    m_fixedWidth = m_pictureWidth;
    m_fixedHeight = m_pictureHeight;
    // Keeps the fixed picture and m_loaded equal whichever of them was fitted. The caller's
    // picture is therefore changed as well.
    if (m_pFixed && image != m_pFixed)
        m_pFixed->Copy(image);
    else if (m_pFixed && image == m_pFixed)
        m_loaded.Copy(image);
}

void SlideShowEngine::DrawRandomFrame(C_Image& picture) {
    const int percent = 2 + m_random.Next(2);
    int width = 0, height = 0;
    picture.GetSize(width, height);
    // The border follows the shorter side: 3 percent of 800 x 600 is 18 pixels, used on all sides.
    const int border = std::min(width, height) * percent / 100;
    // Transparent, split, not inverted, one repeat: as the record starts.
    const ButtonizeSettings settings{.edgeWidth = percent, .edgeHeight = percent};
    const C_Image wholePicture;
    picture.FillMaskBorderGradient(settings, wholePicture, &m_frameColorStops, &m_frameOpacityStops, -1, -1);
    // The results are unused, but the two draws advance the generator; without them all later
    // random choices would differ.
    m_random.Next(2);
    m_random.Next(2);
    m_frameWidth = border;
    m_frameHeight = border;
}

void SlideShowEngine::DrawFileName(C_Image& picture) {
    int width = 0, height = 0;
    picture.GetSize(width, height);
    const RECT band{m_frameWidth, m_frameHeight, width - m_frameWidth, height - m_frameHeight};
    // DT_NOPREFIX shows an ampersand in a file name as it is, and DT_PATH_ELLIPSIS shortens a long
    // path in the middle so that its last part stays readable.
    picture.DrawTextMask(m_caption, band, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS,
                         &m_captionFont, kTextMaskMode, RGB(0, 0, 0), RGB(255, 255, 255), kCaptionAlpha);
}

void SlideShowEngine::OnCreate() {
    if (m_pFixed && m_pSurface) {
        m_client = m_pSurface->GetClientRect();
        // The client size is known only now, so the picture copied by Attach is fitted here.
        FitPicture(&m_loaded);
    }
    SetTimer(IDT_SLIDESHOW_PICTURE, 0);
}

void SlideShowEngine::OnClose() {
    if (m_currentTimer && m_pSurface)
        m_pSurface->KillTimer(static_cast<UINT>(m_currentTimer));
    // With 0 here, a timer message that still arrives is ignored by OnTimer.
    m_currentTimer = 0;
}

// Handles only the timer that is currently expected and returns 1 for it, 0 for others. The timer
// is stopped before the step, so a slow load cannot be overtaken by its own next tick; the step
// sets a new one.
int SlideShowEngine::OnTimer(UINT id) {
    if (static_cast<int>(id) != m_currentTimer || m_currentTimer == 0)
        return 0;
    if (m_pSurface)
        m_pSurface->KillTimer(id);
    Step();
    return 1;
}

void SlideShowEngine::Step() {
    if (!m_pSurface)
        return;
    Advance(m_pSurface->GetClientRect(), FALSE);
}

// Does one step of the show: continues a running transition, or loads and draws the next picture
// and chooses the timer that follows.
void SlideShowEngine::Advance(const RECT& clientRect, BOOL erase) {
    try {
        // Must be set first, since fitting and placing the picture use it.
        m_client = clientRect;
        if (m_currentTimer == static_cast<int>(IDT_SLIDESHOW_TRANSITION)) {
            TransitionStep(erase);
            return;
        }
        if (!LoadNextPicture())
            return;
        // Cleared only after loading, because LoadNextPicture reads it. A key press thus affects
        // one picture, and the automatic show then goes on as before.
        m_keyboardNav = 0;
        DrawPicture(TRUE, *m_pDisplay, m_picturePos.x, m_picturePos.y);
        if (++m_nextIndex >= m_count)
            m_nextIndex = 0;
        // Without a transition the picture now stands for its full delay; otherwise the first
        // transition step is due after stepPeriod.
        if (m_currentTransition == kNoTransition)
            ScheduleNext();
        else
            SetTimer(IDT_SLIDESHOW_TRANSITION, static_cast<UINT>(m_tr.stepPeriod));
    } catch (...) {
        // The timer that called was killed: without a new one the show would stop.
        try {
            // Scheduling can throw too; the inner handler keeps that from leaving the timer call.
            ScheduleNext();
        } catch (...) {
        }
    }
}

// Ends the transition state and waits the set delay, converted from seconds: 6 becomes 6000
// milliseconds.
void SlideShowEngine::ScheduleNext() {
    ResetTransition();
    SetTimer(IDT_SLIDESHOW_PICTURE, static_cast<UINT>(m_settings.NSecsDelay * 1000));
}

// Draws the image in the one window, or once on each screen with x and y counted from that
// screen's corner. With erase the background is first filled with black.
void SlideShowEngine::DrawPicture(BOOL erase, const C_Image& image, int x, int y) {
    if (!m_pSurface)
        return;
    const std::vector<RECT> screens = m_singleWindow ? std::vector<RECT>{} : m_pSurface->GetScreens();
    // Without erase a maze, falling-pieces or puzzle step redraws only what it changed.
    const bool partial = !erase && m_tr.partialRedraw && &image == &m_work;
    const auto draw = [&](int atX, int atY, bool onScreens) {
        if (!partial) {
            m_pSurface->DrawImage(image, atX, atY, onScreens);
            return;
        }
        // The area of the previous step is drawn as well as the new one, so that what has moved
        // away is brought up to date. Empty rectangles are skipped.
        for (const RECT& part : {m_tr.previousChangedRect, m_tr.changedRect})
            if (part.right > part.left && part.bottom > part.top)
                m_pSurface->DrawImagePart(image, part, atX, atY, onScreens);
    };
    if (screens.empty()) {
        if (erase)
            m_pSurface->FillBlack(m_client, false);
        draw(x, y, false);
        return;
    }
    for (const RECT& screen : screens) {
        if (erase)
            m_pSurface->FillBlack(screen, true);
        draw(screen.left + x, screen.top + y, true);
    }
}

// Turns a key into a new list position or a changed setting and then shows the picture at once.
// Unless scrolling is allowed, any key closes the show; with it, only keys not listed here do.
void SlideShowEngine::OnKeyDown(UINT virtualKey, UINT repeatCount) {
    using namespace slideshow_keys;
    if (!m_settings.AllowScrolling) {
        if (m_pSurface)
            m_pSurface->PostClose();
        return;
    }
    // m_nextIndex is one past the shown picture. With picture 4 shown it is 5: leaving it moves
    // forward, minus 2 goes back to 3, and minus 1 shows picture 4 again.
    int target = m_nextIndex;
    int navigation = 1;
    auto resize = [&](int delta) {
        // Stops at the limits, so 95 plus 10 becomes 100. When nothing changes the caller returns,
        // and the picture is not loaded again.
        const int size = std::clamp(m_settings.SizePerc + delta, ScreenSaverSettings::kMinSize,
                                    ScreenSaverSettings::kMaxSize);
        if (size == m_settings.SizePerc)
            return false;
        m_settings.SizePerc = size;
        return true;
    };
    switch (virtualKey) {
        case kTab:
        case kReturn:
        case kSpace:
        case kRight:
        case kDown:
        case kPrint:
        case kAdd:
            break;
        case kPageUp:
            target += kPageUpStep;
            break;
        case kPageDown:
            target += kPageDownStep;
            break;
        case kHome:
        case kEnd:
            target = 0;
            break;
        case kLeft:
        case kUp:
        case kSubtract:
            target -= 2;
            break;
        case kF:
            m_settings.UseRandomFrames = !m_settings.UseRandomFrames;
            target -= 1;
            // With 0 the picture is shown again as in the automatic show, so frames and
            // transitions are not suppressed and the new setting can be seen.
            navigation = 0;
            break;
        case kN:
            m_settings.ShowFilenames = !m_settings.ShowFilenames;
            target -= 1;
            navigation = 0;
            break;
        case kT:
            m_settings.UseTransitions = !m_settings.UseTransitions;
            target -= 1;
            navigation = 0;
            break;
        case kMultiply:
        case kDivide:
            if (!resize(virtualKey == kMultiply ? kSizeStep : -kSizeStep))
                return;
            target -= 1;
            navigation = 0;
            break;
        default:
            if (m_pSurface)
                m_pSurface->PostClose();
            return;
    }
    // Repeated messages from a held key, and keys already released, do not move the show.
    if (!m_pSurface || !m_pSurface->IsKeyDown(virtualKey) || repeatCount != 1)
        return;
    if (m_currentTimer)
        m_pSurface->KillTimer(static_cast<UINT>(m_currentTimer));
    // Makes Advance load a picture, even if a transition was running when the key came.
    m_currentTimer = static_cast<int>(IDT_SLIDESHOW_PICTURE);
    // Going back from the first of 10 pictures gives -1, which becomes 9. A jump longer than the
    // list can stay negative and ends at 0 through the clamp below.
    if (target < 0)
        target += m_count;
    if (target >= m_count)
        target = 0;
    m_nextIndex = std::clamp(target, 0, std::max(m_count, 0));
    ResetTransition();
    m_keyboardNav = navigation;
    Step();
}

// Replaces the fixed picture and restarts. A valid image is resized in place, so the caller's
// object changes. Null ends the fixed mode and the show goes on with the current list, which is
// not rebuilt here.
void SlideShowEngine::SetPicture(C_Image* image) {
    m_pFixed = image;
    if (m_pFixed) {
        if (m_pSurface)
            m_client = m_pSurface->GetClientRect();
        m_loaded.Copy(m_pFixed);
        FitPicture(m_pFixed);
    }
    Restart();
}

// Drops the pending timer and any transition, then shows a picture immediately. In a normal show
// the sequences are rebuilt, which is also when levels given to SetFrequencies take effect.
void SlideShowEngine::Restart() {
    if (m_currentTimer && m_pSurface)
        m_pSurface->KillTimer(static_cast<UINT>(m_currentTimer));
    m_currentTimer = static_cast<int>(IDT_SLIDESHOW_PICTURE);
    ResetTransition();
    if (!m_fixedTransition && !m_fixedEffect)
        BuildSequences();
    Step();
}

// Sets what the preview shows. The upper limits, kNoTransition and kAllEffects, mean no fixed
// choice, and the two flags are derived from them.
void SlideShowEngine::SetPreviewSelection(int transition, int effect) {
    m_chosenTransition = std::clamp(transition, 0, kNoTransition);
    m_chosenEffect = std::clamp(effect, 0, kAllEffects);
    m_fixedTransition = m_chosenTransition != kNoTransition;
    m_fixedEffect = m_chosenEffect != kAllEffects;
    // ApplyEffect counts through the effects when only the transition is fixed, so each newly
    // selected transition starts with effect 0.
    if (m_fixedTransition)
        m_effectCounter = 0;
    if (!m_fixedTransition && !m_fixedEffect)
        BuildSequences();
    // The effect box is disabled only for a fixed transition that does not use effects.
    if (m_pControls && m_effectComboId)
        m_pControls->Enable(m_effectComboId, !m_fixedTransition || TransitionUsesEffects(m_chosenTransition));
    UpdateControls();
    Restart();
}

// A null array leaves its levels as they are; otherwise the array must hold one entry per type.
// The running sequences stay unchanged until they are built again.
void SlideShowEngine::SetFrequencies(const int* transitions, const int* effects) {
    for (int i = 0; transitions && i < kTransitionCount; ++i)
        m_transitionFreqs[i] = std::clamp(transitions[i], 0, kMaxFrequency);
    for (int i = 0; effects && i < kEffectCount; ++i)
        m_effectFreqs[i] = std::clamp(effects[i], 0, kMaxFrequency);
}

// Clamps first, so the slider and the text show the value really used: 50 appears as 100. A
// control id of 0 means there is no such control.
void SlideShowEngine::SetHoldTime(int milliseconds) {
    m_holdTime = std::clamp(milliseconds, kMinHoldTime, kMaxHoldTime);
    if (!m_pControls)
        return;
    if (m_holdSliderId)
        m_pControls->SetSliderPos(m_holdSliderId, m_holdTime);
    if (m_holdTextId)
        m_pControls->SetText(m_holdTextId, FormatHoldTime(m_holdTime));
}

// Null skips an array. The others must have room for one level per type, as no length is passed.
void SlideShowEngine::GetFrequencies(int* transitions, int* effects) const {
    if (transitions)
        std::copy(std::begin(m_transitionFreqs), std::end(m_transitionFreqs), transitions);
    if (effects)
        std::copy(std::begin(m_effectFreqs), std::end(m_effectFreqs), effects);
}
