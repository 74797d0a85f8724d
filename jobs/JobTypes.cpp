/*
 * Maps between the numbers that identify a job: its document template, the type stored in a job
 * file and its form. One constant table holds a row for each job, and the lookups scan it and
 * return pointers into it, which stay valid for the whole run and must not be freed. The switch
 * functions repeat some of these pairs without consulting the table, so a new job has to be added
 * in both places.
 */
#include "jobs/JobTypes.h"

#include <iterator>

#include "resources/Resource.h"
#include "resources/ids/JobIds.h"

namespace {

// The rows fill JobInfo by position. The string ids are all plain UINTs, so two of them in the
// wrong order would still compile.
const JobInfo kJobInfos[] = {
    {IDR_CONTACTSHEET_TYPE, kJobContactSheet, IDD_CONTACT_SHEET_FORM, IDS_OPEN_CONTACT_SHEET,
     IDS_SAVE_CONTACT_SHEET, IDS_CONTACT_SHEET_FILTER, IDS_CONTACT_SHEET_EXT, IDS_SEC_CONTACTSHEET},
    {IDR_SLIDESHOW_TYPE, kJobSlideShow, IDD_SLIDE_SHOW_FORM, IDS_OPEN_SLIDE_SHOW, IDS_SAVE_SLIDE_SHOW,
     IDS_SLIDE_SHOW_FILTER, IDS_SLIDE_SHOW_EXT, IDS_SEC_SLIDESHOW},
    {IDR_WEBGALLERY_TYPE, kJobWebGallery, IDD_WEB_GALLERY_FORM, IDS_OPEN_WEB_GALLERY, IDS_SAVE_WEB_GALLERY,
     IDS_WEB_GALLERY_FILTER, IDS_WEB_GALLERY_EXT, IDS_SEC_WEB},
    {IDR_BATCHPRINT_TYPE, kJobBatchPrint, IDD_BATCH_PRINT_FORM, IDS_OPEN_BATCH_PRINT, IDS_SAVE_BATCH_PRINT,
     IDS_BATCH_PRINT_FILTER, IDS_BATCH_PRINT_EXT, IDS_SEC_BATCH_PRINT},
};

}  // namespace

const JobInfo* JobInfos(int* count) {
    // A caller that needs only the table may pass null for the count.
    if (count)
        *count = static_cast<int>(std::size(kJobInfos));
    return kJobInfos;
}

const JobInfo* FindJobByTemplate(UINT templateId) {
    for (const JobInfo& job : kJobInfos)
        if (job.templateId == templateId)
            return &job;
    return nullptr;
}

const JobInfo* FindJobByType(int jobType) {
    for (const JobInfo& job : kJobInfos)
        if (job.jobType == jobType)
            return &job;
    return nullptr;
}

const JobInfo* FindJobByForm(UINT formId) {
    for (const JobInfo& job : kJobInfos)
        if (job.formId == formId)
            return &job;
    return nullptr;
}

// FindJobByForm answers null for an unknown form, but this function falls back to the slide show,
// so its result cannot be used to test whether a form belongs to a job.
int FormIdToJobType(UINT formId) {
    switch (formId) {
        case IDD_CONTACT_SHEET_FORM:
            return kJobContactSheet;
        case IDD_WEB_GALLERY_FORM:
            return kJobWebGallery;
        case IDD_BATCH_PRINT_FORM:
            return kJobBatchPrint;
        default:
            return kJobSlideShow;
    }
}

int JobTypeToTemplateId(int jobType) {
    switch (jobType) {
        case kJobContactSheet:
            return IDR_CONTACTSHEET_TYPE;
        case kJobSlideShow:
            return IDR_SLIDESHOW_TYPE;
        case kJobWebGallery:
            return IDR_WEBGALLERY_TYPE;
        case kJobBatchPrint:
            return IDR_BATCHPRINT_TYPE;
        default:
            return -1;
    }
}

UINT FileJobKindTitleId(int kind) {
    switch (kind) {
        case kJobKindDroppedFiles:
        case kJobKindFolder:
            return IDS_JOB_SCANNING;
        case kJobKindTextFileList:
            return IDS_JOB_READING_LIST;
        case kJobKindCheckFiles:
            return IDS_JOB_CHECKING;
        case kJobKindRefresh:
            return IDS_JOB_REFRESHING;
        case kJobKindContactSheets:
            return IDS_JOB_BUILDING_SHEET;
        case kJobKindWebGallery:
            return IDS_JOB_CREATING_IMAGES;
        case kJobKindBatchPrint:
            return IDS_JOB_PRINTING;
        default:
            return 0;
    }
}
