// The selection-shape record.

#include "objects/SelectionShape.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "image/Image.h"
#include "image/Vector2.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"
#include "platform/gdi/DC.h"

namespace {

// Keeps a named outline together with a fill rule, a fit mode and six references to its nodes, and
// fits that outline to a dragged rectangle. The record is loaded from a file or a memory block,
// after which the sub-path indices are mirrored to suit the loaded outline. MakePathForRect does
// the fitting on a clone, leaving the stored outline unchanged; polygons, mask and compound path
// are all made from its result. That result is relative to (x1, y1), so each user has to account
// for this origin.
constexpr int kValueCount = 14;

// Replaces only 0, which would make a useless scale term; a negative extent such as -40 passes
// through and keeps the drag's direction.
int AtLeastOne(int value) {
    return value == 0 ? 1 : value;
}

// The anchor a reference names in the path; false when there is no such node.
bool AnchorOf(const C_CompoundPath& path, const C_ShapeRef& ref, POINT& anchor) {
    const C_BezierPath* sub = ref.sub >= 0 ? path.GetSubPath(ref.sub) : nullptr;
    if (!sub || ref.node < 0 || ref.node >= sub->GetNodeCount()) {
        return false;
    }
    anchor = POINT{sub->GetNodes()[ref.node].x, sub->GetNodes()[ref.node].y};
    return true;
}

}  // namespace

// The outline starts empty but not null, because the other methods dereference it without a check.
C_SelectionShape::C_SelectionShape()
    : m_name{},
      m_outline(std::make_unique<C_CompoundPath>()),
      m_fillRule(1),
      m_fitMode(0),
      m_refA{},
      m_refB{},
      m_horzStart{},
      m_horzEnd{},
      m_vertStart{},
      m_vertEnd{},
      m_displayX(0),
      m_displayY(0),
      m_displayWidth(0),
      m_displayHeight(0),
      m_outlineWidth(0),
      m_outlineHeight(0),
      m_outlineBounds{} {}

C_SelectionShape::~C_SelectionShape() = default;

int* C_SelectionShape::SubIndex(int k) {
    C_ShapeRef* refs[6] = {&m_refA, &m_refB, &m_horzStart, &m_horzEnd, &m_vertStart, &m_vertEnd};
    return &refs[k]->sub;
}

// Mirrors the six sub-path indices: with 3 sub-paths, 0 becomes 2, 1 stays and 2 becomes 0. All
// are checked before one is changed, so false leaves them as loaded. Call it once per load and
// after the outline is read, since it needs the count and a second call would undo the first. Node
// numbers are checked later, by AnchorOf.
bool C_SelectionShape::RemapSubIndices() {
    const int count = m_outline->GetSubPathCount();
    for (int k = 0; k < 6; ++k) {
        const int sub = *SubIndex(k);
        if (sub < 0 || sub >= count) {
            return false;
        }
    }
    for (int k = 0; k < 6; ++k) {
        int* sub = SubIndex(k);
        *sub = count - *sub - 1;
    }
    return true;
}

// Stores a length byte, the name without its terminator, 14 little-endian 32-bit values and the
// outline. The order of the values, node before sub, must match the target lists in both readers.
BOOL C_SelectionShape::Write(CFile& f) const {
    try {
        const size_t length = strnlen(m_name, kNameSize - 1);
        const BYTE lengthByte = static_cast<BYTE>(length);
        f.Write(&lengthByte, 1);
        f.Write(m_name, static_cast<UINT>(length));
        const int values[kValueCount] = {m_fillRule,     m_fitMode,     m_refA.node,      m_refA.sub,
                                         m_refB.node,    m_refB.sub,    m_horzStart.node, m_horzStart.sub,
                                         m_horzEnd.node, m_horzEnd.sub, m_vertStart.node, m_vertStart.sub,
                                         m_vertEnd.node, m_vertEnd.sub};
        BYTE buffer[kValueCount * 4];
        for (int k = 0; k < kValueCount; ++k) {
            StoreI32LE(buffer + 4 * k, values[k]);
        }
        f.Write(buffer, sizeof buffer);
        return m_outline->Write(f);
    } catch (const CException&) {
        return FALSE;
    }
}

