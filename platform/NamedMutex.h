#pragma once
// A named mutex as a running marker shared by the program's instances: a file
// of that name in the runtime folder, on which every holder keeps a shared
// flock until it closes. Creating never waits on other holders and never
// fails because one exists; the marker only tells other processes that an
// instance runs. The file stays in place (removing it would split holders).

#include <string>

class C_NamedMutex {
public:
    C_NamedMutex() = default;
    ~C_NamedMutex() { Close(); }
    C_NamedMutex(const C_NamedMutex&) = delete;
    C_NamedMutex& operator=(const C_NamedMutex&) = delete;

    // Holds the named marker (closing one held before). False when the name
    // is empty or the runtime folder or its file cannot be had.
    bool Create(const std::string& name);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Whether any holder, in this process or another, has the named marker.
    static bool IsHeld(const std::string& name);

private:
    int fd_ = -1;
};
