#pragma once
// ScreenSaverSettings: the basic settings of the photo screen saver and the
// slide-show player, kept in the "ScreenSaver" section beside the advanced
// ones (hold time and the transition and effect frequency levels).

#include <string>

struct ScreenSaverSettings {
    static constexpr int kMinDelay = 1;
    static constexpr int kMaxDelay = 180;
    static constexpr int kMinSize = 20;
    static constexpr int kMaxSize = 100;

    int NSecsDelay = 6;
    int SizePerc = 50;
    int UseSubfolders = 0;
    int UseTextFile = 0;
    std::string FolderName;
    std::string FileName;
    int DoStretch = 1;
    int ShowFilenames = 1;
    int UseTransitions = 1;
    int AllowScrolling = 0;
    int UseRandomFrames = 1;
    int UseRandomFileOrder = 0;

    // The defaults; the folder is the user's pictures folder, else the program's.
    ScreenSaverSettings();
    // Reads every key with the current value as default, then clamps the delay and the size.
    void Load();
    // Writes the twelve fields in their order.
    void Save() const;
};

// The advanced settings beside the record.
constexpr int kTransitionFrequencyCount = 19;
constexpr int kEffectFrequencyCount = 20;
constexpr int kDefaultHoldTime = 600;
constexpr int kMinHoldTime = 100;
constexpr int kMaxHoldTime = 5000;
constexpr int kDefaultFrequency = 2;
constexpr int kMaxFrequency = 4;

// Hold time in milliseconds, clamped to 100..5000.
int LoadEffectHoldTime();
void SaveEffectHoldTime(int milliseconds);
// count levels from the string key; each is clamped to 0..4, a missing or
// unreadable one is 2.
void LoadFrequencyList(unsigned keyId, int* levels, int count);
void SaveFrequencyList(unsigned keyId, const int* levels, int count);

// The user's pictures folder when there is one, else the program's folder.
std::string GetDefaultPictureFolder();

// Releases the record's two strings (folder name and list-file name).
void DestroySaverSettings(ScreenSaverSettings& settings);
