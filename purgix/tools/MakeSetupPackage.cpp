// Writes the setup package that Purgix carries as RC_DATA 112: the product,
// its company and folder, the wizard's two pictures (drawn here and coded as
// JPEG) and the installed files with their registrations. The written file is
// read back before it replaces the old one, so the build never ships a
// package the uninstaller would refuse.
//   qv_make_setup_package <output file>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "browser/exif/MemBuffer.h"
#include "platform/AtomicFile.h"
#include "purgix/PackageFlags.h"
#include "purgix/PackageWriter.h"
#include "purgix/SetupPackage.h"
#include "purgix/tools/JpegPicture.h"

namespace {

constexpr const char* kProduct = "Quorvista 2006 - Full Version";
constexpr const char* kCompany = "Talvorin Corp";
// The class id of our thumbnail extension, and the shell interface it serves.
constexpr const char* kShellExtensionClassId = "{7BE93046-0BD1-4001-8B4D-A3B2AFC74BD5}";
constexpr const char* kThumbnailExtractorId = "{BB2E617C-0920-11D1-9A0B-00C04FC2D6C1}";

// A picture of blue, green, red pixels, rows from the top.
struct Picture {
    int width;
    int height;
    std::vector<BYTE> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3) {}
    BYTE* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

struct Colour {
    double r, g, b;
};

void Blend(Picture& picture, int x, int y, Colour c, double alpha) {
    BYTE* p = picture.At(x, y);
    const double a = std::clamp(alpha, 0.0, 1.0);
    p[0] = static_cast<BYTE>(std::lround(p[0] * (1 - a) + c.b * a));
    p[1] = static_cast<BYTE>(std::lround(p[1] * (1 - a) + c.g * a));
    p[2] = static_cast<BYTE>(std::lround(p[2] * (1 - a) + c.r * a));
}

// Coverage of a pixel by the ring between two radii, with a one-pixel soft edge.
double RingCoverage(double distance, double inner, double outer) {
    const double outside = std::clamp(outer - distance + 0.5, 0.0, 1.0);
    const double inside = std::clamp(distance - inner + 0.5, 0.0, 1.0);
    return outside * inside;
}

// The wizard's side picture: a dusk gradient with soft light discs and a lens ring.
Picture DrawSidePicture() {
    Picture picture(164, 314);
    const Colour top{18, 40, 96}, bottom{96, 168, 210};
    for (int y = 0; y < picture.height; ++y) {
        const double t = y / (picture.height - 1.0);
        const Colour c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                       top.b + (bottom.b - top.b) * t};
        for (int x = 0; x < picture.width; ++x)
            Blend(picture, x, y, c, 1.0);
    }
    struct Disc {
        double x, y, r, alpha;
    };
    const Disc discs[] = {{30, 60, 26, 0.18},  {120, 40, 14, 0.22},  {140, 150, 34, 0.12},
                          {40, 210, 18, 0.20}, {110, 270, 24, 0.16}, {70, 120, 9, 0.30}};
    const Colour light{255, 250, 230};
    for (const Disc& d : discs) {
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const double distance = std::hypot(x + 0.5 - d.x, y + 0.5 - d.y);
                // Brighter towards the middle, soft at the rim.
                const double cover = RingCoverage(distance, -1.0, d.r);
                Blend(picture, x, y, light, d.alpha * cover * (1.0 - 0.5 * distance / d.r));
            }
        }
    }
    const Colour ring{230, 240, 255};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const double distance = std::hypot(x + 0.5 - 82, y + 0.5 - 200);
            Blend(picture, x, y, ring, 0.55 * RingCoverage(distance, 44, 50));
            Blend(picture, x, y, ring, 0.35 * RingCoverage(distance, 30, 32));
        }
    }
    return picture;
}

// The logo: a blue lens ring with a highlight on white.
Picture DrawLogo() {
    Picture picture(49, 49);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            Blend(picture, x, y, {255, 255, 255}, 1.0);
            const double distance = std::hypot(x + 0.5 - 24.5, y + 0.5 - 24.5);
            Blend(picture, x, y, {24, 64, 150}, RingCoverage(distance, 13, 22));
            Blend(picture, x, y, {60, 150, 220}, RingCoverage(distance, -1, 10));
            const double spark = std::hypot(x + 0.5 - 28, y + 0.5 - 20);
            Blend(picture, x, y, {235, 248, 255}, RingCoverage(spark, -1, 3.5));
        }
    }
    return picture;
}