BOOL C_SelectionShape::Read(CFile& f) {
    try {
        BYTE lengthByte = 0;
        if (f.Read(&lengthByte, 1) != 1 || lengthByte == 0 || lengthByte >= kNameSize) {
            return FALSE;
        }
        // The zeroed local buffer supplies the terminator and keeps m_name intact on a short read.
        // Failures further on can leave the record partly replaced.
        char name[kNameSize] = {};
        if (f.Read(name, lengthByte) != lengthByte) {
            return FALSE;
        }
        std::memcpy(m_name, name, kNameSize);
        BYTE buffer[kValueCount * 4];
        for (int k = 0; k < kValueCount; ++k) {
            if (f.Read(buffer + 4 * k, 4) != 4) {
                return FALSE;
            }
        }
        int* targets[kValueCount] = {&m_fillRule,     &m_fitMode,     &m_refA.node,      &m_refA.sub,
                                     &m_refB.node,    &m_refB.sub,    &m_horzStart.node, &m_horzStart.sub,
                                     &m_horzEnd.node, &m_horzEnd.sub, &m_vertStart.node, &m_vertStart.sub,
                                     &m_vertEnd.node, &m_vertEnd.sub};
        for (int k = 0; k < kValueCount; ++k) {
            *targets[k] = LoadI32LE(buffer + 4 * k);
        }
        const BOOL ok = m_outline->Read(f);
        if (!ok || !RemapSubIndices()) {
            return FALSE;
        }
        return ok;
    } catch (const CException&) {
        return FALSE;
    }
}

// Reads the same layout from base and advances offset past it. A negative blockSize turns the
// bounds checks off; otherwise a record that does not fit moves offset to the block's end.
void C_SelectionShape::ReadFromMemory(const BYTE* base, int& offset, int blockSize) {
    const bool checked = blockSize >= 0;
    if (checked && (offset < 0 || offset >= blockSize)) {
        offset = blockSize < 0 ? offset : blockSize;
        return;
    }
    const int length = base[offset];
    offset += 1;
    // Name and values are checked together: with 60 bytes left and a name of 10, the 66 needed do
    // not fit. The outline gets blockSize for its own reading.
    if (checked && blockSize - offset < length + kValueCount * 4) {
        offset = blockSize;
        return;
    }
    // The name field holds 49 characters; a longer name is cut there.
    const int kept = length < kNameSize ? length : kNameSize - 1;
    std::memcpy(m_name, base + offset, static_cast<size_t>(kept));
    m_name[kept] = '\0';
    // Advances by the stored length, not the kept one, or the values after a cut name would be
    // read from the wrong place.
    offset += length;
    int* targets[kValueCount] = {&m_fillRule,     &m_fitMode,     &m_refA.node,      &m_refA.sub,
                                 &m_refB.node,    &m_refB.sub,    &m_horzStart.node, &m_horzStart.sub,
                                 &m_horzEnd.node, &m_horzEnd.sub, &m_vertStart.node, &m_vertStart.sub,
                                 &m_vertEnd.node, &m_vertEnd.sub};
    for (int k = 0; k < kValueCount; ++k) {
        *targets[k] = LoadI32LE(base + offset);
        offset += 4;
    }
    m_outline->ReadFromMemory(base, offset, blockSize);
    if (!RemapSubIndices()) {
        // Refused like a damaged record; with no result to give, the outline is left empty.
        m_outline->Clear();
        if (checked) {
            offset = blockSize;
        }
    }
}

void C_SelectionShape::CopyFrom(const C_SelectionShape& other) {
    if (&other == this) {
        return;
    }
    std::memcpy(m_name, other.m_name, kNameSize);
    // If cloning fails the old outline is emptied, so the references copied below are not paired
    // with a shape they do not belong to.
    if (C_CompoundPath* outline = other.m_outline->Clone(FALSE)) {
        m_outline.reset(outline);
    } else {
        m_outline->Clear();
    }
    m_fillRule = other.m_fillRule;
    m_fitMode = other.m_fitMode;
    m_refA = other.m_refA;
    m_refB = other.m_refB;
    m_horzStart = other.m_horzStart;
    m_horzEnd = other.m_horzEnd;
    m_vertStart = other.m_vertStart;
    m_vertEnd = other.m_vertEnd;
}

