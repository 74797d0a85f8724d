#pragma once
// Copying, moving and linking files and folders into a folder: the browser's
// drops and the catalogs use it. A name that exists in the destination is
// never overwritten unasked: the user interface answers through
// C_FileOperationUi (without one such names are skipped). A long run reports
// its progress there and may be stopped. A replaced or copied file is written
// under a temporary name and renamed into place, so no half-written file is
// left. Runs on the calling thread; the ui is called on it.

#include <chrono>
#include <string>
#include <vector>

class C_FileOperationUi {
public:
    enum Answer { Replace, Skip, Stop };
    virtual ~C_FileOperationUi() = default;
    // target exists already; source would take its place.
    virtual Answer AskExisting(const std::string& source, const std::string& target) = 0;
    // done of total names handled, on runs longer than the progress delay;
    // false stops the run after the current name.
    virtual bool Progress(int done, int total) = 0;
    // The run has ended (progress shown or not).
    virtual void Finished() {}
};

enum class FileOperationKind { Copy, Move, Link };

struct FileOperationResult {
    int done = 0;                     // names copied, moved or linked
    int skipped = 0;                  // existing names left as they were
    bool stopped = false;             // the user stopped the run
    std::vector<std::string> failed;  // sources that could not be handled
};

class C_FileOperation {
public:
    // Progress is first reported once a run has taken this long.
    static constexpr std::chrono::milliseconds kProgressDelay{500};

    explicit C_FileOperation(C_FileOperationUi* ui = nullptr) : m_ui(ui) {}

    // Copies, moves or links (CreateShortcut) each path into the folder under
    // its own name. A folder is copied with its contents; a folder is never
    // put into itself or below itself. Moving or copying a name onto itself
    // does nothing.
    FileOperationResult Run(FileOperationKind kind, const std::vector<std::string>& paths,
                            const std::string& folder);

private:
    enum class Outcome { Done, Skipped, Failed };
    // One source to one target (folders with their contents).
    Outcome Copy(const std::string& source, const std::string& target);
    Outcome Move(const std::string& source, const std::string& target);
    // Past the progress delay, reports done of total (also inside a large
    // folder); false once the run is to stop.
    bool KeepGoing();
    // Asks about an existing target; Skip without a ui, Stop remembered.
    C_FileOperationUi::Answer Ask(const std::string& source, const std::string& target);

    C_FileOperationUi* m_ui;  // observed
    bool m_stopped = false;
    std::chrono::steady_clock::time_point m_start;
    int m_done = 0;  // top-level names handled so far
    int m_total = 0;
};
