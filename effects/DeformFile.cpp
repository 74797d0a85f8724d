// The ".kzd" deformation file: the distance curves as held in memory (1044
// bytes), the area and the outline's bounds when saved (four int32 each),
// then the outline sub-path record. No tag and no version.

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "effects/FreeDeformTool.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"

namespace {

static_assert(std::endian::native == std::endian::little, "the curves are stored as held in memory");
constexpr UINT kCurvesSize = sizeof(C_DeformCurves);
static_assert(kCurvesSize == 1044);
constexpr int kMaxCurvePoints = 32;
// Rounding between writers of the stored bounds.
constexpr std::int64_t kBoundsSlack = 1;
// Far beyond any canvas; it bounds the work of expanding the sides.
constexpr std::int64_t kMaxFittedSize = std::int64_t{1} << 20;

void StoreRect(BYTE* out, const RECT& r) {
    StoreI32LE(out, r.left);
    StoreI32LE(out + 4, r.top);
    StoreI32LE(out + 8, r.right);
    StoreI32LE(out + 12, r.bottom);
}

// Reads 16 bytes as a rectangle, normalised; false on a short read or when it
// has no positive width and height.
bool ReadRect(CFile& f, std::int64_t r[4]) {
    BYTE raw[16];
    if (f.Read(raw, 16) != 16) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        r[i] = LoadI32LE(raw + 4 * i);
    }
    if (r[0] > r[2]) {
        std::swap(r[0], r[2]);
    }
    if (r[1] > r[3]) {
        std::swap(r[1], r[3]);
    }
    return r[2] > r[0] && r[3] > r[1];
}

// Counts and flags index fixed-size tables wherever the curves are used:
// anything out of range would overrun them.
bool CurvesInRange(const C_DeformCurves& c) {
    auto flag = [](std::int32_t v) { return v == 0 || v == 1; };
    auto count = [](std::int32_t v) { return v >= 0 && v <= kMaxCurvePoints; };
    return flag(c.horizontalFromCentre) && flag(c.verticalFromCentre) && flag(c.curveMode) &&
           count(c.horizontalPointCount) && count(c.verticalPointCount);
}

bool IsDeformOutline(const C_BezierPath& p) {
    if (!p.IsClosed() || p.GetNodeCount() < 4 || !IsCornerNode(p.GetNodes()[0])) {
        return false;
    }
    int corners = 0;
    for (int i = 0; i < p.GetNodeCount(); ++i) {
        corners += IsCornerNode(p.GetNodes()[i]) ? 1 : 0;
    }
    return corners == 4;
}

}  // namespace

BOOL C_FreeDeformTool::SaveToFile(const std::filesystem::path& path) const {
    const C_BezierPath* outline = Outline();
    if (outline == nullptr) {
        return FALSE;
    }
    // Written beside the target and renamed over it, so a failed save keeps
    // the file that was there.
    CAtomicFile file;
    if (!file.Open(path,
                   CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary)) {
        return FALSE;
    }
    try {
        BYTE head[kCurvesSize + 32];
        std::memcpy(head, &m_curves, kCurvesSize);
        RECT bounds;
        outline->GetBounds(&bounds);
        StoreRect(head + kCurvesSize, m_area);
        StoreRect(head + kCurvesSize + 16, bounds);
        file.Write(head, sizeof(head));
        if (!outline->Write(&file)) {
            file.Abort();
            return FALSE;
        }
        file.Close();
    } catch (const CException&) {
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

BOOL C_FreeDeformTool::LoadFromFile(const std::filesystem::path& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        return FALSE;
    }
    C_DeformCurves curves;
    std::int64_t area[4];
    std::int64_t bounds[4];
    auto loaded = std::unique_ptr<C_BezierPath>(new (std::nothrow) C_BezierPath);
    try {
        if (!loaded || file.Read(&curves, kCurvesSize) != kCurvesSize || !CurvesInRange(curves) ||
            !ReadRect(file, area) || !ReadRect(file, bounds) || !loaded->Read(&file) ||
            !IsDeformOutline(*loaded)) {
            return FALSE;
        }
    } catch (const CException&) {
        return FALSE;
    }

    // The outline must lie where the file says it does: nodes far outside
    // their stored bounds would be fitted to a size that no side could be
    // drawn or expanded at.
    RECT actual;
    loaded->GetBounds(&actual);
    if (actual.left < bounds[0] - kBoundsSlack || actual.top < bounds[1] - kBoundsSlack ||
        actual.right > bounds[2] + kBoundsSlack || actual.bottom > bounds[3] + kBoundsSlack) {
        return FALSE;
    }

    // The loaded outline is fitted, in proportion to its area, to where the
    // current outline lies.
    const C_BezierPath* current = Outline();
    if (current == nullptr) {
        return FALSE;
    }
    RECT b0;
    current->GetBounds(&b0);
    const std::int64_t b0w = static_cast<std::int64_t>(b0.right) - b0.left;
    const std::int64_t b0h = static_cast<std::int64_t>(b0.bottom) - b0.top;
    const std::int64_t bw = bounds[2] - bounds[0];
    const std::int64_t bh = bounds[3] - bounds[1];
    const std::int64_t aw = area[2] - area[0];
    const std::int64_t ah = area[3] - area[1];
    const std::int64_t toW = b0w * bw / aw;
    const std::int64_t toH = b0h * bh / ah;
    auto fits = [](std::int64_t v) { return v >= INT_MIN && v <= INT_MAX; };
    if (b0w < 0 || b0h < 0 || !fits(bw) || !fits(bh) || toW > kMaxFittedSize || toH > kMaxFittedSize ||
        !fits(-bounds[0]) || !fits(-bounds[1])) {
        return FALSE;
    }

    auto outline = std::make_shared<C_CompoundPath>();
    outline->AddSubPath(loaded.release());
    outline->Offset(static_cast<int>(-bounds[0]), static_cast<int>(-bounds[1]));
    outline->Scale(static_cast<int>(bw), static_cast<int>(bh), static_cast<int>(toW), static_cast<int>(toH));
    outline->Offset(b0.left, b0.top);
    // A save writes these bounds, and a load refuses bounds of no width or
    // height: an outline squeezed flat by the fitting (an area far larger
    // than the stored bounds) would save to a file that never loads again.
    RECT fitted;
    outline->GetFirstSubPath()->GetBounds(&fitted);
    if (fitted.right <= fitted.left || fitted.bottom <= fitted.top) {
        return FALSE;
    }
    if (PushHistory() == 0) {
        return FALSE;
    }
    m_curves = curves;
    m_outline = std::move(outline);
    SelectOutline();
    return TRUE;
}
