#pragma once
// The screen saver's settings in a test home's profile, written by the
// saver's own writer as its settings dialog's OK leaves them.

#include <stdlib.h>

#include <filesystem>

#include "slideshow/ScreenSaverSettings.h"

// The home's profile (made by MakeHome) is the driver's own while this lives:
// the settings layer reads the variable at each call.
class HomeProfile {
public:
    explicit HomeProfile(const std::filesystem::path& home) {
        setenv("QUORVISTA_REGISTRY", (home / "registry").c_str(), 1);
    }
    ~HomeProfile() { unsetenv("QUORVISTA_REGISTRY"); }
    HomeProfile(const HomeProfile&) = delete;
    HomeProfile& operator=(const HomeProfile&) = delete;
};

// The folder's pictures at 100 % for the delay, stretched or not, with
// transitions or not; no sub-folders, list file, names, scrolling, frames or
// random order. Read back through the same layer, as the saver will: false when it
// does not hold what was written.
inline bool WriteSaverSettings(const std::filesystem::path& home, const std::filesystem::path& folder,
                               int delay, int stretch, int transitions = 0) {
    const HomeProfile profile(home);
    ScreenSaverSettings written;
    written.NSecsDelay = delay;
    written.SizePerc = 100;
    written.UseSubfolders = 0;
    written.UseTextFile = 0;
    written.FolderName = folder.string();
    written.FileName.clear();
    written.DoStretch = stretch;
    written.ShowFilenames = 0;
    written.UseTransitions = transitions;
    written.AllowScrolling = 0;
    written.UseRandomFrames = 0;
    written.UseRandomFileOrder = 0;
    written.Save();
    ScreenSaverSettings read;
    read.Load();
    return read.FolderName == written.FolderName && read.NSecsDelay == delay && read.SizePerc == 100 &&
           read.DoStretch == stretch && read.UseTransitions == transitions && read.ShowFilenames == 0 &&
           read.UseRandomFrames == 0;
}
