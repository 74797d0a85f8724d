#pragma once
// Result codes of this library's file readers and writers (brush sets,
// gradient files, pattern and texture libraries, brush pictures), which the
// object stream and clip-art files above it answer too. Each is the
// format result code of the same meaning, so callers handle both alike and
// show a code by its string id; the formats, which code the brush pictures
// for this library, hold the two sets together.

constexpr int kPaintFileOk = 42100;
constexpr int kPaintFileNotRecognized = 42101;  // not a file of the kind asked for
constexpr int kPaintFileNoMemory = 42102;       // also: no brush picture codec installed
constexpr int kPaintFileReadError = 42103;      // short read or a record not accepted
constexpr int kPaintFileWriteError = 42104;     // failed write
constexpr int kPaintFileDamaged = 42105;        // damaged content
constexpr int kPaintFileOpenError = 42106;      // the file could not be opened
constexpr int kPaintFileCreateError = 42107;    // the file could not be created
constexpr int kPaintFileBadVersion = 42112;     // file version not supported, or an empty tag
