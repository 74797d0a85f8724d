// The object record: the reading factory, the write dispatch, the group
// record and the common properties record.
#include <cstdint>
#include <memory>
#include <new>

#include "objects/ImageObject.h"
#include "objects/ObjectKind.h"
#include "objects/ObjectStreamIo.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "objects/VectorObject.h"
#include "paint/FileResults.h"
#include "platform/File.h"

using object_stream::BytesLeft;
using object_stream::GetI32;
using object_stream::GetString;
using object_stream::PutI32;
using object_stream::PutString;

namespace {

// Groups (and a text's curve) nest records inside records; a damaged stream
// must not recurse without end.
constexpr int kMaxRecordDepth = 64;
thread_local int t_recordDepth = 0;

class RecordDepth {
public:
    RecordDepth() { ++t_recordDepth; }
    ~RecordDepth() { --t_recordDepth; }
    RecordDepth(const RecordDepth&) = delete;
    RecordDepth& operator=(const RecordDepth&) = delete;
    bool TooDeep() const { return t_recordDepth > kMaxRecordDepth; }
};

// How a kind's images are made after its record is read.
enum class ReadRender {
    // From the stored outline. Mapping the contour onto the corners again
    // would widen an object that was never transformed by a pixel (the
    // corners lie one past the contour's last pixel), so it would not read
    // back as it was written.
    kStoredOutline,
    // The contour mapped onto the corners again: what the record does not
    // hold (a picture's mapped images) is rebuilt with it.
    kTransform,
};

// The kind readers of shapes and pictures: a new object of the kind with the
// reader's version, its settings, the record body, then its images.
template <class Kind>
int ReadLeafRecord(CFile* file, int version, ReadRender render, std::unique_ptr<C_VectorObject>& out) {
    std::unique_ptr<Kind> object(new (std::nothrow) Kind);
    if (!object)
        return kPaintFileNoMemory;
    object->SetFileVersion(version);
    if (!object->CreateStyleSettings(TRUE, TRUE))
        return kPaintFileNoMemory;
    const int code = object->ReadProperties(file);
    if (code != kPaintFileOk)
        return code;
    const BOOL rendered =
        render == ReadRender::kStoredOutline ? object->Render() : object->TransformAndRender();
    if (!rendered)
        return kPaintFileNoMemory;
    object->UpdateBounds();
    out = std::move(object);
    return kPaintFileOk;
}

int ReadTextRecord(CFile* file, int version, std::unique_ptr<C_VectorObject>& out) {
    std::unique_ptr<C_TextObject> object(new (std::nothrow) C_TextObject);
    if (!object)
        return kPaintFileNoMemory;
    object->SetFileVersion(version);
    if (!object->CreateStyleSettings(TRUE, TRUE))
        return kPaintFileNoMemory;
    const int code = object->ReadProperties(file);
    if (code != kPaintFileOk)
        return code;
    // The outline of a text is never stored: it is laid out again.
    if (!object->RestoreAfterRead())
        return kPaintFileNoMemory;
    out = std::move(object);
    return kPaintFileOk;
}

int ReadGroupRecord(C_VectorObject& reader, CFile* file, std::unique_ptr<C_VectorObject>& out) {
    std::unique_ptr<C_VectorObject> group(new (std::nothrow) C_VectorObject);
    if (!group)
        return kPaintFileNoMemory;
    group->SetFileVersion(reader.GetFileVersion());
    std::int32_t count = 0;
    if (!GetI32(*file, count))
        return kPaintFileReadError;
    // Every child takes at least its four-byte tag: a larger count is damage,
    // not a reason to allocate.
    if (count <= 0 || static_cast<ULONGLONG>(count) > BytesLeft(*file) / 4)
        return kPaintFileDamaged;
    if (!group->AllocateChildren(count))
        return kPaintFileNoMemory;
    std::int32_t active = 0;
    if (!GetI32(*file, active))
        return kPaintFileReadError;
    if (active < 0 || active >= count)
        active = 0;
    for (int i = 0; i < count; ++i) {
        int code = kPaintFileOk;
        C_VectorObject* child = reader.ReadObject(file, &code);
        if (!child)
            return code;
        child->SetParent(group.get());
        group->SetChild(i, child);
    }
    group->SetActiveChild(active);
    out = std::move(group);
    return kPaintFileOk;
}

int ReadRecord(C_VectorObject& reader, CFile* file, std::unique_ptr<C_VectorObject>& out) {
    std::int32_t tag = 0;
    if (!GetI32(*file, tag))
        return kPaintFileReadError;
    switch (tag) {
        case kObjectKindGroup:
            return ReadGroupRecord(reader, file, out);
        case kObjectKindShape:
            return ReadLeafRecord<C_ShapeObject>(file, reader.GetFileVersion(), ReadRender::kStoredOutline,
                                                 out);
        case kObjectKindText:
            return ReadTextRecord(file, reader.GetFileVersion(), out);
        case kObjectKindImage:
            return ReadLeafRecord<C_ImageObject>(file, reader.GetFileVersion(), ReadRender::kTransform, out);
        default:
            return kPaintFileDamaged;
    }
}

int WriteGroupRecord(C_VectorObject& group, CFile* file) {
    try {
        PutI32(*file, kObjectKindGroup);
        PutI32(*file, group.GetCount());
        PutI32(*file, group.GetActiveChild());
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
    for (int i = 0; i < group.GetCount(); ++i) {
        const int code = group.GetChild(i)->Write(file);
        if (code != kPaintFileOk)
            return code;
    }
    return kPaintFileOk;
}

}  // namespace

C_VectorObject* C_VectorObject::ReadObject(CFile* file, int* result) {
    std::unique_ptr<C_VectorObject> object;
    int code = kPaintFileOk;
    RecordDepth depth;
    if (m_kind == kObjectKindOutline) {
        // A bare outline object is never stored, so it reads nothing either.
        code = kPaintFileNoMemory;
    } else if (depth.TooDeep()) {
        code = kPaintFileDamaged;
    } else {
        try {
            code = ReadRecord(*this, file, object);
        } catch (const CException&) {
            code = kPaintFileReadError;
        }
    }
    if (code == kPaintFileOk && object) {
        object->UpdateBounds();
    } else {
        object.reset();
        if (code == kPaintFileOk)
            code = kPaintFileNoMemory;
    }
    if (result)
        *result = code;
    return object.release();
}

int C_VectorObject::Write(CFile* file) {
    switch (GetType()) {
        case kObjectKindGroup:
            return WriteGroupRecord(*this, file);
        case kObjectKindShape:
            if (auto* shape = dynamic_cast<C_ShapeObject*>(this))
                return shape->Write(file);
            break;
        case kObjectKindText:
            if (auto* text = dynamic_cast<C_TextObject*>(this))
                return text->Write(file);
            break;
        case kObjectKindImage:
            if (auto* picture = dynamic_cast<C_ImageObject*>(this))
                return picture->Write(file);
            break;
        default:
            break;
    }
    // A bare outline object (or a kind its class does not carry) is never stored.
    return kPaintFileNoMemory;
}

int C_VectorObject::WriteProperties(CFile* file) {
    try {
        PutString(*file, m_name);
        PutI32(*file, m_visible);
        PutI32(*file, m_opacity);
        PutI32(*file, m_hoverOpacity);
        PutI32(*file, m_blendMode);
        PutI32(*file, m_hoverBlendMode);
        PutI32(*file, m_invertedContour);
        PutI32(*file, m_invertedDirection);
        const C_ObjCurveSettings& c = m_curveSettings;
        for (const std::int32_t value : {c.curveVisible, c.curveInvertedContour, c.curveInvertedDirection,
                                         c.rotateCharacters, c.extraCharacterAngle, c.distanceFromCurve})
            PutI32(*file, value);
        return kPaintFileOk;
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
}

int C_VectorObject::ReadProperties(CFile* file) {
    try {
        const bool hover = m_fileVersion >= 5;
        if (!GetString(*file, m_name) || !GetI32(*file, m_visible) || !GetI32(*file, m_opacity))
            return kPaintFileReadError;
        // Before the hover appearance was stored it equals the normal one.
        m_hoverOpacity = m_opacity;
        if ((hover && !GetI32(*file, m_hoverOpacity)) || !GetI32(*file, m_blendMode))
            return kPaintFileReadError;
        m_hoverBlendMode = m_blendMode;
        if (hover && !GetI32(*file, m_hoverBlendMode))
            return kPaintFileReadError;
        C_ObjCurveSettings& c = m_curveSettings;
        if (!GetI32(*file, m_invertedContour) || !GetI32(*file, m_invertedDirection) ||
            !GetI32(*file, c.curveVisible) || !GetI32(*file, c.curveInvertedContour) ||
            !GetI32(*file, c.curveInvertedDirection) || !GetI32(*file, c.rotateCharacters) ||
            !GetI32(*file, c.extraCharacterAngle) || !GetI32(*file, c.distanceFromCurve))
            return kPaintFileReadError;
        object_stream::ClampOpacity(m_opacity);
        object_stream::ClampOpacity(m_hoverOpacity);
        return kPaintFileOk;
    } catch (const CException&) {
        return kPaintFileReadError;
    }
}
