#pragma once
// Peers that run as commands beside a bench in the same run: the median of
// their wall times, each less the wall time of the plain copy of the file run
// right after it, and the picture written once for them (a binary PPM for
// ImageMagick, a .v file for vips).
// PeerBench.h builds a bench's peer side on these.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "image/Image.h"

namespace bench {

// Wall seconds of a shell command; negative when it fails.
inline double TimeCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = SecondsSince(start);
    return status == 0 ? seconds : -1.0;
}

// Whether the command runs (its output dropped).
inline bool Have(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// A peer's seconds: after one untimed run of each (warming the program and
// the page cache), `runs` (at least kRuns) pairs of its command and its plain
// copy (the same start-up, load and save without the operation), each pair's
// difference one run; empty when either fails. Its median is the peer's time.
inline RunTimes PeerSeconds(const std::string& command, const std::string& copy, int runs = kRuns) {
    RunTimes times;
    if (TimeCommand(command) < 0 || TimeCommand(copy) < 0)
        return times;
    for (int i = 0; i < std::max(runs, kRuns); ++i) {
        const double seconds = TimeCommand(command);
        const double copySeconds = TimeCommand(copy);
        if (seconds < 0 || copySeconds < 0)
            return RunTimes();
        times.Add(seconds - copySeconds);
    }
    return times;
}

// vips's seconds for the operation (its name, then its arguments after the
// input and output files) from folder/in.v to folder/out.v, with one thread
// (VIPS_CONCURRENCY=1) or its default threads; empty when vips is missing
// or fails.
inline RunTimes VipsSeconds(const std::filesystem::path& folder, const std::string& operation, bool threaded,
                            int runs = kRuns) {
    if (operation.empty() || !Have("vips --version"))
        return RunTimes();
    const std::string env = threaded ? "" : "VIPS_CONCURRENCY=1 ";
    const std::string in = Quote(folder / "in.v");
    const std::string out = Quote(folder / "out.v");
    const std::size_t space = operation.find(' ');
    const std::string arguments = space == std::string::npos ? "" : operation.substr(space);
    return PeerSeconds(env + "vips " + operation.substr(0, space) + " " + in + " " + out + arguments,
                       env + "vips copy " + in + " " + out, runs);
}

// ImageMagick's seconds for the operation (its arguments between the input
// and output files) from folder/in.ppm to folder/out.ppm, with one thread
// (-limit thread 1) or its default threads; empty when convert is missing
// or fails.
inline RunTimes MagickSeconds(const std::filesystem::path& folder, const std::string& operation,
                              bool threaded, int runs = kRuns) {
    if (operation.empty() || !Have("/usr/bin/convert -version"))
        return RunTimes();
    const std::string convert = threaded ? "/usr/bin/convert" : "/usr/bin/convert -limit thread 1";
    const std::string in = Quote(folder / "in.ppm");
    const std::string out = Quote(folder / "out.ppm");
    return PeerSeconds(convert + " " + in + " " + operation + " " + out, convert + " " + in + " " + out,
                       runs);
}

// A two-band float image of width x height (a source x and y for every
// pixel, for vips mapim) written as folder/index.v, row y given by
// fill(y, row) into width x 2 floats; its quoted path, or empty when vips is
// missing or fails.
template <typename Fill>
std::string WriteVipsIndex(const std::filesystem::path& folder, int width, int height, Fill fill) {
    if (!Have("vips --version"))
        return std::string();
    const std::filesystem::path raw = folder / "index.raw";
    const std::filesystem::path v = folder / "index.v";
    {
        std::ofstream out(raw, std::ios::binary);
        std::vector<float> row(static_cast<std::size_t>(width) * 2);
        for (int y = 0; y < height; ++y) {
            fill(y, row.data());
            out.write(reinterpret_cast<const char*>(row.data()),
                      static_cast<std::streamsize>(row.size() * sizeof(float)));
        }
    }
    const std::string load = "vips rawload " + Quote(raw) + " " + Quote(v) + " " + std::to_string(width) +
                             " " + std::to_string(height) + " 2 --format float";
    const bool made = std::system(load.c_str()) == 0;
    std::filesystem::remove(raw);
    return made ? Quote(v) : std::string();
}

// The 24-bit picture as folder/in.ppm (red, green, blue, top row first) and,
// when vips is there, as folder/in.v; false when the PPM cannot be written.
inline bool WritePeerInputs(const C_Image& picture, const std::filesystem::path& folder) {
    int width = 0, height = 0;
    picture.GetSize(width, height);
    const std::filesystem::path ppm = folder / "in.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        std::string row(static_cast<std::size_t>(width) * 3, '\0');
        for (int y = 0; y < height; ++y) {
            const BYTE* p = picture.GetPixelAddress(0, y);
            for (int x = 0; x < width; ++x) {
                row[x * 3] = static_cast<char>(p[x * 3 + 2]);
                row[x * 3 + 1] = static_cast<char>(p[x * 3 + 1]);
                row[x * 3 + 2] = static_cast<char>(p[x * 3]);
            }
            out.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
        if (!out)
            return false;
    }
    if (Have("vips --version"))
        std::system(("vips copy " + Quote(ppm) + " " + Quote(folder / "in.v")).c_str());
    return true;
}

}  // namespace bench
