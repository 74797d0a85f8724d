#pragma once
// C_FilterPlugIn: one filter plug-in entry point: its description
// (C_PlugInInfo, what the plug-in cache stores) and the state of a run.
//
// An entry is made by the PiPL scanner (PiPLScanner.h) or read from the cache
// and owned by the plug-in palette's tree view, which deletes it. The
// description holds texts only; the module is loaded for the length of one
// run or one about call. Everything runs on the user-interface thread; one
// plug-in runs at a time (the callbacks act on the process-wide current
// plug-in).
//
// Plug-in files: ELF shared objects (native plug-ins, loaded with dlopen) and
// Windows PE files. A PE file cannot load here: its entry counts as described
// when its export table names the entry, so it is listed, and running it
// reports that it failed to load.

#include <cstdint>
#include <memory>
#include <string>

#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "platform/Win32Types.h"

class CFile;
class C_PlugInImageAccess;
struct FilterRecord;
struct PlugInRect;

// The exported entry: selector, parameter block (the filter record, or the
// about record for selector 0), the plug-in's data word, result. The data
// word is pointer sized: plug-ins keep a pointer in it.
using PlugInEntryProc = void (*)(std::int16_t selector, void* parameters, std::intptr_t* data,
                                 std::int16_t* result);

// The PiPL fici data: one record per filter case 1 to 7.
struct PlugInFilterCaseInfo {
    std::uint8_t inputHandling;
    std::uint8_t outputHandling;
    std::uint8_t flags1;
    std::uint8_t flags2;
};
static_assert(sizeof(PlugInFilterCaseInfo) == 4);
constexpr int kPlugInFilterCases = 7;

class C_PlugInInfo {
public:
    // The name, or "No name" when there is none; the category, or "Other".
    void GetNames(std::string& name, std::string& category) const;
    // One entry of the cache file (PlugIns.dat). Read is false when the entry
    // cannot be read in full or a length is out of range.
    BOOL Read(CFile& file);
    BOOL Write(CFile& file) const;

    std::int16_t m_majorVersion = 0;
    std::int16_t m_minorVersion = 0;
    // Valid only while the module is loaded.
    PlugInEntryProc m_entryPoint = nullptr;
    // Empty for none.
    std::string m_name;
    std::string m_category;
    std::string m_path;
    std::string m_entryName;
    PlugInFilterCaseInfo m_caseInfo[kPlugInFilterCases]{};
};

class C_FilterPlugIn : public C_PlugInInfo {
public:
    C_FilterPlugIn();
    ~C_FilterPlugIn();
    C_FilterPlugIn(const C_FilterPlugIn&) = delete;
    C_FilterPlugIn& operator=(const C_FilterPlugIn&) = delete;

    // Fills the description and proves that the file exports the entry:
    // category (or "Other"), name (or the ordinal as "%6d"), path, entry name,
    // versions, the case info (or the default: 1, 1, 0, 0 for every case).
    BOOL SetDescription(const std::string& entryName, const std::string& name, const std::string& category,
                        int majorVersion, int minorVersion, const PlugInFilterCaseInfo* caseInfo, int ordinal,
                        const std::string& path);

    // Loads the module and looks up the entry; false (nothing loaded) when
    // either fails.
    BOOL Load();
    // Selector 0 with the about record; true when the plug-in answered 0.
    BOOL About();
    // Runs the plug-in on the image; true when the filter was applied.
    BOOL Run(C_PlugInImageAccess* image);

    // The run's steps and the callbacks' services.
    BOOL PrepareImages();
    void InitFilterRecord(FilterRecord* record);
    void FillImageFields(FilterRecord* record);
    void AdvanceState(BOOL* finished, BOOL* cancelled, std::int16_t* result);
    BOOL ApplyResult();
    std::int16_t GetProperty(std::uint32_t signature, std::uint32_t key, std::int32_t index,
                             std::intptr_t* simpleProperty, void** complexProperty);
    // The work image's colour at (x, y); false outside the image.
    BOOL SamplePoint(int x, int y, COLORREF* colour);
    void FreeModule();

    BOOL IsAborted() const { return m_bAbort; }
    void SetAborted() { m_bAbort = TRUE; }
    FilterRecord* GetFilterRecord() const { return m_pRecord.get(); }
    const C_Image& GetWorkImage() const { return m_workImage; }
    const C_Image& GetResultImage() const { return m_resultImage; }

private:
    // Which way FillPlugInBuffers copies: image to buffer, or buffer back.
    enum class BufferDirection { Load, WriteBack };
    // Serves one rectangle of a request through a buffer (result stays 0 or
    // becomes the error; planes, row bytes and data are what the plug-in gets).
    void FillPlugInBuffers(std::int16_t* result, PixelBuffer& buffer, C_Image& image, const PlugInRect& rect,
                           std::int32_t rate, int lowPlane, int highPlane, int dummyBefore, int dummyAfter,
                           int padding, std::int16_t* planes, std::int32_t* rowBytes, void** data,
                           BufferDirection direction);
    // One selector call; an exception out of the entry is reported and
    // turns the result into a cancel.
    void CallEntry(std::int16_t selector, std::intptr_t* data, std::int16_t* result);
    // The selector calls from parameters to finish; true when they all succeeded.
    BOOL RunSelectors();
    void FreeRunImages();

    // Why PrepareImages failed: no memory (the run reports it), or a
    // failure already reported or not to be reported.
    BOOL m_bPrepareOutOfMemory = FALSE;
    void* m_module = nullptr;                 // the loaded module, or none
    C_PlugInImageAccess* m_pImage = nullptr;  // during a run; observed
    C_Image* m_pSource = nullptr;             // observed
    C_Image* m_pMask = nullptr;               // observed
    BOOL m_bFloating = FALSE;
    std::unique_ptr<FilterRecord> m_pRecord;
    std::unique_ptr<FilterRecord> m_pLastRequest;
    RECT m_filterRect{};
    std::int16_t m_filterCase = 0;
    C_Image m_workImage;
    C_Image m_resultImage;
    C_Image m_maskCopy;
    PixelBuffer m_inputBuffer;
    PixelBuffer m_outputBuffer;
    PixelBuffer m_maskBuffer;
    BOOL m_bFirstPass = FALSE;
    BOOL m_bAbort = FALSE;
};
