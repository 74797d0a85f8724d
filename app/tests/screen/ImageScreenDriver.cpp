// Shows a picture in the real program on an X display and compares what the
// image window puts on the screen with the picture as our reader decodes it:
// makes a JPEG with our writer, starts the program with it on its command
// line, grabs the screen until the picture shows at 100 % and checks every
// pixel of it. Exit code 0 when every check passes.
//
//   qv_image_screen_driver <program> <work folder>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/GlobalHelpers.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "image/BlendTables.h"
#include "image/Image.h"

namespace {

using Clock = std::chrono::steady_clock;

// The pixels of the screen, 0xRRGGBB row by row.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned> pixels;
    unsigned At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Shot GrabScreen(::Display* dpy) {
    Shot shot;
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, root, &attributes))
        return shot;
    XImage* image = XGetImage(dpy, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels[static_cast<std::size_t>(y) * shot.width + x] =
                static_cast<unsigned>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return shot;
}

unsigned PixelOf(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return (unsigned(p[2]) << 16) | (unsigned(p[1]) << 8) | p[0];
}

// Where the picture's top-left 24 x 24 corner lies on the screen.
bool FindCorner(const Shot& shot, const C_Image& picture, int& foundX, int& foundY) {
    constexpr int kCorner = 24;
    const unsigned first = PixelOf(picture, 0, 0);
    for (int y = 0; y + kCorner <= shot.height; ++y)
        for (int x = 0; x + kCorner <= shot.width; ++x) {
            if (shot.At(x, y) != first)
                continue;
            bool same = true;
            for (int j = 0; j < kCorner && same; ++j)
                for (int i = 0; i < kCorner && same; ++i)
                    same = shot.At(x + i, y + j) == PixelOf(picture, i, j);
            if (same) {
                foundX = x;
                foundY = y;
                return true;
            }
        }
    return false;
}

// A picture of gradients and stripes: no two of its corners look alike.
bool MakePicture(C_Image& picture, int width, int height) {
    if (!picture.Create(width, height, true, nullptr, 0))
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = picture.GetPixelAddress(x, y);
            p[0] = BYTE((x * 255) / width);
            p[1] = BYTE((y * 255) / height);
            p[2] = BYTE(((x / 16 + y / 16) % 2) ? 220 : 40);
        }
    return true;
}

// With QV_SCREEN_SHOTS naming a folder, keeps the last screen there as image-view.ppm.
void Keep(const Shot& shot) {
    const char* folder = std::getenv("QV_SCREEN_SHOTS");
    if (!folder || !*folder || shot.pixels.empty())
        return;
    FILE* file = std::fopen((std::string(folder) + "/image-view.ppm").c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", shot.width, shot.height);
    for (unsigned rgb : shot.pixels) {
        const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                        static_cast<unsigned char>(rgb >> 8),
                                        static_cast<unsigned char>(rgb)};
        std::fwrite(bytes, 1, 3, file);
    }
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <program> <work folder>\n", argv[0]);
        return 2;
    }
    InitGlobalHelpers();
    InitDibLayout();
    BuildLookupTables();
    const std::string path = std::string(argv[2]) + "/screen picture.jpg";

    // The JPEG, written and read back by our own format classes.
    constexpr int kWidth = 640, kHeight = 400;
    C_Image source;
    C_LayeredImage written;
    if (!MakePicture(source, kWidth, kHeight) || !written.SetFromImage(source, 72.0, 0, FALSE, nullptr)) {
        std::fprintf(stderr, "FAILED: the picture cannot be made\n");
        return 1;
    }
    written.SetFormatType(FORMAT_JPG);
    if (written.SaveAs(path, TRUE) != FMT_OK) {
        std::fprintf(stderr, "FAILED: the JPEG cannot be written\n");
        return 1;
    }
    C_LayeredImage decoded;
    if (decoded.OpenPlain(path) != FMT_OK || !decoded.GetLayer(0)) {
        std::fprintf(stderr, "FAILED: the JPEG cannot be read back\n");
        return 1;
    }
    const C_Image& picture = *decoded.GetLayer(0)->GetImage();

    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "FAILED: no X display\n");
        return 1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execl(argv[1], argv[1], path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    // The window opens and paints: wait until the corner shows.
    int x0 = -1, y0 = -1;
    Shot shot;
    const auto end = Clock::now() + std::chrono::seconds(60);
    bool ended = false;
    while (Clock::now() < end) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            ended = true;
            break;
        }
        shot = GrabScreen(dpy);
        if (FindCorner(shot, picture, x0, y0))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    int failures = 0;
    if (x0 < 0) {
        std::fprintf(stderr, "FAILED: the picture's corner never showed%s\n",
                     ended ? " (the program ended first)" : "");
        ++failures;
    } else {
        // One more grab once painting has settled, then every pixel.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        shot = GrabScreen(dpy);
        int wrong = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (x0 + x >= shot.width || y0 + y >= shot.height) {
                    ++outside;
                    continue;
                }
                if (shot.At(x0 + x, y0 + y) != PixelOf(picture, x, y)) {
                    if (wrong < 5)
                        std::fprintf(stderr, "  pixel %d,%d: screen %06x, decoded %06x\n", x, y,
                                     shot.At(x0 + x, y0 + y), PixelOf(picture, x, y));
                    ++wrong;
                }
            }
        std::fprintf(
            stderr,
            "%s: the view at 100 %% shows the decoded JPEG at %d,%d (%d pixels differ, %d off screen)\n",
            wrong == 0 && outside == 0 ? "ok" : "FAILED", x0, y0, wrong, outside);
        failures += wrong != 0 || outside != 0;
    }
    if (failures)
        Keep(shot);
    kill(pid, SIGTERM);
    int raw = 0;
    for (int i = 0; i < 40 && waitpid(pid, &raw, WNOHANG) != pid; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(pid, &raw, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
    }
    XCloseDisplay(dpy);
    return failures == 0 ? 0 : 1;
}
