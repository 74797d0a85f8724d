#pragma once
// The log lines and progress file lines of one gallery row. Rows are made
// several at once on lanes of the thread pool; each lane's steps collect
// their lines here, and the job's worker replays them in list order.

#include <string>
#include <vector>

#include "platform/Win32Types.h"

class C_FileJobList;

class GalleryRowLog {
public:
    enum Kind { kReading, kWriting, kMessage };

    void Add(Kind kind, const std::string& path, UINT id = 0) { m_lines.push_back({kind, path, id}); }
    bool IsEmpty() const { return m_lines.empty(); }
    // Onto the list's log and progress file line, in the order added.
    void Replay(C_FileJobList& list) const;

private:
    struct Line {
        Kind kind;
        std::string path;
        UINT id;
    };
    std::vector<Line> m_lines;
};

// The row log of the calling thread's gallery steps; null: they log to the
// list and its progress window at once.
GalleryRowLog*& CurrentGalleryRowLog();

// A step's line: into the calling thread's row log, else shown and logged.
void GalleryLog(C_FileJobList& list, GalleryRowLog::Kind kind, const std::string& path, UINT id = 0);
