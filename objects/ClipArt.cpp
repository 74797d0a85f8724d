// Clip-art files: a tag, a file version and one object record.
#include <cstdint>
#include <cstring>

#include "objects/ObjectStreamIo.h"
#include "objects/VectorObject.h"
#include "paint/FileResults.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"

namespace {

constexpr char kClipArtTag[8] = {'K', 'Z', 'R', 'O', 'B', 'J', 'F', '\0'};
// The version this program writes.
constexpr std::int32_t kClipArtVersion = 4;

// The object version of a clip-art file version; 0 for a version not known.
int ObjectVersionOfClipArt(std::uint32_t version) {
    switch (version) {
        case 1:
        case 2:
            return 4;
        case 3:
            return 5;
        case 4:
            return 7;
        default:
            return 0;
    }
}

}  // namespace

C_VectorObject* C_VectorObject::LoadClipArt(const std::filesystem::path& path, int* result) {
    C_VectorObject* object = nullptr;
    int code = kPaintFileOk;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        code = kPaintFileOpenError;
    } else {
        try {
            char tag[sizeof kClipArtTag];
            BYTE versionBytes[4];
            if (!object_stream::GetBytes(file, tag, sizeof tag) ||
                std::memcmp(tag, kClipArtTag, sizeof tag) != 0) {
                code = kPaintFileNotRecognized;
            } else if (!object_stream::GetBytes(file, versionBytes, 4)) {
                code = kPaintFileReadError;
            } else if (const int version = ObjectVersionOfClipArt(LoadLE<std::uint32_t>(versionBytes));
                       version == 0) {
                code = kPaintFileBadVersion;
            } else {
                SetFileVersion(version);
                object = ReadObject(&file, &code);
            }
        } catch (const CException&) {
            code = kPaintFileReadError;
        }
        file.Abort();
    }
    if (result)
        *result = code;
    return object;
}

int C_VectorObject::SaveClipArt(const std::filesystem::path& path) {
    // Written beside the target and put in its place only when complete, so
    // a failed save leaves the old file as it was.
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary))
        return kPaintFileCreateError;
    int code = kPaintFileOk;
    try {
        file.Write(kClipArtTag, sizeof kClipArtTag);
        object_stream::PutI32(file, kClipArtVersion);
        code = Write(&file);
        if (code == kPaintFileOk)
            file.Close();
    } catch (const CException&) {
        code = kPaintFileWriteError;
    }
    if (code != kPaintFileOk)
        file.Abort();
    return code;
}
