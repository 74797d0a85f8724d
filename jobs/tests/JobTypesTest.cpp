/*
 * Checks that the table of jobs, the lookups over it and the two number mappings agree with each
 * other. The expected numbers and texts are written out here, so a change to the table or to its
 * strings has to be made in both places. Texts are compared as LoadStr returns them for the ids in
 * a table entry. A number that belongs to no job gets an answer that depends on the function: job
 * type 101 for a form, -1 for a template, a null pointer from the Find functions and 0 for a
 * progress title.
 */
#include "jobs/JobTypes.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/StringTable.h"

namespace {

// An unknown form and the slide show's own form 1960 both give 101. A caller who must tell them
// apart needs FindJobByForm, which gives null for 1927.
TEST(JobTypes, FormIdsMapToJobTypesWithTheSlideShowAsDefault) {
    const struct {
        UINT formId;
        int jobType;
    } cases[] = {
        {1887, 100}, {1985, 102}, {2602, 103}, {1960, 101}, {0, 101}, {1927, 101}, {105, 101},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormIdToJobType(c.formId), c.jobType) << c.formId;
}

TEST(JobTypes, JobTypesMapToTemplatesAndNoOtherNumberDoes) {
    const struct {
        int jobType;
        // Not to be worked out from the job type: 100 to 102 lie 5 below their templates, but 103
        // goes with 109.
        int templateId;
    } cases[] = {
        {100, 105}, {101, 106}, {102, 107}, {103, 109}, {99, -1}, {104, -1}, {0, -1}, {-100, -1}, {105, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobTypeToTemplateId(c.jobType), c.templateId) << c.jobType;
}

TEST(JobTypes, EachJobsNumbersAndStrings) {
    const struct {
        UINT templateId;
        int jobType;
        UINT formId;
        const char* openTitle;
        const char* saveTitle;
        const char* filter;
        const char* extension;
        const char* section;
    } jobs[] = {
        {105, 100, 1887, "Open Contact Sheet File", "Save Contact Sheet File",
         "Contact Sheets (*.kze)|*.kze|All Files (*.*)|*.*||", "kze", "ContactSheet"},
        {106, 101, 1960, "Open Slide Show File", "Save Slide Show File",
         "Slide Shows (*.kzo)|*.kzo|All Files (*.*)|*.*||", "kzo", "SlideShow"},
        {107, 102, 1985, "Open Web Gallery File", "Save Web Gallery File",
         "Web Galleries (*.kzw)|*.kzw|All Files (*.*)|*.*||", "kzw", "Web"},
        {109, 103, 2602, "Open Batch Print File", "Save Batch Print File",
         "Batch Print  (*.kbp)|*.kbp|All Files (*.*)|*.*||", "kbp", "Batch Print"},
    };
    int count = 0;
    const JobInfo* infos = JobInfos(&count);
    // Stops the test before the loop could index past the four rows above.
    ASSERT_EQ(count, 4);
    // Both arrays are walked by the same index, so the rows above must stand in the table's order.
    for (int i = 0; i < count; ++i) {
        const auto& want = jobs[i];
        // A reference, not a copy, because the lookups below are compared with its address.
        const JobInfo& job = infos[i];
        EXPECT_EQ(job.templateId, want.templateId);
        EXPECT_EQ(job.jobType, want.jobType);
        EXPECT_EQ(job.formId, want.formId);
        EXPECT_EQ(LoadStr(job.openTitleId), want.openTitle);
        EXPECT_EQ(LoadStr(job.saveTitleId), want.saveTitle);
        EXPECT_EQ(LoadStr(job.filterId), want.filter);
        EXPECT_EQ(LoadStr(job.extensionId), want.extension);
        EXPECT_EQ(LoadStr(job.sectionId), want.section);
        // The three ways in find the same job, and the mappings agree with it.
        EXPECT_EQ(FindJobByTemplate(want.templateId), &job);
        EXPECT_EQ(FindJobByType(want.jobType), &job);
        EXPECT_EQ(FindJobByForm(want.formId), &job);
        EXPECT_EQ(FormIdToJobType(job.formId), job.jobType);
        EXPECT_EQ(JobTypeToTemplateId(job.jobType), static_cast<int>(job.templateId));
        // The template's document string names the job file's extension.
        EXPECT_NE(LoadStr(job.templateId).find(std::string("\n.") + want.extension + "\n"),
                  std::string::npos);
    }
    // 108 is the gap between the templates 107 and 109.
    EXPECT_EQ(FindJobByTemplate(108), nullptr);
    EXPECT_EQ(FindJobByType(104), nullptr);
    EXPECT_EQ(FindJobByForm(1927), nullptr);
}

TEST(JobTypes, EachKindStartsWithItsProgressTitle) {
    const struct {
        int kind;
        const char* title;
    } kinds[] = {
        {1, "Scanning for image files..."}, {2, "Scanning for image files..."},
        {3, "Reading File List..."},        {4, "Checking Image Files..."},
        {5, "Refreshing files..."},         {6, "Building Contact Sheet %d of %d..."},
        {7, "Creating image files..."},     {8, "Printing..."},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(LoadStr(FileJobKindTitleId(k.kind)), k.title) << k.kind;
    // 0 and 9 lie just outside the kinds 1 to 8.
    EXPECT_EQ(FileJobKindTitleId(0), 0u);
    EXPECT_EQ(FileJobKindTitleId(9), 0u);
}

}  // namespace
