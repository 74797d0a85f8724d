// The record body of outline objects, and the shape record.
#include <cstdint>

#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "objects/ObjectAppearanceStream.h"
#include "objects/ObjectKind.h"
#include "objects/ObjectStreamIo.h"
#include "objects/OutlineObject.h"
#include "objects/ShapeObject.h"
#include "paint/FileResults.h"
#include "platform/File.h"

using object_stream::GetI32;
using object_stream::kMaxCoordinate;
using object_stream::PutI32;
using object_stream::WithinCoordinates;

namespace {

// The first object version with a buttonize record, and with an HTML record.
constexpr int kButtonizeVersion = 4;
// Older files lack these records altogether. ReadProperties must not try to read them there, or it
// would take the geometry that follows for record data.
constexpr int kHtmlVersion = 5;

void PutPoint(CFile& file, const POINT& point) {
    PutI32(file, point.x);
    PutI32(file, point.y);
}

// Stops at the first value that cannot be read, so after a failure x may already be replaced while
// y is not.
bool GetPoint(CFile& file, POINT& point) {
    return GetI32(file, point.x) && GetI32(file, point.y);
}

// Both limits are checked on the finished point, so a file value is stored before it is judged.
bool PointWithinCoordinates(const POINT& point) {
    return WithinCoordinates(point.x) && WithinCoordinates(point.y);
}

// Every anchor within the coordinates, every handle within twice them.
bool PathWithinCoordinates(const C_CompoundPath& path) {
    for (int i = 0; i < path.GetSubPathCount(); ++i) {
        const C_BezierPath* sub = path.GetSubPath(i);
        for (int n = 0; sub && n < sub->GetNodeCount(); ++n) {
            const C_BezierNode& node = sub->GetNodes()[n];
            if (!WithinCoordinates(node.x) || !WithinCoordinates(node.y))
                return false;
            // Handles are offsets from their anchor. An anchor at one limit with its handle at the
            // opposite one needs an offset of twice the limit, hence the wider range.
            for (const LONG d : {node.in.dx, node.in.dy, node.out.dx, node.out.dy}) {
                if (d < -2 * kMaxCoordinate || d > 2 * kMaxCoordinate)
                    return false;
            }
        }
    }
    return true;
}

}  // namespace

