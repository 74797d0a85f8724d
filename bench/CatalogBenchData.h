#pragma once
// The "CONTENTS" bytes of a catalog as a loaded one holds them: the header,
// the settings, one folder and the records img0.jpg ... (3000 x 2000 JPEGs),
// for the catalog benchmarks to load or save. Empty when a record cannot be
// stored. And the empty catalog file they start from.

#include <string>
#include <vector>

#include "browser/CatalogRecord.h"
#include "browser/CompoundStorage.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

namespace bench {

inline std::vector<BYTE> CatalogContents(const CatalogSettings& settings, int records) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << kCatalogHeader << kCatalogVersion << static_cast<DWORD>(records) << static_cast<DWORD>(records);
        settings.Store(ar);
        ar << static_cast<DWORD>(1) << "/pictures";
        for (int i = 0; i < records; ++i) {
            CatalogRecord record;
            record.m_nRecordId = static_cast<DWORD>(i);
            record.SetPath("/pictures/img" + std::to_string(i) + ".jpg");
            record.m_strTitle = "img" + std::to_string(i) + ".jpg";
            record.m_nWidth = 3000;
            record.m_nHeight = 2000;
            record.m_nFormatType = 3;
            if (!record.Serialize(ar))
                return {};
        }
        ar << static_cast<DWORD>(0);
    }
    return file.Detach();
}

// An empty catalog file with the settings, the document's starting point.
inline bool MakeEmptyCatalogFile(const std::string& path, const CatalogSettings& settings) {
    CompoundStorage storage;
    if (!storage.Create(path, TRUE))
        return false;
    auto stream = storage.CreateStream(kCatalogContentsStream, TRUE);
    if (!stream)
        return false;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << kCatalogHeader << kCatalogVersion << static_cast<DWORD>(0) << static_cast<DWORD>(0);
        settings.Store(ar);
        ar << static_cast<DWORD>(0) << static_cast<DWORD>(0);
    }
    const std::vector<BYTE> bytes = file.Detach();
    stream->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    storage.CloseStream(stream);
    return true;
}

}  // namespace bench
