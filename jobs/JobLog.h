#pragma once
// JobLog: the timed text log of a job list. Its jobs append lines while they
// run (what was read, written or printed, when the job started and how long
// it took); the job view's "Log..." shows it in dialog 1927, which can clear
// it, save it to a text file or copy it to the clipboard. It lives in memory
// only, never in the job file.
//
// Threads: the job's worker appends while it runs; the user-interface thread
// reads and clears it only while no job runs (the view's Log button is
// disabled meanwhile), so the log takes no lock.

#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "jobs/FileNameList.h"
#include "platform/Win32Types.h"

class JobLog {
public:
    // Seconds since the epoch; the log's clock (tests give their own).
    using Clock = std::function<std::int64_t()>;
    // What the clipboard copy does first: the main frame drops the program's
    // private object clipboard (CMainFrame::ClearObjectClipboard). Process-wide.
    using ClipboardHook = std::function<void()>;

    JobLog();
    JobLog(const JobLog&) = delete;
    JobLog& operator=(const JobLog&) = delete;

    void Clear();
    // Appends a copy of the text (null counts as empty).
    void AddLine(const char* text);
    void AddLine(const std::string& text);
    void AddBlankLine();
    // Stamps the start time, appends "Log starts " with the time stamp, then a blank line.
    void Start();
    // A blank line, the end time stamped, "Total time ellapsed: " with the long elapsed time.
    void End();
    // With time: the short elapsed time up to now, ": ", then the text.
    void AddEntry(const std::string& text, BOOL withTime);
    // The string-table pattern formatted with one int or one string.
    void AddFormatted(UINT formatId, int value, BOOL withTime);
    void AddFormatted(UINT formatId, const std::string& value, BOOL withTime);
    void AddMessage(UINT stringId, BOOL withTime);
    void AddFileCount(int count, BOOL withTime);               // 2243 "%d Image files to process"
    void AddReading(const std::string& path, BOOL withTime);   // 2249 "reading %s"
    void AddWriting(const std::string& path, BOOL withTime);   // 2251 "writing %s"
    void AddPrinting(const std::string& path, BOOL withTime);  // 2534 "printing %s"
    // 2143 "End of log" with time, then End.
    void Finish();
    // 1997 "Process stopped by user request" and 2143 with time, then End.
    void FinishStopped();

    void SetTitleId(UINT id) { m_nTitleId = id; }
    UINT GetTitleId() const { return m_nTitleId; }
    // The default name offered when the log is saved ("*" at first).
    void SetFileName(const std::string& name) { m_strFileName = name; }
    const std::string& GetFileName() const { return m_strFileName; }
    std::int64_t GetStartTime() const { return m_startTime; }
    std::int64_t GetEndTime() const { return m_endTime; }

    int GetCount() const { return static_cast<int>(m_lines.size()); }
    const std::list<std::string>& GetLines() const { return m_lines; }

    // What the dialog's edit shows: each line followed by CR LF; an empty
    // log shows string 2248 "The Log is empty" (the dialog's ShowIn).
    std::string GetEditText() const;
    // The clipboard bytes: each line followed by LF, then one NUL.
    std::string GetClipboardBytes() const;
    // Puts GetClipboardBytes on the clipboard as plain text, after the
    // clipboard hook; FALSE when the clipboard cannot be had.
    BOOL CopyToClipboard() const;
    // Writes the lines, each followed by CR LF; the file is replaced whole or
    // not at all. FALSE when it cannot be created or written.
    BOOL SaveToFile(const std::string& path) const;
    // Asks for a file (the log's file name in the program folder with
    // extension "txt", the log's title, 2437, 2438) and saves there: 1
    // saved, 0 cancelled, -1 the save failed (the caller shows 2156 "Error
    // saving log to disk file.": this library shows no windows).
    int SaveAs(QWidget* owner, const FileNamePrompt& prompt) const;

    // The elapsed seconds as the end line writes them: the non-zero parts
    // "%d day(s)", "%d hour(s)", "%d minute(s)", "%d second(s)" joined by
    // ", ", or "0 second(s)".
    static std::string FormatElapsedLong(std::int64_t seconds);
    // The same as timed entries write them ("01:01:01", "1 day(s), 01", "1 day(s)00").
    static std::string FormatElapsedShort(std::int64_t seconds);
    // "at %H:%M:%S, on %A, %B %d, %Y" of the local time.
    static std::string FormatTimeStamp(std::int64_t time);

    // The log's clock (default: the system time).
    void SetClock(Clock clock);
    static void SetClipboardHook(ClipboardHook hook);

private:
    std::int64_t Now() const;

    std::list<std::string> m_lines;
    UINT m_nTitleId;
    std::string m_strFileName = "*";
    std::int64_t m_startTime = 0;
    std::int64_t m_endTime = 0;
    Clock m_clock;
};
