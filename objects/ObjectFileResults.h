#pragma once
// Result codes of the object stream and the clip-art files. Each is the
// format result code of the same meaning (and the string id of its text), so
// the callers in the formats and the document show both alike.

constexpr int kObjectFileOk = 42100;             // "No errors"
constexpr int kObjectFileNotRecognized = 42101;  // not a clip-art file
constexpr int kObjectFileNoMemory = 42102;       // also: an object that cannot be stored or rendered
constexpr int kObjectFileReadError = 42103;      // short read or a record not accepted
constexpr int kObjectFileWriteError = 42104;     // failed write
constexpr int kObjectFileDamaged = 42105;        // damaged content
constexpr int kObjectFileOpenError = 42106;      // the file could not be opened
constexpr int kObjectFileCreateError = 42107;    // the file could not be created
constexpr int kObjectFileBadVersion = 42112;     // file version not supported