// Writes the settings records, then the geometry, then the paths if asked for. There are no tags
// between the parts, so the order is the format and ReadProperties has to follow it exactly. The
// first failing record ends the writing, and its code is returned.
int C_OutlineObject::WriteBody(CFile* file, BOOL withPaths) {
    if (!m_pStrokeSettings || !m_pFillSettings)
        return kPaintFileWriteError;
    int code = WriteProperties(file);
    if (code == kPaintFileOk)
        code = WriteStrokeSettingsRecord(*file, *m_pStrokeSettings);
    if (code == kPaintFileOk)
        code = WriteFillSettingsRecord(*file, *m_pFillSettings);
    if (code == kPaintFileOk)
        code = WriteShadowRecord(*file, m_shadow);
    if (code == kPaintFileOk)
        code = WriteAdjustmentsRecord(*file, m_adjustments);
    if (code == kPaintFileOk)
        code = WriteButtonizeRecord(*file, m_buttonize);
    if (code == kPaintFileOk)
        code = WriteHtmlRecord(*file, m_html);
    if (code != kPaintFileOk)
        return code;
    // The point and integer writers return no code; a failed write reaches this method as an
    // exception and is turned into one here.
    try {
        PutI32(*file, m_paintMode);
        PutPoint(*file, m_origin);
        PutPoint(*file, m_outlineOffset);
        for (const LONG value :
             {m_contourBounds.left, m_contourBounds.top, m_contourBounds.right, m_contourBounds.bottom})
            PutI32(*file, value);
        // No count is written, so the number of corners is a fixed part of the format.
        for (const POINT& corner : m_corners)
            PutPoint(*file, corner);
        // The flag tells the reader whether two paths follow. Without them it keeps the paths the
        // object already has.
        PutI32(*file, withPaths ? 1 : 0);
        if (withPaths && (!m_outlinePath.Write(*file) || !m_contourPath.Write(*file)))
            return kPaintFileWriteError;
        return kPaintFileOk;
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
}

// Reads what WriteBody wrote, then checks the geometry and rebuilds the adjustment tables. Values
// go straight into the members and are not rolled back, so after a failure the object holds a
// mixture of old and new ones.
int C_OutlineObject::ReadProperties(CFile* file) {
    if (!m_pStrokeSettings || !m_pFillSettings)
        return kPaintFileNoMemory;
    int code = C_VectorObject::ReadProperties(file);
    if (code != kPaintFileOk)
        return code;
    try {
        // Version 4 files were written both without and with the hover
        // values: the settings are read without them first, then with them.
        const int version = m_fileVersion;
        const int blocks[2] = {version, kObjectBlockHoverVersion};
        const int attempts = version == 4 ? 2 : 1;
        // Each attempt has to start at the same byte. The first one may stop anywhere in the
        // records, so the position is remembered here and restored before reading.
        const ULONGLONG start = file->GetPosition();
        for (int attempt = 0; attempt < attempts; ++attempt) {
            // The block version tells the records which layout to expect, while the file version
            // still decides which records exist. In a version 4 file both attempts therefore read
            // the buttonize record and neither reads the HTML record.
            const int block = blocks[attempt];
            file->Seek(static_cast<LONGLONG>(start), CFile::begin);
            code = ReadStrokeSettingsRecord(*file, *m_pStrokeSettings, block);
            if (code == kPaintFileOk)
                code = ReadFillSettingsRecord(*file, *m_pFillSettings, block);
            if (code == kPaintFileOk)
                code = ReadShadowRecord(*file, m_shadow, block);
            if (code == kPaintFileOk)
                code = ReadAdjustmentsRecord(*file, m_adjustments, block);
            if (code == kPaintFileOk && version >= kButtonizeVersion)
                code = ReadButtonizeRecord(*file, m_buttonize, block);
            if (code == kPaintFileOk && version >= kHtmlVersion)
                code = ReadHtmlRecord(*file, m_html);
            // The first layout that reads through is kept. If none does, the code of the last
            // attempt is returned.
            if (code == kPaintFileOk)
                break;
        }
        if (code != kPaintFileOk)
            return code;

        std::int32_t bounds[4] = {};
        std::int32_t hasPaths = 0;
        if (!GetI32(*file, m_paintMode) || !GetPoint(*file, m_origin) || !GetPoint(*file, m_outlineOffset) ||
            !GetI32(*file, bounds[0]) || !GetI32(*file, bounds[1]) || !GetI32(*file, bounds[2]) ||
            !GetI32(*file, bounds[3]))
            return kPaintFileReadError;
        m_contourBounds = {bounds[0], bounds[1], bounds[2], bounds[3]};
        for (POINT& corner : m_corners) {
            if (!GetPoint(*file, corner))
                return kPaintFileReadError;
        }
        if (!GetI32(*file, hasPaths))
            return kPaintFileReadError;
        if (hasPaths) {
            // The old paths are cleared only once the file is known to bring new ones.
            m_outlinePath.Clear();
            m_contourPath.Clear();
            if (!m_outlinePath.Read(*file) || !m_contourPath.Read(*file))
                return kPaintFileReadError;
        }
    } catch (const CException&) {
        return kPaintFileReadError;
    }
    // Values that were read without error but lie outside the limits count as damage, not as a
    // read error. The check comes last because it covers the paths as well.
    if (!GeometryWithinLimits())
        return kPaintFileDamaged;
    // Rendering takes its channel maps from these tables and not from the settings, so they have
    // to match the settings just read.
    UpdateAdjustmentTables();
    return kPaintFileOk;
}

// Checks the members as they stand, including paths the file did not bring. It dereferences both
// settings pointers, so the caller must have tested them first, as ReadProperties does.
BOOL C_OutlineObject::GeometryWithinLimits() const {
    // What sizes the images (positions, stroke, feather, shadow, button)
    // must be a size an object can have.
    const RECT& b = m_contourBounds;
    bool ok = PointWithinCoordinates(m_origin) && PointWithinCoordinates(m_outlineOffset) &&
              WithinCoordinates(b.left) && WithinCoordinates(b.top) && WithinCoordinates(b.right) &&
              WithinCoordinates(b.bottom) && PathWithinCoordinates(m_outlinePath) &&
              PathWithinCoordinates(m_contourPath);
    for (const POINT& corner : m_corners)
        ok = ok && PointWithinCoordinates(corner);
    auto size = [](std::int32_t v) { return v >= 0 && v <= kMaxCoordinate; };
    ok = ok && size(m_pStrokeSettings->penWidth) && size(m_pFillSettings->feather);
    // Shadow values matter only while the shadow is in use, since ComputeImageRect ignores them
    // otherwise.
    if (m_shadow.use) {
        ok = ok && WithinCoordinates(m_shadow.horizontalDistance) &&
             WithinCoordinates(m_shadow.verticalDistance) && size(m_shadow.blurRadius);
    }
    ok = ok && WithinCoordinates(m_buttonize.extraWidth) && WithinCoordinates(m_buttonize.extraHeight);
    return ok ? TRUE : FALSE;
}

// The kind goes in front of the body so that a reader can tell which object to create before
// reading it. A shape is written with its paths every time.
int C_ShapeObject::Write(CFile* file) {
    try {
        PutI32(*file, kObjectKindShape);
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
    return WriteBody(file, TRUE);
}
