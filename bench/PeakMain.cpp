// qv_peak <program> [arguments]: runs the program as its own child and prints
// one line: wall seconds, peak resident kilobytes, minor page faults, exit
// status (the program's own output goes to /dev/null). A child's ru_maxrss starts at the resident size of the
// process that forked it (the parent's pages are its own until exec), so a bench holding hundreds of
// megabytes of pictures cannot measure its children itself; this launcher is a few hundred kilobytes, below
// any program it runs.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qv_peak <program> [arguments]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        // The report line is the only thing on our standard output.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            ::dup2(null, STDOUT_FILENO);
        ::execv(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    rusage usage = {};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %ld %ld %d\n", seconds, usage.ru_maxrss, usage.ru_minflt,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}
