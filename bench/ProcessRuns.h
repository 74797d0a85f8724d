#pragma once
// Programs timed and measured as whole processes beside a bench: each run
// through qv_peak, which reports its child's wall time, peak resident size and
// minor page faults (a child of the bench itself would start from the bench's
// own resident size).

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"

namespace bench {

// A program built beside the running bench.
inline std::string BenchProgram(const char* name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// A bench program run on an in and an out folder, on one thread or (with
// QV_THREADS unset) on every core: the seconds it prints, negative when it fails.
inline double RunFolderProgram(const char* name, bool oneThread, const std::filesystem::path& in,
                               const std::filesystem::path& out) {
    std::string command = oneThread ? "QV_THREADS=1 " : "env -u QV_THREADS ";
    command += Quote(BenchProgram(name));
    command += ' ';
    command += Quote(in);
    command += ' ';
    command += Quote(out);
    std::FILE* report = ::popen(command.c_str(), "r");
    if (report == nullptr)
        return -1;
    double seconds = -1;
    if (std::fscanf(report, "%lf", &seconds) != 1)
        seconds = -1;
    return ::pclose(report) == 0 ? seconds : -1;
}

struct ProcessRun {
    bool ran = false;  // qv_peak reported
    int status = -1;   // the program's exit status
    double seconds = 0;
    long peakKb = 0;
    long minorFaults = 0;
};

// The program (a path) with its arguments, run once through qv_peak.
inline ProcessRun RunProcess(const std::vector<std::string>& args) {
    std::string command = Quote(BenchProgram("qv_peak"));
    for (const std::string& arg : args) {
        command += ' ';
        command += Quote(arg);
    }
    ProcessRun run;
    std::FILE* report = ::popen(command.c_str(), "r");
    if (report == nullptr)
        return run;
    run.ran =
        std::fscanf(report, "%lf %ld %ld %d", &run.seconds, &run.peakKb, &run.minorFaults, &run.status) == 4;
    run.ran = ::pclose(report) == 0 && run.ran;
    return run;
}

// Runs of one program: their times (for ReportRuns), peaks and faults.
struct ProcessRuns {
    RunTimes seconds;
    RunTimes peakKb;
    RunTimes minorFaults;
    bool failed = false;

    void Add(const ProcessRun& run) {
        failed |= !run.ran || run.status != 0;
        seconds.Add(run.seconds);
        peakKb.Add(static_cast<double>(run.peakKb));
        minorFaults.Add(static_cast<double>(run.minorFaults));
    }
};

}  // namespace bench
