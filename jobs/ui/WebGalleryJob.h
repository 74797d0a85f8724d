#pragma once
// What the web gallery job's worker builds from: copies taken on the
// user-interface thread when the job starts (StartWebGallery), so the worker
// reads nothing the view or the main frame may change meanwhile.

#include <string>
#include <vector>

#include "common/Paths.h"
#include "image/Buttonize.h"
#include "image/Gradient.h"
#include "jobs/WebGallerySettings.h"

// The parts of a gallery build; the view passes one bit or kGalleryAll.
constexpr int kGalleryPages = 1;
constexpr int kGalleryPictures = 2;
constexpr int kGalleryThumbnails = 4;
constexpr int kGalleryBackgrounds = 8;
constexpr int kGalleryAll = 255;

struct WebGalleryJobData {
    struct Row {
        std::string path;        // the file read (GetPathAt)
        int pageIndex = 0;       // the page of the file read
        std::string outputName;  // GetOutputName: names the gallery's files
    };
    WebGallerySettings settings;
    std::string title;       // the job text
    std::string destFolder;  // DestFolder with a trailing "/"
    int parts = 0;           // kGallery* bits
    int steps = 1;           // 2 when both pictures and pages are built
    std::vector<Row> rows;
    // The main frame's buttonize settings and the gradient its index names
    // (index 0 when outside the table); hasStops false without gradients.
    ButtonizeSettings buttonizeOptions;
    bool hasStops = false;
    C_GradientStops colorStops;
    C_GradientStops opacityStops;
};

// The <name> of a row's files: its output path without folder and extension.
inline std::string GalleryFileName(const std::string& outputPath) {
    std::string name = outputPath;
    StripFolder(name);
    ChangeFileExtension(name, nullptr);
    return name;
}
