// A text object of 2,000 characters in 12 lines at 48 points in DejaVu Sans,
// laid out and rendered (glyph layout, glyph coverage, glyph outlines and the
// object's colour and mask images), in milliseconds, beside ImageMagick
// drawing the same text with the same font file in the same run:
// `convert -size WxH xc:white -font <file> -density 96 -pointsize 48
// -annotate +0+A <text>` (W x H our image's size, A the ascent, 96 dots per
// inch as our point fonts take), less the same command without -annotate (the
// blank canvas: start-up, canvas and output). Ours: the median of five runs
// after a warm-up, each making a fresh object; the peer's, of fifteen. Counters: median_ms (ours),
// magick_median_ms and ratio_to_magick (our time over the peer's; the goal is
// at most 2). A missing convert or font file is left out with a message.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "image/Gradient.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/TextObject.h"
#include "objects/tests/PlainAppearanceHost.h"
#include "platform/testing/GuiApp.h"

namespace {

constexpr int kCharacters = 2000;
constexpr int kLines = 12;
constexpr int kPointSize = 48;
const char kFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Words of plain letters and digits: nothing the peer's text escapes would change.
std::string BenchText() {
    static const char* const words[] = {"quick", "brown", "fox",   "jumps",  "over",  "the",  "lazy",
                                        "dog",   "Pack",  "my",    "box",    "with",  "five", "dozen",
                                        "jugs",  "layer", "glyph", "corner", "curve", "0123", "456789"};
    std::string text;
    unsigned state = 12345;
    for (int line = 0; line < kLines; ++line) {
        const int length = kCharacters / kLines + (line < kCharacters % kLines ? 1 : 0);
        std::string row;
        while (static_cast<int>(row.size()) < length) {
            state = state * 1103515245u + 12345u;
            row += words[(state >> 16) % std::size(words)];
            row += ' ';
        }
        row.resize(static_cast<size_t>(length));
        if (line > 0)
            text += '\n';
        text += row;
    }
    return text;
}

FontSpec BenchFont() {
    FontSpec font;
    font.faceName = "DejaVu Sans";
    font.pointSize = kPointSize;
    return font;
}

std::unique_ptr<C_TextObject> MakeText(const std::string& text) {
    auto object = std::make_unique<C_TextObject>();
    const FontSpec font = BenchFont();
    POINT origin{};
    if (!object->SetTextAndFont(&origin, text.c_str(), &font, TRUE, TRUE))
        return nullptr;
    return object;
}

void BM_TextObject(benchmark::State& state) {
    bench::InitTables();
    TestGuiApp();
    static PlainAppearanceHost host;
    SetObjectAppearanceHost(&host);
    const std::string text = BenchText();
    std::unique_ptr<C_TextObject> made;
    const bench::RunTimes ours = bench::TimeRuns(state, [&] {
        made.reset();
        made = MakeText(text);
    });
    if (!made) {
        state.SkipWithError("the text object could not be made");
        return;
    }
    bench::ReportRuns(state, "", ours);
    int width = 0, height = 0;
    made->GetImageSize(&width, &height);
    state.counters["width"] = width;
    state.counters["height"] = height;

    if (!std::filesystem::exists(kFontFile) || !bench::Have("/usr/bin/convert -version")) {
        std::fprintf(stderr, "convert or %s missing: no same-run figure\n", kFontFile);
        return;
    }
    bench::ScratchFolder folder("qv_text_object_bench");
    const std::string canvas = "/usr/bin/convert -limit thread 1 -size " + std::to_string(width) + "x" +
                               std::to_string(height) + " xc:white";
    const std::string out = " -depth 8 " + bench::Quote(folder.path / "out.pgm");
    const int ascent = made->GetWorkingLayout().GetMetrics().tmAscent;
    const std::string annotate = " -font " + bench::Quote(kFontFile) + " -density 96 -pointsize " +
                                 std::to_string(kPointSize) + " -annotate +0+" + std::to_string(ascent) +
                                 " '" + text + "'";
    // The text costs the peer far less than its start-up and canvas: more
    // runs keep the difference's median steady.
    const bench::RunTimes peer = bench::PeerSeconds(canvas + annotate + out, canvas + out, 15);
    if (peer.Empty() || peer.Median() <= 0) {
        std::fprintf(stderr, "convert failed or no slower than its blank canvas: no same-run figure\n");
        return;
    }
    bench::ReportRuns(state, "magick_", peer);
    state.counters["ratio_to_magick"] = ours.Median() / peer.Median();
}

}  // namespace

BENCHMARK(BM_TextObject)->Name("TextObject2000x12_48pt")->Apply(bench::Runs<>);
