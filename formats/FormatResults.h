#pragma once
// Result codes of the format objects and of file handling. Each code is also
// the string-table id of its message, so callers show LoadStr(code).

constexpr int FMT_OK = 42100;              // "No errors"
constexpr int FMT_NOT_RECOGNIZED = 42101;  // not this format (probing goes on)
constexpr int FMT_NO_MEMORY = 42102;       // also what unimplemented entries answer
constexpr int FMT_READ_ERROR = 42103;      // short read
constexpr int FMT_WRITE_ERROR = 42104;     // failed write
constexpr int FMT_UNSUPPORTED = 42105;     // damaged, or a sub-format we do not handle
constexpr int FMT_OPEN_ERROR = 42106;      // the file could not be opened
constexpr int FMT_CREATE_ERROR = 42107;    // the file could not be created
constexpr int FMT_MORE_FRAMES = 42108;     // success, and further frames follow
constexpr int FMT_SEEK_ERROR = 42109;      // seek or position query failed
constexpr int FMT_TRUNCATED = 42110;       // the data ended before the image was defined
constexpr int FMT_FRAMES_MISSING = 42111;  // not every frame could be read
constexpr int FMT_BAD_VERSION = 42112;     // file version not supported
constexpr int FMT_FOLDER_ERROR = 42113;    // a folder could not be created
constexpr int FMT_FILE_NOT_FOUND = 42114;
constexpr int FMT_PATH_NOT_FOUND = 42115;
constexpr int FMT_ACCESS_DENIED = 42116;
constexpr int FMT_SHARING_VIOLATION = 42117;
constexpr int FMT_NO_EDITOR = 42118;  // no editor associated with the file type
// Not a message: the user declined a save's question, so nothing was
// written. Callers treat it as a failure that needs no message.
constexpr int FMT_DECLINED = -1;

// Inside a format every failure travels as one of these until the entry
// point turns it into its result.
struct C_FormatError {
    int code;
};

[[noreturn]] inline void RaiseFormatError(int code) {
    throw C_FormatError{code};
}
