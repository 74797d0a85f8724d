/*
 * Ties the catalog document, its child frame and its view together for the framework, and decides
 * whether a file is a catalog. A path the base class rates as foreign is judged by its content:
 * the file must be a compound file whose contents stream begins with the catalog header string.
 * New frames get their default size before the base shows them.
 */
#include "browser/ui/CatalogTemplate.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "browser/CatalogRecord.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogFrame.h"
#include "browser/ui/CatalogView.h"
#include "platform/Archive.h"
#include "platform/CompoundFile.h"
#include "platform/MemFile.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace catalog_template {

// Enough of "CONTENTS" for the header string in any of the archive's string
// forms; a longer first string is no catalog header anyway.
constexpr std::size_t kHeaderBytes = 256;

}  // namespace catalog_template

// The factory returns null when the offscreen buffers cannot be made, so no view is created
// without them.
C_CatalogTemplate::C_CatalogTemplate()
    : C_CatalogTemplate(
          []() -> CView* { return C_BrowseView::CreateOffscreenBuffers() ? new C_BrowseView : nullptr; }) {}

C_CatalogTemplate::C_CatalogTemplate(ViewFactory view)
    : CMultiDocTemplate(
          IDR_CATALOG_TYPE, LoadStr(IDR_CATALOG_TYPE), [] { return std::make_unique<C_BrowseDoc>(); },
          [] { return new C_BrowseChild; }, std::move(view)) {}

C_CatalogTemplate::~C_CatalogTemplate() = default;

CDocTemplate::Confidence C_CatalogTemplate::MatchDocType(const std::string& path, CDocument*& match) {
    const Confidence base = CMultiDocTemplate::MatchDocType(path, match);
    // Stronger or weaker answers from the base, such as a document already open, stand as they
    // are; the file is opened just for the foreign case.
    if (base != yesAttemptForeign)
        return base;
    return HasCatalogHeader(path) ? yesAttemptNative : noAttempt;
}

bool C_CatalogTemplate::HasCatalogHeader(const std::string& path) {
    using namespace catalog_template;
    if (path.empty())
        return false;
    std::unique_ptr<CompoundFile> file = CompoundFile::Open(path, CompoundAccess::ReadOnly, false);
    if (!file)
        return false;
    std::unique_ptr<CompoundStream> stream = file->Root().OpenStream(kCatalogContentsStream, false);
    if (!stream)
        return false;
    // Takes the smaller of the stream's size and 256 bytes: a 40-byte stream is read whole, a
    // large one in part.
    std::vector<BYTE> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(stream->GetSize(), kHeaderBytes)));
    std::size_t read = 0;
    if (bytes.empty() || stream->Read(0, bytes.data(), bytes.size(), &read) != CompoundError::None)
        return false;
    // The stream is released before the file it came from. Parsing needs neither, as the bytes are
    // already copied.
    stream.reset();
    file->Close();
    try {
        // The length is the number of bytes actually read, so a short read cannot let leftover
        // zeros pass as data.
        CMemFile memory(static_cast<const BYTE*>(bytes.data()), read);
        CArchive archive(&memory, CArchive::load);
        std::string header;
        archive >> header;
        return header == kCatalogHeader;
    } catch (const std::exception&) {
        return false;  // too short for a string: no header
    }
}

void C_CatalogTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible) {
    // Sizing comes first so that the view's initial update already sees the final size.
    if (frame)
        frame->ApplyDefaultSize();
    CMultiDocTemplate::InitialUpdateFrame(frame, document, makeVisible);
}
