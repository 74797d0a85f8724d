/*
 * Answers each depth question from one lookup, which tries a forced test value, then the primary
 * screen, then a 24-bit default. The three answers exclude one another, because a depth of 8
 * counts as palette only.
 */
#include "common/Display.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <atomic>

namespace {

constexpr int kDirectColorDepth = 24;
constexpr int kPaletteDepth = 8;

std::atomic<int> g_depthOverride{0};

int ScreenDepth() {
    if (const int forced = g_depthOverride.load())
        return forced;
    // The cast also gives null for an application without a GUI, which has no screen to ask.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread())
        return kDirectColorDepth;
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->depth() : kDirectColorDepth;
}

}  // namespace

bool IsPaletteDisplay() {
    return ScreenDepth() == kPaletteDepth;
}

bool IsLowColorDisplay() {
    const int depth = ScreenDepth();
    return depth != kPaletteDepth && depth < 8;
}

bool IsDirectColorDisplay() {
    const int depth = ScreenDepth();
    return depth != kPaletteDepth && depth >= 8;
}

void SetDisplayDepthForTesting(int bitsPerPixel) {
    g_depthOverride = bitsPerPixel;
}
