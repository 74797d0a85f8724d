/*
 * Builds a throwaway CUPS server around a temporary folder and tears it down again. The
 * constructor writes the configuration and a shell backend, points the process environment at the
 * new socket, then starts cupsd as a child and polls until the socket accepts a connection. Queues
 * are made by running lpadmin against that socket, and the backend drops each job into the job
 * folder, which WaitForJobs polls. The environment belongs to the whole process, so earlier values
 * are kept in saved_ and put back after the server has stopped.
 */
#include "platform/testing/PrivateCups.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace private_cups {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Full paths, because posix_spawn does not search PATH.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";

// Keeps each job's data in the folder its device URI names (testfile:<folder>);
// without arguments it describes itself, as backends do. Run as root when the
// server is root's (only the owner may run it).
constexpr const char* kBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct testfile "Unknown" "Test file"'
    exit 0
fi
folder=${DEVICE_URI#testfile:}
if [ $# -ge 6 ]; then
    cat "$6" > "$folder/$1.part" || exit 1
else
    cat > "$folder/$1.part" || exit 1
fi
mv "$folder/$1.part" "$folder/$1.pdf"
)";

// A file that cannot be opened gives an empty string. The text goes into error messages, so a
// missing log must not hide the first failure.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The stream buffers, so a full disk may show up first at the flush; the destructor would
    // swallow that error.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

// Starts the program with the arguments (no shell), its output appended to log.
pid_t Spawn(const std::vector<std::string>& arguments, const fs::path& log) {
    // The pointers borrow from arguments, which outlives the spawn call. The cast only satisfies
    // the char* signature.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With no terminal behind it, a child that asks for input gets end of file instead of hanging
    // the test.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    // File actions run in the order added: standard output must already be the log when standard
    // error is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, so the message is built from that and not from
    // errno.
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
    return pid;
}

// The child's exit status once it ended, or none when it still runs after the wait.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
    // The value returned is the raw wait status, so an exit code of 1 comes back as 256 and
    // callers need WIFEXITED and WEXITSTATUS to read it. The child is reaped once a status is
    // returned, and its pid must not be used again.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        // An interrupted call is tried again. Other errors, such as no such child, give -1, which
        // WIFEXITED does not take for a normal exit.
        if (done < 0 && errno != EINTR)
            return -1;
        // Checked after waitpid, so even a zero timeout looks at the child once.
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

// A successful connect is the sign of readiness: the socket file alone would not show that a
// server is listening behind it.
bool Accepts(const fs::path& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure was zeroed and one byte is held back, so the path stays terminated; the
    // constructor has already refused paths that would be cut.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

// libcups reads CUPS_SERVER once per thread and keeps a connection to it: once
// loaded (by Qt's print plug-in), it is told to read the variable again.
void ForgetCupsServer() {
    // RTLD_NOLOAD gives a handle only when the library is already in the process. Otherwise there
    // is no cached server to forget, and loading it here would be pointless. The handle counts as
    // a reference, hence the dlclose.
    void* library = ::dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    using SetServer = void (*)(const char*);
    if (auto set = reinterpret_cast<SetServer>(::dlsym(library, "cupsSetServer")))
        set(nullptr);
    ::dlclose(library);
}

}  // namespace private_cups

using namespace private_cups;

PrivateCups::PrivateCups() {
    std::string pattern = (fs::temp_directory_path() / "qvcupsXXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so pattern must be a writable string.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    root_ = fs::canonical(pattern);
    socket_ = root_ / "cups.sock";
    // Equality is refused too, because the terminating null needs a byte: an array of 108 holds a
    // path of at most 107 characters.
    if (socket_.string().size() >= sizeof(sockaddr_un::sun_path))
        throw std::runtime_error("the server's socket path is too long: " + socket_.string());
    for (const char* folder : {"root", "bin/backend", "cache", "state", "spool/tmp", "log", "jobs", "home"})
        fs::create_directories(root_ / folder);
    WriteConfiguration();

    // Set before the server starts, since the children inherit this environment through environ.
    SetVariable("CUPS_SERVER", socket_.string());
    SetVariable("HOME", (root_ / "home").string());
    // libcups takes these as the default destination before the server's.
    SetVariable("LPDEST", std::nullopt);
    SetVariable("PRINTER", std::nullopt);
    ForgetCupsServer();
    try {
        Start();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the same clean-up
        // is done here before the error is passed on.
        Stop();
        // Newest first, so a variable saved twice would end with its oldest value.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? ::setenv(it->first, it->second->c_str(), 1) : ::unsetenv(it->first);
        ForgetCupsServer();
        // With an error code a failed removal does not replace the exception being handled.
        std::error_code ec;
        fs::remove_all(root_, ec);
        throw;
    }
}

PrivateCups::~PrivateCups() {
    // The server goes first, while its folder still exists, so that it does not write into a tree
    // being deleted.
    Stop();
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        it->second ? ::setenv(it->first, it->second->c_str(), 1) : ::unsetenv(it->first);
    ForgetCupsServer();
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// The old value is copied before setenv can invalidate the pointer from getenv. The name is kept
// as a bare pointer, so it must outlive this object; callers pass literals.
void PrivateCups::SetVariable(const char* name, const std::optional<std::string>& value) {
    const char* old = ::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

void PrivateCups::WriteConfiguration() const {
    // The system's helper programs, and our backend in place of the system's.
    const fs::path bin = root_ / "bin";
    for (const char* folder : {"filter", "daemon", "cgi-bin", "notifier", "driver", "monitor"}) {
        const fs::path system = fs::path("/usr/lib/cups") / folder;
        // The backend folder is absent from this list, so the server sees no device types but
        // ours.
        if (fs::is_directory(system))
            fs::create_directory_symlink(system, bin / folder);
    }
    const fs::path backend = bin / "backend" / "testfile";
    WriteFile(backend, kBackend);
    // A file written by a stream has no execute bit; replacing the mode adds it and drops all
    // rights of group and others.
    fs::permissions(backend, fs::perms::owner_all, fs::perm_options::replace);

    std::ostringstream server;
    server << "Listen " << socket_.string() << "\n"
           << "Browsing No\n"
           << "WebInterface No\n"
           << "LogLevel warn\n"
           << "DefaultAuthType None\n"
           << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // The policy has no Require line, so lpadmin can change queues without being asked for a
    // password.
    WriteFile(root_ / "cupsd.conf", server.str());

    std::ostringstream files;
    files << "ServerRoot " << (root_ / "root").string() << "\n"
          << "ServerBin " << bin.string() << "\n"
          << "DataDir /usr/share/cups\n"
          << "CacheDir " << (root_ / "cache").string() << "\n"
          << "StateDir " << (root_ / "state").string() << "\n"
          << "RequestRoot " << (root_ / "spool").string() << "\n"
          << "TempDir " << (root_ / "spool/tmp").string() << "\n"
          << "AccessLog " << (root_ / "log/access_log").string() << "\n"
          << "ErrorLog " << (root_ / "log/error_log").string() << "\n"
          << "PageLog " << (root_ / "log/page_log").string() << "\n";
    // The server refuses root as its user; root's server keeps its own default
    // user and runs our owner-only backend as root.
    if (::geteuid() != 0) {
        const passwd* user = ::getpwuid(::geteuid());
        const group* primary = ::getgrgid(::getegid());
        if (user == nullptr || primary == nullptr)
            throw std::runtime_error("cannot name the test's user or group");
        files << "User " << user->pw_name << "\nGroup " << primary->gr_name << "\n";
    }
    WriteFile(root_ / "cups-files.conf", files.str());
}

void PrivateCups::Start() {
    if (::access(kCupsd, X_OK) != 0)
        throw std::runtime_error(std::string(kCupsd) + " is missing (package cups-daemon)");
    // The -f option keeps cupsd in the foreground, so this pid is the server itself and can be
    // signalled and waited for.
    server_ = Spawn(
        {kCupsd, "-f", "-c", (root_ / "cupsd.conf").string(), "-s", (root_ / "cups-files.conf").string()},
        root_ / "log/cupsd.out");
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!Accepts(socket_)) {
        // This wait is also the pause between two connection attempts, and it notices a server
        // that died at once instead of using up the 20 seconds.
        if (const std::optional<int> status = WaitFor(server_, 50ms)) {
            // The child has been reaped. Clearing the pid keeps Stop from signalling a number the
            // system may have given to another process.
            server_ = -1;
            throw std::runtime_error("cupsd ended at start (status " + std::to_string(*status) + "): " +
                                     ReadAll(root_ / "log/cupsd.out") + ReadAll(root_ / "log/error_log"));
        }
        if (std::chrono::steady_clock::now() >= end)
            throw std::runtime_error("cupsd did not listen on " + socket_.string() + ": " +
                                     ReadAll(root_ / "log/error_log"));
    }
}

void PrivateCups::Stop() {
    // Covers a server that never started or has already ended. The test matters: kill with -1
    // would signal every process the user may signal.
    if (server_ <= 0)
        return;
    ::kill(server_, SIGTERM);
    if (!WaitFor(server_, 10s)) {
        ::kill(server_, SIGKILL);
        // Waits again after the kill so that no zombie is left.
        WaitFor(server_, 10s);
    }
    server_ = -1;
}

void PrivateCups::Admin(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{kLpadmin, "-h", socket_.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const fs::path log = root_ / "log/lpadmin.out";
    // The log grows with each lpadmin run. Remembering its size lets the error quote this run
    // alone: with 200 bytes before, the text starts at offset 200.
    const auto before = fs::exists(log) ? fs::file_size(log) : 0;
    const pid_t pid = Spawn(command, log);
    const std::optional<int> status = WaitFor(pid, 30s);
    if (!status) {
        ::kill(pid, SIGKILL);
        WaitFor(pid, 10s);
    }
    // A timeout, death by a signal and a non-zero exit code all count as failure.
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        std::string text = ReadAll(log);
        throw std::runtime_error("lpadmin failed: " +
                                 text.substr(std::min<std::size_t>(before, text.size())));
    }
}

void PrivateCups::AddRawQueue(const std::string& name) {
    // The place of -E matters to lpadmin: after -p it enables the queue and lets it accept jobs,
    // before it the option asks for encryption.
    Admin({"-p", name, "-E", "-v", "testfile:" + JobFolder().string(), "-m", "raw"});
}

void PrivateCups::SetDefault(const std::string& name) {
    Admin({"-d", name});
}

void PrivateCups::Remove(const std::string& name) {
    Admin({"-x", name});
}

std::vector<fs::path> PrivateCups::WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::vector<std::pair<long, fs::path>> jobs;
        for (const fs::directory_entry& entry : fs::directory_iterator(JobFolder())) {
            // Skips the .part files of jobs still being written; the backend renames a file to
            // .pdf once it is whole.
            if (entry.path().extension() != ".pdf")
                continue;
            char* rest = nullptr;
            const std::string stem = entry.path().stem().string();
            const long job = std::strtol(stem.c_str(), &rest, 10);
            // The whole stem must be a number. Sorting by that number puts 9.pdf before 10.pdf,
            // which sorting by name would not.
            if (rest != nullptr && *rest == '\0')
                jobs.emplace_back(job, entry.path());
        }
        // The folder is scanned before the clock is looked at, so a zero timeout still returns
        // what is there. The result can hold more or fewer files than count.
        if (jobs.size() >= count || std::chrono::steady_clock::now() >= end) {
            std::sort(jobs.begin(), jobs.end());
            std::vector<fs::path> files;
            for (auto& job : jobs)
                files.push_back(std::move(job.second));
            return files;
        }
        std::this_thread::sleep_for(50ms);
    }
}
