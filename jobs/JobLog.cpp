// JobLog: the lines, the elapsed-time forms, the clipboard copy and the text file.
#include "jobs/JobLog.h"

#include <locale.h>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <chrono>
#include <clocale>
#include <ctime>
#include <memory>
#include <utility>

#include "common/Paths.h"
#include "platform/AtomicFile.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"
#include "resources/ids/ListCommandIds.h"

namespace job_log {

constexpr const char* kLineEnd = "\r\n";

// The slot is built on first use and shared by all logs, so a hook can be set before any JobLog
// exists. Returning a reference lets SetClipboardHook assign to the same object that
// CopyToClipboard reads.
JobLog::ClipboardHook& ClipboardHookSlot() {
    static JobLog::ClipboardHook hook;
    return hook;
}

// The first "%d" of the pattern replaced by the number; a pattern is never
// handed to printf, so a stray marker cannot read a missing argument.
std::string FillNumber(std::string pattern, long long value) {
    // A pattern without the marker comes back unchanged, and the number is then simply left out.
    const std::size_t at = pattern.find("%d");
    if (at != std::string::npos)
        pattern.replace(at, 2, std::to_string(value));
    return pattern;
}

// "%02d" of the value.
std::string TwoDigits(long long value) {
    // 7 becomes "07", while 12 and 123 stay as they are. A negative value is not padded, because
    // the zero would land in front of its minus sign.
    std::string text = std::to_string(value);
    if (value >= 0 && text.size() < 2)
        text.insert(0, 1, '0');
    return text;
}

struct ElapsedParts {
    long long days, hours, minutes, seconds;
};

// Each part is the whole count of its unit less what the next larger unit already covers. 90061
// seconds give 1 day, 25 - 24 = 1 hour, 1501 - 1500 = 1 minute and 90061 - 90060 = 1 second.
ElapsedParts SplitElapsed(std::int64_t d) {
    return {d / 86400, d / 3600 - 24 * (d / 86400), d / 60 - 60 * (d / 3600), d - 60 * (d / 60)};
}

// The C locale's names whatever locale the application set, so a saved log
// reads the same everywhere.
locale_t CLocale() {
    // Created once and kept for the life of the process. newlocale can fail and leave null here,
    // which FormatTimeStamp checks before using it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace job_log

using namespace job_log;

JobLog::JobLog() : m_nTitleId(IDS_LOG_TITLE) {}

void JobLog::Clear() {
    m_lines.clear();
}

void JobLog::AddLine(const char* text) {
    m_lines.emplace_back(text ? text : "");
}

void JobLog::AddLine(const std::string& text) {
    m_lines.push_back(text);
}

void JobLog::AddBlankLine() {
    m_lines.emplace_back();
}

// Timed entries and End measure from m_startTime, which is 0 until this runs, so Start has to come
// before them. Lines already in the log are kept; only Clear removes them.
void JobLog::Start() {
    m_startTime = Now();
    AddLine(LoadStr(IDS_LOG_STARTS) + FormatTimeStamp(m_startTime));
    AddBlankLine();
}

void JobLog::End() {
    AddBlankLine();
    // The end time is stored and the total is computed from the stored value, so the written total
    // agrees with GetEndTime minus GetStartTime.
    m_endTime = Now();
    AddLine(LoadStr(IDS_LOG_TOTAL_TIME) + FormatElapsedLong(m_endTime - m_startTime));
}

void JobLog::AddEntry(const std::string& text, BOOL withTime) {
    if (!withTime) {
        AddLine(text);
        return;
    }
    // An entry added 3661 seconds after Start begins with "01:01:01: ".
    AddLine(FormatElapsedShort(Now() - m_startTime) + ": " + text);
}

void JobLog::AddFormatted(UINT formatId, int value, BOOL withTime) {
    AddEntry(FillNumber(LoadStr(formatId), value), withTime);
}

// The string overload fills its pattern through LoadStrFilled, the int overload through
// FillNumber, so the type of the value must suit the marker in the string-table entry.
void JobLog::AddFormatted(UINT formatId, const std::string& value, BOOL withTime) {
    AddEntry(LoadStrFilled(formatId, {value}), withTime);
}

void JobLog::AddMessage(UINT stringId, BOOL withTime) {
    AddEntry(LoadStr(stringId), withTime);
}

void JobLog::AddFileCount(int count, BOOL withTime) {
    AddFormatted(IDS_LOG_FILE_COUNT, count, withTime);
}

void JobLog::AddReading(const std::string& path, BOOL withTime) {
    AddFormatted(IDS_LOG_READING, path, withTime);
}

void JobLog::AddWriting(const std::string& path, BOOL withTime) {
    AddFormatted(IDS_LOG_WRITING, path, withTime);
}

void JobLog::AddPrinting(const std::string& path, BOOL withTime) {
    AddFormatted(IDS_LOG_PRINTING, path, withTime);
}

// The closing message goes in before End, because End appends the blank line and the total time
// that finish the log.
void JobLog::Finish() {
    AddMessage(IDS_LOG_END, TRUE);
    End();
}

void JobLog::FinishStopped() {
    AddMessage(IDS_LOG_STOPPED, TRUE);
    AddMessage(IDS_LOG_END, TRUE);
    End();
}

std::string JobLog::GetEditText() const {
    // The placeholder is returned but never stored in m_lines, so copying or saving an empty log
    // does not include it.
    if (m_lines.empty())
        return LoadStr(IDS_LOG_EMPTY);
    std::string text;
    for (const std::string& line : m_lines)
        text += line + kLineEnd;
    return text;
}

// The lines "a" and "b" give five bytes: a, LF, b, LF, NUL. An empty log still gives the single
// NUL.
std::string JobLog::GetClipboardBytes() const {
    std::string bytes;
    for (const std::string& line : m_lines) {
        bytes += line;
        bytes += '\n';
    }
    bytes += '\0';
    return bytes;
}

BOOL JobLog::CopyToClipboard() const {
    // Without a GUI application (a tool or test) there is no clipboard.
    QClipboard* clipboard =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return FALSE;
    clipboard->clear();
    // The hook is optional. It runs between the clearing and the placing of the new text, so it
    // has finished before the log is on the clipboard.
    if (const ClipboardHook& hook = ClipboardHookSlot())
        hook();
    const std::string bytes = GetClipboardBytes();
    auto data = std::make_unique<QMimeData>();
    // The length is passed explicitly so that the closing NUL counted in bytes.size() is part of
    // the data.
    data->setData(QStringLiteral("text/plain"),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The clipboard takes ownership of the mime data, hence the release; keeping it in the
    // unique_ptr would delete it twice.
    clipboard->setMimeData(data.release());
    return TRUE;
}

BOOL JobLog::SaveToFile(const std::string& path) const {
    // Written beside the target and renamed over it: a failed save keeps the old file.
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    try {
        std::string text;
        for (const std::string& line : m_lines)
            text += line + kLineEnd;
        file.Write(text.data(), static_cast<UINT>(text.size()));
        // Close stays inside the try block, so an exception while finishing the file also leads to
        // Abort and FALSE instead of a reported success.
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

// A missing prompt counts as a cancel and answers 0, so -1 is left to mean that a file was chosen
// and SaveToFile failed.
int JobLog::SaveAs(QWidget* owner, const FileNamePrompt& prompt) const {
    if (!prompt)
        return 0;
    std::string program;
    GetProgramFolder(program);
    // A copy is changed, so the log's own file name stays as set. The folder and extension only
    // shape the suggestion; the path that the prompt returns is used as it is.
    std::string start = m_strFileName;
    ChangeFileFolder(start, program);
    ChangeFileExtension(start, LoadStr(IDS_TEXT_FILE_EXT).c_str());
    std::string chosen;
    if (!prompt(start, m_nTitleId, IDS_TEXT_FILE_EXT, IDS_TEXT_FILE_FILTER, owner, chosen))
        return 0;
    return SaveToFile(chosen) ? 1 : -1;
}

// Zero parts are skipped wherever they stand: 3605 seconds give "1 hour(s), 5 second(s)".
std::string JobLog::FormatElapsedLong(std::int64_t seconds) {
    const ElapsedParts p = SplitElapsed(seconds);
    const std::pair<long long, const char*> parts[] = {{p.days, "%d day(s)"},
                                                       {p.hours, "%d hour(s)"},
                                                       {p.minutes, "%d minute(s)"},
                                                       {p.seconds, "%d second(s)"}};
    std::string text;
    for (const auto& [value, pattern] : parts) {
        if (value == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += FillNumber(pattern, value);
    }
    // The text is still empty only when all four parts were zero, and a job shorter than a second
    // must still show a total.
    return text.empty() ? FillNumber("%d second(s)", 0) : text;
}

std::string JobLog::FormatElapsedShort(std::int64_t seconds) {
    const ElapsedParts p = SplitElapsed(seconds);
    std::string text;
    if (p.days != 0) {
        text = FillNumber("%d day(s)", p.days);
        // Exactly whole days: the seconds follow at once ("1 day(s)00").
        if (p.hours == 0 && p.minutes == 0 && p.seconds == 0)
            return text + TwoDigits(p.seconds);
        text += ", ";
    }
    if (p.hours != 0)
        text += TwoDigits(p.hours) + ":";
    if (p.minutes != 0)
        text += TwoDigits(p.minutes) + ":";
    // The seconds are written even when they are zero, so an entry made in the first second starts
    // with "00" and one after 120 seconds with "02:00".
    return text + TwoDigits(p.seconds);
}

std::string JobLog::FormatTimeStamp(std::int64_t time) {
    const std::time_t when = static_cast<std::time_t>(time);
    std::tm local{};
    // A time that cannot be converted gives an empty string, and Start then writes its label
    // alone.
    if (!localtime_r(&when, &local))
        return {};
    char text[256] = {};
    const locale_t c = CLocale();
    // Without the C locale the plain strftime is used, whose day and month names follow the
    // current locale. Both calls return the length without the NUL, or 0 when the text does not
    // fit, so the string is built from that length.
    const std::size_t length = c ? strftime_l(text, sizeof text, "at %H:%M:%S, on %A, %B %d, %Y", &local, c)
                                 : std::strftime(text, sizeof text, "at %H:%M:%S, on %A, %B %d, %Y", &local);
    return std::string(text, length);
}

void JobLog::SetClock(Clock clock) {
    m_clock = std::move(clock);
}

void JobLog::SetClipboardHook(ClipboardHook hook) {
    ClipboardHookSlot() = std::move(hook);
}

// An injected clock has to count whole seconds as the system branch does, since the differences
// between two calls are formatted as seconds.
std::int64_t JobLog::Now() const {
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
