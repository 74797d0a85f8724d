// The text record: the record body without paths, the curve of a fitted
// text, the text and its font. The outline is rebuilt from them on reading.
#include <cstdint>
#include <memory>

#include "objects/ObjectKind.h"
#include "objects/ObjectStreamIo.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"
#include "paint/FileResults.h"
#include "platform/File.h"

using object_stream::GetI32;
using object_stream::GetString;
using object_stream::GetU8;
using object_stream::PutI32;
using object_stream::PutString;
using object_stream::PutU8;

int C_TextObject::Write(CFile* file) {
    try {
        PutI32(*file, kObjectKindText);
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
    return WriteProperties(file);
}

int C_TextObject::WriteProperties(CFile* file) {
    int code = WriteBody(file, FALSE);
    if (code != kPaintFileOk)
        return code;
    C_ShapeObject* curve = GetCurve();
    try {
        PutU8(*file, curve ? 1 : 0);
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
    if (curve) {
        code = curve->Write(file);
        if (code != kPaintFileOk)
            return code;
    }
    try {
        PutString(*file, m_text);
        PutString(*file, m_fontFace);
        for (const std::int32_t value : {m_pointSize, m_bold, m_italic, m_underline, m_strikeOut,
                                         m_antiAliased, m_alignment, m_charSpacing})
            PutI32(*file, value);
        return kPaintFileOk;
    } catch (const CException&) {
        return kPaintFileWriteError;
    }
}

int C_TextObject::ReadProperties(CFile* file) {
    int code = C_OutlineObject::ReadProperties(file);
    if (code != kPaintFileOk)
        return code;
    try {
        BYTE hasCurve = 0;
        if (!GetU8(*file, hasCurve))
            return kPaintFileReadError;
        SetAttachedObject(nullptr);
        if (hasCurve == 1) {
            // The curve must be a shape record; anything else is not read.
            const ULONGLONG at = file->GetPosition();
            std::int32_t tag = 0;
            if (!GetI32(*file, tag))
                return kPaintFileReadError;
            if (tag != kObjectKindShape)
                return kPaintFileDamaged;
            file->Seek(static_cast<LONGLONG>(at), CFile::begin);
            std::unique_ptr<C_VectorObject> curve(ReadObject(file, &code));
            if (!curve)
                return code;
            SetAttachedObject(std::move(curve));
        }
        if (!GetString(*file, m_text) || !GetString(*file, m_fontFace) || !GetI32(*file, m_pointSize) ||
            !GetI32(*file, m_bold) || !GetI32(*file, m_italic) || !GetI32(*file, m_underline) ||
            !GetI32(*file, m_strikeOut) || !GetI32(*file, m_antiAliased) || !GetI32(*file, m_alignment) ||
            !GetI32(*file, m_charSpacing))
            return kPaintFileReadError;
        // Glyphs taller, spread wider or set farther from their curve than
        // any object can reach are damage, not a font.
        using object_stream::kMaxCoordinate;
        if (m_pointSize < 1 || m_pointSize > kMaxCoordinate || m_charSpacing < 1 ||
            m_charSpacing > kMaxCoordinate ||
            !object_stream::WithinCoordinates(GetCurveSettings()->distanceFromCurve))
            return kPaintFileDamaged;
    } catch (const CException&) {
        return kPaintFileReadError;
    }
    return kPaintFileOk;
}

BOOL C_TextObject::RestoreAfterRead() {
    POINT corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = m_corners[i];
    const POINT origin = m_origin;
    C_ShapeObject* curve = GetCurve();
    if (!LayoutText(curve != nullptr))
        return FALSE;
    POINT laidOut[4];
    for (int i = 0; i < 4; ++i)
        laidOut[i] = m_corners[i];
    SetCornerPoints(corners);
    if (curve) {
        const C_ObjCurveSettings& settings = *GetCurveSettings();
        curve->SetVisible(settings.curveVisible);
        curve->SetInvertDirection(settings.curveInvertedDirection);
        if (!curve->SetInvertContour(settings.curveInvertedContour))
            return FALSE;
    }
    // A text that was never transformed is drawn from its straight layout,
    // as it was made: laid through its corners (one past its last pixel)
    // it would come back a pixel larger.
    bool straight = curve == nullptr;
    for (int i = 0; i < 4 && straight; ++i)
        straight = laidOut[i].x - laidOut[0].x == corners[i].x - corners[0].x &&
                   laidOut[i].y - laidOut[0].y == corners[i].y - corners[0].y;
    if (straight) {
        SetCornerPoints(laidOut);
        if (!Render())
            return FALSE;
        SetPosition(origin.x, origin.y);
        SetCornerPoints(corners);
    } else {
        if (!TransformAndRender())
            return FALSE;
        SetCornerPoints(corners);
        SetPosition(origin.x, origin.y);
    }
    // The page edits the pending values: they start as the text read.
    SnapshotTextProperties();
    UpdateBounds();
    return TRUE;
}