// Returns a new path owned by the caller, or null with bounds untouched. Alt, read at the moment
// of the call, swaps fit modes 0 and 1, so the same arguments can give different shapes.
C_CompoundPath* C_SelectionShape::MakePathForRect(int x1, int y1, int x2, int y2, RECT* bounds) const {
    const bool alt = QGuiApplication::instance() != nullptr &&
                     (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
    const bool points = alt ? m_fitMode == 1 : m_fitMode == 0;
    std::unique_ptr<C_CompoundPath> path(m_outline->Clone(FALSE));
    if (!path) {
        return nullptr;
    }
    // Fitting never reads past the outline: a reference to a missing node
    // makes no path.
    if (points) {
        POINT a{}, b{};
        if (!AnchorOf(*path, m_refA, a) || !AnchorOf(*path, m_refB, b)) {
            return nullptr;
        }
        const Vector2 drag(x2 - x1, y2 - y1);
        const Vector2 ab(b.x - a.x, b.y - a.y);
        // Turns the line from A to B onto the drag, then scales both axes alike. With A and B 100
        // apart and a drag 200 long, the shape doubles. Coinciding anchors have no direction, so
        // no turn is made.
        const double angle = ab.IsZero() ? 0.0 : drag.SignedAngleTo(ab.x, ab.y) * 180.0 / std::numbers::pi;
        path->Rotate(angle, 0, 0, 0, 0);
        const int from = AtLeastOne(static_cast<int>(ab.Length()));
        const int to = AtLeastOne(static_cast<int>(drag.Length()));
        path->Scale(from, from, to, to);
        // Rotating and scaling moved A, so it is looked up again before being shifted to the
        // origin, the drag's start.
        AnchorOf(*path, m_refA, a);
        path->Offset(-a.x, -a.y);
    } else {
        POINT hs{}, he{}, vs{}, ve{};
        if (!AnchorOf(*path, m_horzStart, hs) || !AnchorOf(*path, m_horzEnd, he) ||
            !AnchorOf(*path, m_vertStart, vs) || !AnchorOf(*path, m_vertEnd, ve)) {
            return nullptr;
        }
        // Here each axis has its own factor: horizontal references 80 apart and a drag 200 wide
        // give 200 / 80 = 2.5, whatever the height does.
        const int h = AtLeastOne(static_cast<int>(Vector2(he.x - hs.x, he.y - hs.y).Length()));
        const int v = AtLeastOne(static_cast<int>(Vector2(ve.x - vs.x, ve.y - vs.y).Length()));
        path->Scale(h, v, AtLeastOne(x2 - x1), AtLeastOne(y2 - y1));
    }
    if (bounds) {
        RECT r{};
        path->GetBounds(&r);
        *bounds = RECT{r.left + x1, r.top + y1, r.right + x1, r.bottom + y1};
    }
    return path.release();
}

// Returns the count from Flatten with two malloc'd arrays the caller must free, 0 when no path
// could be made, or -1 when memory runs out. Both pointers stay null unless the count is positive.
int C_SelectionShape::GetPolygons(POINT** points, BYTE** types, int x1, int y1, int x2, int y2,
                                  RECT* bounds) const {
    *points = nullptr;
    *types = nullptr;
    const std::unique_ptr<C_CompoundPath> path(MakePathForRect(x1, y1, x2, y2, bounds));
    if (!path) {
        return 0;
    }
    std::vector<POINT> flatPoints;
    std::vector<BYTE> flatTypes;
    const int count = path->Flatten(-x1, -y1, flatPoints, flatTypes);
    if (count <= 0) {
        return count;
    }
    // The frame hands these on as malloc'd arrays.
    auto* pts = static_cast<POINT*>(std::malloc(sizeof(POINT) * flatPoints.size()));
    auto* tps = static_cast<BYTE*>(std::malloc(flatTypes.size()));
    if (!pts || !tps) {
        std::free(pts);
        std::free(tps);
        return -1;
    }
    std::memcpy(pts, flatPoints.data(), sizeof(POINT) * flatPoints.size());
    std::memcpy(tps, flatTypes.data(), flatTypes.size());
    *points = pts;
    *types = tps;
    return count;
}

BOOL C_SelectionShape::RenderMask(C_Image* mask, RECT* bounds, int x1, int y1, int x2, int y2,
                                  BOOL* failed) const {
    RECT fitted{};
    const std::unique_ptr<C_CompoundPath> path(MakePathForRect(x1, y1, x2, y2, &fitted));
    if (bounds) {
        *bounds = fitted;
    }
    BOOL ok = FALSE;
    if (path && mask && mask->CreateGrey(fitted.right - fitted.left, fitted.bottom - fitted.top)) {
        // fitted includes (x1, y1) but the path does not, so it is subtracted: a path starting at
        // -20 with x1 = 100 has fitted.left = 80, and 80 - 100 is -20 again.
        ok = path->FillToImage(fitted.left - x1, fitted.top - y1, mask, m_fillRule != 0 ? WINDING : ALTERNATE,
                               FALSE);
    }
    if (failed) {
        *failed = ok ? FALSE : TRUE;
    }
    return ok;
}

BOOL C_CompoundPath::SetFromShape(const C_SelectionShape& shape, int x1, int y1, int x2, int y2) {
    const std::unique_ptr<C_CompoundPath> fitted(shape.MakePathForRect(x1, y1, x2, y2, nullptr));
    if (!fitted) {
        return FALSE;
    }
    // Clearing waits until the fit has succeeded, so a shape that cannot be fitted leaves this
    // path as it was.
    Clear();
    if (!CopyFrom(*fitted)) {
        return FALSE;
    }
    // Moves the path from coordinates relative to the drag's start to those of the caller.
    Offset(x1, y1);
    return TRUE;
}
