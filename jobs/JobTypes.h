#pragma once
// The fixed numbers of the Multiple Open jobs: the job type a job file stores,
// the document template and form of each job, and the kinds of work a job
// list's worker does. Plain mappings, no state; any thread.

#include "platform/Win32Types.h"

// What a job file stores as its job type.
enum JobType : int {
    kJobContactSheet = 100,
    kJobSlideShow = 101,
    kJobWebGallery = 102,
    kJobBatchPrint = 103,
};

// The work of a job list's worker (0 before the first job).
enum FileJobKind : int {
    kJobKindNone = 0,
    kJobKindDroppedFiles = 1,
    kJobKindFolder = 2,
    kJobKindTextFileList = 3,
    kJobKindCheckFiles = 4,  // the entries of a handed-over FileNameList
    kJobKindRefresh = 5,
    kJobKindContactSheets = 6,
    kJobKindWebGallery = 7,
    kJobKindBatchPrint = 8,
};

// One job's numbers: its template (strings, menu, icon), job type, form
// (the view's dialog resource and help topic), the strings of its job-file
// dialogs and its settings section.
struct JobInfo {
    UINT templateId;
    JobType jobType;
    UINT formId;
    UINT openTitleId;
    UINT saveTitleId;
    UINT filterId;
    UINT extensionId;
    UINT sectionId;
};

// The four jobs in template order (105, 106, 107, 109).
const JobInfo* JobInfos(int* count);
// The job of a template, job type or form id; null for any other number.
const JobInfo* FindJobByTemplate(UINT templateId);
const JobInfo* FindJobByType(int jobType);
const JobInfo* FindJobByForm(UINT formId);

// 1887 -> 100, 1985 -> 102, 2602 -> 103; any other form (the slide show's
// 1960 among them) -> 101, the default job type.
int FormIdToJobType(UINT formId);
// 100 -> 105, 101 -> 106, 102 -> 107, 103 -> 109; any other type -> -1.
int JobTypeToTemplateId(int jobType);
// The progress title (string id) a job of the kind starts with: 2400 for
// kinds 1 and 2, 45337, 2183, 2380, 2052 (a pattern with two %d), 2466,
// 2533; 0 for a kind outside 1..8.
UINT FileJobKindTitleId(int kind);
