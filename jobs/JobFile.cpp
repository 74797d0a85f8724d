// The job file: header, list and the job's settings block.
#include "jobs/JobFile.h"

#include <cstring>
#include <new>

#include "jobs/FileNameList.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/JobIds.h"

namespace job_file {

void PutJobDword(CFile& file, DWORD value) {
    BYTE bytes[4];
    StoreLE<DWORD>(bytes, value);
    file.Write(bytes, 4);
}

bool GetJobDword(CFile& file, DWORD& value) {
    BYTE bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    value = LoadLE<DWORD>(bytes);
    return true;
}

// A job without a settings block of its own reads and writes none.
BOOL RunSettingsIo(const JobSettingsIo& io, CFile& file) {
    return io ? io(file) : TRUE;
}

}  // namespace job_file

using namespace job_file;

UINT WriteJobFile(const std::string& path, int jobType, const FileNameList& list,
                  const JobSettingsIo& writeSettings) {
    // Written beside the target and renamed over it only when complete, so a
    // failed save keeps the old file (a half-written job file would be lost
    // work the next time it is opened).
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone))
        return IDS_ERROR_CREATING;
    UINT code = IDS_ERROR_WRITING;
    try {
        PutJobDword(file, kJobFileMagic);
        file.Write(kJobFileTag, kJobFileTagSize);
        PutJobDword(file, kJobFileVersion);
        PutJobDword(file, static_cast<DWORD>(jobType));
        if (list.Write(file) && RunSettingsIo(writeSettings, file)) {
            file.Close();
            code = IDS_JOB_FILE_OK;
        }
    } catch (const CFileException&) {
        // The commit itself may have failed: then nothing was saved.
        code = IDS_ERROR_WRITING;
    } catch (const std::bad_alloc&) {
        code = IDS_ERROR_WRITING;
    }
    if (code != IDS_JOB_FILE_OK)
        file.Abort();
    return code;
}

JobFileReadResult ReadJobFile(const std::string& path, int expectedType, FileNameList& list,
                              const JobSettingsIo& readSettings) {
    JobFileReadResult result;
    result.code = IDS_ERROR_OPENING;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return result;
    result.code = IDS_FILE_DAMAGED;
    try {
        DWORD magic = 0;
        if (!GetJobDword(file, magic)) {
            // Too short to hold anything: an empty job of the expected type.
            list.RemoveAll();
            result.code = IDS_JOB_FILE_OK;
            result.emptyFile = TRUE;
            file.Abort();
            return result;
        }
        char tag[kJobFileTagSize + 1] = {};
        DWORD version = 0;
        if (magic != kJobFileMagic || file.Read(tag, kJobFileTagSize) != kJobFileTagSize ||
            std::strcmp(tag, kJobFileTag) != 0 || !GetJobDword(file, version) || version != kJobFileVersion) {
            file.Abort();
            return result;
        }
        DWORD type = 0;
        if (!GetJobDword(file, type)) {
            result.code = IDS_VERSION_NOT_SUPPORTED;
            file.Abort();
            return result;
        }
        result.jobType = static_cast<int>(type);
        if (result.jobType != expectedType) {
            // The caller opens it as a job of its own type.
            result.otherType = TRUE;
            result.code = IDS_JOB_FILE_OK;
            file.Abort();
            return result;
        }
        if (list.Read(file) && RunSettingsIo(readSettings, file))
            result.code = IDS_JOB_FILE_OK;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    file.Abort();
    return result;
}
