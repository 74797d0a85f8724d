#pragma once
// A private print server for tests: a cupsd of the test's user in a fresh
// temporary folder, listening on a socket there, with a "testfile" backend
// that keeps each job's data as <folder>/jobs/<job>.pdf. While it lives,
// CUPS_SERVER names its socket (so Qt's printer list is its queues), HOME is
// a folder of its own (no user's lpoptions) and LPDEST/PRINTER are unset; the
// destructor stops the server and puts them back. Construction throws when
// the server cannot start, so a test without one fails. The helpers throw when
// a command fails. One at a time per process.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // A queue without a driver that takes any job's data as it is.
    void AddRawQueue(const std::string& name);
    // The server's default queue.
    void SetDefault(const std::string& name);
    void Remove(const std::string& name);
    // The data files of finished jobs in job order, once there are at least
    // count of them or the time is up (then those there are).
    std::vector<std::filesystem::path> WaitForJobs(std::size_t count,
                                                   std::chrono::milliseconds timeout) const;

    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& Socket() const { return socket_; }
    std::filesystem::path JobFolder() const { return root_ / "jobs"; }

private:
    void WriteConfiguration() const;
    void Start();
    void Stop();
    // Runs lpadmin on this server with the arguments; throws unless it succeeds.
    void Admin(const std::vector<std::string>& arguments) const;
    void SetVariable(const char* name, const std::optional<std::string>& value);

    std::filesystem::path root_;
    std::filesystem::path socket_;
    pid_t server_ = -1;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};
