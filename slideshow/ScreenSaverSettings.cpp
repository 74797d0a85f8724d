/*
 * Moves the screen saver's options between memory and the settings store, one key per option in a
 * shared section. A record starts from its defaults, Load replaces them with the stored values,
 * and Save writes the fields back. The hold time and the frequency lists go through free
 * functions, the lists as comma-separated text. Ranges are enforced while reading, not while
 * writing.
 */
#include "slideshow/ScreenSaverSettings.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

#include "common/Paths.h"
#include "common/Settings.h"
#include "common/TextFormats.h"
#include "resources/Resource.h"
#include "resources/ids/SlideShowEngineIds.h"

std::string GetDefaultPictureFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt can name a pictures location that does not exist on disk, so the folder itself is checked
    // before it is used.
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return pictures.toStdString();
    std::string folder;
    GetProgramFolder(folder);
    return folder;
}

ScreenSaverSettings::ScreenSaverSettings() : FolderName(GetDefaultPictureFolder()) {}

void ScreenSaverSettings::Load() {
    const UINT s = IDS_SEC_SCREENSAVER;
    NSecsDelay = ReadSettingInt(s, IDS_SS_NSECSDELAY, NSecsDelay);
    SizePerc = ReadSettingInt(s, IDS_SS_SIZEPERC, SizePerc);
    UseSubfolders = ReadSettingInt(s, IDS_SS_USESUBFOLDERS, UseSubfolders);
    UseTextFile = ReadSettingInt(s, IDS_SS_USETEXTFILE, UseTextFile);
    FolderName = ReadSettingString(s, IDS_SS_FOLDERNAME, FolderName);
    FileName = ReadSettingString(s, IDS_SS_FILENAME, FileName);
    DoStretch = ReadSettingInt(s, IDS_SS_DOSTRETCH, DoStretch);
    ShowFilenames = ReadSettingInt(s, IDS_SS_SHOWFILENAMES, ShowFilenames);
    UseTransitions = ReadSettingInt(s, IDS_SS_USETRANSITIONS, UseTransitions);
    AllowScrolling = ReadSettingInt(s, IDS_SS_ALLOWSCROLLING, AllowScrolling);
    UseRandomFrames = ReadSettingInt(s, IDS_SS_USERANDOMFRAMES, UseRandomFrames);
    UseRandomFileOrder = ReadSettingInt(s, IDS_SS_USERANDOMFILEORDER, UseRandomFileOrder);
    // Stored numbers may lie outside the ranges: a delay of 500 becomes 180 and a size of 5
    // becomes 20. The other integers are taken as read.
    NSecsDelay = std::clamp(NSecsDelay, kMinDelay, kMaxDelay);
    SizePerc = std::clamp(SizePerc, kMinSize, kMaxSize);
}

void ScreenSaverSettings::Save() const {
    const UINT s = IDS_SEC_SCREENSAVER;
    WriteSettingInt(s, IDS_SS_NSECSDELAY, NSecsDelay);
    WriteSettingInt(s, IDS_SS_SIZEPERC, SizePerc);
    WriteSettingInt(s, IDS_SS_USESUBFOLDERS, UseSubfolders);
    WriteSettingInt(s, IDS_SS_USETEXTFILE, UseTextFile);
    WriteSettingString(s, IDS_SS_FOLDERNAME, FolderName);
    WriteSettingString(s, IDS_SS_FILENAME, FileName);
    WriteSettingInt(s, IDS_SS_DOSTRETCH, DoStretch);
    WriteSettingInt(s, IDS_SS_SHOWFILENAMES, ShowFilenames);
    WriteSettingInt(s, IDS_SS_USETRANSITIONS, UseTransitions);
    WriteSettingInt(s, IDS_SS_ALLOWSCROLLING, AllowScrolling);
    WriteSettingInt(s, IDS_SS_USERANDOMFRAMES, UseRandomFrames);
    WriteSettingInt(s, IDS_SS_USERANDOMFILEORDER, UseRandomFileOrder);
}

int LoadEffectHoldTime() {
    const int ms = ReadSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_EFFECTSHOLDTIME, kDefaultHoldTime);
    return std::clamp(ms, kMinHoldTime, kMaxHoldTime);
}

// Stores the number as given; LoadEffectHoldTime brings it into range when it is read back.
void SaveEffectHoldTime(int milliseconds) {
    WriteSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_EFFECTSHOLDTIME, milliseconds);
}

void LoadFrequencyList(unsigned keyId, int* levels, int count) {
    std::string text = ReadSettingString(IDS_SEC_SCREENSAVER, keyId, "");
    for (int i = 0; i < count; ++i) {
        int value = kDefaultFrequency;
        // A failed read may have changed value, so the default is set again. With count 3, the
        // text "4,9" gives 4, 4 and 2.
        if (!PopCsvInt(text, value))
            value = kDefaultFrequency;
        levels[i] = std::clamp(value, 0, kMaxFrequency);
    }
}

// A level's position in the text is its only key, so the order here must match the one
// LoadFrequencyList reads.
void SaveFrequencyList(unsigned keyId, const int* levels, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        AppendCsvInt(text, levels[i]);
    WriteSettingString(IDS_SEC_SCREENSAVER, keyId, text);
}

// Swapping with an empty temporary hands the old buffer to that temporary, which frees it at once;
// clear() would normally keep the capacity.
void DestroySaverSettings(ScreenSaverSettings& settings) {
    std::string().swap(settings.FolderName);
    std::string().swap(settings.FileName);
}