std::vector<BYTE> EncodeJpeg(const Picture& picture) {
    return EncodeBgrJpeg(picture.width, picture.height, picture.pixels.data(), 92);
}

PackageDescription ShippedPackage() {
    PackageDescription package;
    package.title = kProduct;
    package.company = kCompany;
    package.makerAddress = "https://www.talvorin.example/";
    package.productAddress = "https://www.talvorin.example/quorvista/";
    package.productKey = kProduct;
    package.installFolder = kProduct;
    package.s6 = kProduct;
    package.pictures[0] = EncodeJpeg(DrawSidePicture());
    package.pictures[1] = EncodeJpeg(DrawLogo());

    // File sizes are not known when the package is made (Purgix holds the
    // package itself); nothing reads them.
    EntryDescription program;
    program.name = "Quorvist";
    program.flags = kEntryHasDescription | kEntryDesktopShortcut | kEntryNoField | kEntryFileTypes;
    program.description = "Quorvista Image Processor";
    program.shortcutName = "Quorvista 2006";
    program.fileTypeText = "Quorvista 2006 Full Version";
    auto type = [](const char* progId, const char* description, std::uint32_t icon,
                   std::vector<std::string> own, std::vector<std::string> alsoOpens) {
        FileTypeDescription t;
        t.progId = progId;
        t.description = description;
        t.iconIndex = icon;
        t.ownExtensions = std::move(own);
        t.alsoOpensExtensions = std::move(alsoOpens);
        return t;
    };
    program.fileTypes = {
        type("Quorvist.BatchPrint", "Quorvista Batch Print", 8, {"kbp"}, {}),
        type("Quorvist.Catalog", "Quorvista Catalog", 2, {"kzc"}, {}),
        type("Quorvist.ContactSheet", "Quorvista Contact  Sheet", 4, {"kze"}, {}),
        type("Quorvist.Image", "Quorvista Image", 1, {},
             {"bmp", "dib", "gif", "jfif", "jpeg", "jpg", "pbm", "pcx", "png", "ppm", "raw", "tga", "tif",
              "tiff"}),
        type("Quorvist.ImageFile", "Quorvista Image File", 0, {"kzr"}, {}),
        type("Quorvist.SlideShow", "Quorvista Slide Show", 5, {"kzo"}, {}),
        type("Quorvist.WebGallery", "Quorvista Web Gallery", 6, {"kzw"}, {}),
    };
    program.fileTypes[4].handlerId = kThumbnailExtractorId;
    program.fileTypes[4].handlerEntry = 3;

    EntryDescription help;
    help.name = "Quorvist.chm";
    help.flags = kEntryHasDescription;
    help.description = "Quorvista Image Processor Help";

    EntryDescription brushes;
    brushes.name = "Quorvist.kzb";

    EntryDescription extension;
    extension.name = "KZRSHExt.dll";
    extension.flags = kEntryComServer;
    extension.classId = kShellExtensionClassId;
    extension.classDescription = "Quorvista Shell Extensions";

    EntryDescription uninstaller;
    uninstaller.name = "Purgix";
    uninstaller.flags = kEntryHasDescription | kEntryLink;
    uninstaller.description = "Uninstall Quorvista";
    uninstaller.linkIndex = 0;
    uninstaller.linkText = "Thank you for choosing Talvorin software.";

    EntryDescription saver;
    saver.name = "Quorvista Photo Screen Saver.scr";
    saver.flags = kEntrySystemFile;

    package.entries = {program, help, brushes, extension, uninstaller, saver};
    return package;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_make_setup_package <output file>\n");
        return 2;
    }
    const std::vector<BYTE> bytes = WritePackage(ShippedPackage());

    MemBuffer buffer(1000);
    SetupPackage check;
    std::uint32_t position = 0;
    if (buffer.Append(static_cast<std::uint32_t>(bytes.size()), bytes.data()) != 0 ||
        !check.Read(buffer, position, true) || position != bytes.size()) {
        std::fprintf(stderr, "qv_make_setup_package: the package does not read back\n");
        return 1;
    }
    if (!WriteWholeFile(argv[1], std::string(bytes.begin(), bytes.end()))) {
        std::fprintf(stderr, "qv_make_setup_package: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
