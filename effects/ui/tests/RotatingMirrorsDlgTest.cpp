// The Rotating Mirrors dialog through real events: handle and background
// drags, the ends' order, the list (add, delete, reorder), the built-in sets,
// the flips, the set files with their messages, and OK at full quality.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/NumericEdit.h"
#include "effects/MirrorSet.h"
#include "effects/ui/RotatingMirrorsDlg.h"
#include "effects/ui/tests/EffectWorld.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

using effecttest::EffectWorld;
using effecttest::SameBits;

namespace {

// Passed to each mirror pass as the background colour. It has to equal the colour the dialog takes
// from the view, or the bit comparisons differ wherever a pass fills in background.
constexpr COLORREF kBackground = RGB(0, 0, 255);  // EffectWorld's view

// std::atan2 gives radians from -pi to pi, so the directions converted here lie from -180 to 180
// before a rotation is subtracted.
double Degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// The thumbnail the mirrors make of the picture: every mirror in order, the
// offsets in the first pass only.
std::unique_ptr<C_Image> Mirrored(const C_Image& picture, const MirrorSet& set, double offsetH,
                                  double offsetV, double rotation, int fast) {
    // Builds the expected picture apart from the dialog, so a test can compare bits. The source
    // picture is only copied, and an empty set would return that copy unchanged.
    auto made = std::make_unique<C_Image>();
    C_Image& image = *made;
    image.Copy(&picture);
    for (int i = 0; i < set.mirrorCount; ++i) {
        C_Image out;
        // A zero return counts as a failed pass. EXPECT is used because ASSERT cannot leave a
        // function that returns a value. The stored angle excludes the common rotation, so the sum
        // is wrapped: 170 with a rotation of 20 is 190, which becomes -170.
        EXPECT_NE(image.RotateScaledFrom(out, set.mirrors[i].hpos, set.mirrors[i].vpos,
                                         WrapAngle180(set.mirrors[i].angle + rotation), offsetH, offsetV,
                                         kBackground, fast, nullptr, 1),
                  0);
        // The result becomes the input of the next pass, so the order of the mirrors matters: the
        // same mirrors in another order can give another picture.
        image.Attach(out);
        offsetH = offsetV = 0;
    }
    return made;
}

// Shared fixture: message boxes are answered by code and recorded, so a refusal cannot stop a test
// waiting for a user, and the static helpers drive the open dialog through its real controls.
class RotatingMirrorsTest : public ::testing::Test {
protected:
    // The application object comes first because Qt widgets cannot exist without it.
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        // The responder captures this fixture, so TearDown has to replace it before the fixture
        // and its boxes vector are destroyed.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxResponder({}); }

    static QWidget* View(CDialog& d) { return d.GetDlgItem(IDC_MIRRORS_VIEW); }
    static C_FloatEdit* Edit(CDialog& d, int id) { return d.GetDlgItem<C_FloatEdit>(id); }
    static double Value(CDialog& d, int id) { return Edit(d, id)->GetValue(); }
    static QListWidget* List(CDialog& d) { return d.GetDlgItem<QListWidget>(IDC_MIRROR_LIST); }
    static std::vector<std::string> Rows(CDialog& d) {
        std::vector<std::string> rows;
        for (int i = 0; i < List(d)->count(); ++i)
            rows.push_back(List(d)->item(i)->text().toStdString());
        return rows;
    }
    // Posted reports and repaints handled.
    static void Settle() {
        // Handling one event may post another, so a single pass could leave work behind. Several
        // rounds let such chains finish before a test reads the state.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // A left-button drag on the mirrors view, in its coordinates.
    static void Drag(CDialog& d, QPoint from, QPoint to) {
        QWidget* view = View(d);
        // The mouse events go to the dialog's window and not to the view, so Qt itself routes them
        // to the widget under the pointer. The window handle exists only once the dialog has a
        // native window, so this needs an open dialog.
        QWindow* window = d.windowHandle();
        // Window events need dialog coordinates, while callers give points relative to the view.
        auto at = [&](QPoint p) { return view->mapTo(&d, p); };
        QTest::mousePress(window, Qt::LeftButton, {}, at(from));
        // The stop halfway gives the drag an intermediate move, so a handler that added up total
        // distances instead of steps would end in the wrong place.
        QTest::mouseMove(window, at((from + to) / 2));
        QTest::mouseMove(window, at(to));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(to));
        Settle();
    }
    // Index 0 is the mirror's centre, 1 and 2 are its ends, in view coordinates. The values are
    // read at the time of the call and go stale once the mirror moves.
    static QPoint Handle(const C_RotatingMirrorsDlg& d, int i) {
        return QPoint(d.GetHandles()[i].x, d.GetHandles()[i].y);
    }
    // Chooses a built-in set and presses "Use it".
    static void UseSet(CDialog& d, int index) {
        auto* combo = d.GetDlgItem<QComboBox>(IDC_MIRROR_SETS);
        combo->setFocus();
        // Home makes the start independent of the earlier choice, so index counts Down presses
        // from the first entry: index 3 is the fourth set.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        dialogtest::Click(d, IDC_MIRROR_USE_SET);
        Settle();
    }
    // The preview shows what the mirrors make of the thumbnail, fast.
    static void ExpectThumbnail(CDialog& d, EffectWorld& w) {
        // The reference cast throws if another dialog is passed. Offsets and rotation are read
        // from the edits, while positions and angles come from the records, which hold more digits
        // than the edits show.
        const auto& dlg = dynamic_cast<C_RotatingMirrorsDlg&>(d);
        const auto expected = Mirrored(w.thumbOriginal, dlg.GetMirrors(), Value(d, IDC_MIRROR_OFFSET_H),
                                       Value(d, IDC_MIRROR_OFFSET_V), Value(d, IDC_MIRROR_ROTATION), 1);
        EXPECT_TRUE(SameBits(w.thumb, *expected));
    }
    TestEnv env;
    // String ids in the order the boxes appeared; a test that provokes several refusals clears it
    // between them.
    std::vector<UINT> boxes;
};

}  // namespace

// Each drag changes what its handle stands for, then the list row, the edits
// and the thumbnail follow.
TEST_F(RotatingMirrorsTest, HandleAndBackgroundDrags) {
    // The rotation and offset are text because they are typed into the edits; the test converts
    // them again for its own arithmetic.
    struct Case {
        const char* name;
        const char* rotation;
        const char* offset;  // both offsets
        int handle;          // -1: the background
        QPoint by;
    };
    const Case cases[] = {
        {"centre", "0", "0", 0, QPoint(-20, 13)},
        {"centre at rotation", "30", "0", 0, QPoint(15, -25)},
        {"end 1", "0", "0", 1, QPoint(30, 40)},
        {"end 1 at rotation", "-40", "0", 1, QPoint(10, -60)},
        {"end 2", "0", "0", 2, QPoint(-50, 30)},
        {"end 2 at rotation", "170", "0", 2, QPoint(-20, 70)},
        {"background", "0", "0", -1, QPoint(15, -10)},
        {"background from offsets", "0", "10", -1, QPoint(-16, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectWorld w;
        C_RotatingMirrorsDlg dlg;
        w.Give(dlg);
        dialogtest::Run(dlg, [&](CDialog& d) {
            dialogtest::Type(d, IDC_MIRROR_ROTATION, c.rotation);
            dialogtest::Type(d, IDC_MIRROR_OFFSET_H, c.offset);
            dialogtest::Type(d, IDC_MIRROR_OFFSET_V, c.offset);
            // A mirror off the centre and at an angle, so no handle sits on another.
            dialogtest::Type(d, IDC_MIRROR_ANGLE, "20");
            dialogtest::Type(d, IDC_MIRROR_HPOS, "40");
            Settle();
            const double rotation = std::atof(c.rotation), offset = std::atof(c.offset);
            const RECT r = dlg.GetFittedImageRect();
            // Taken before the drag, because the end cases measure their angle around this point
            // and an end drag turns the mirror about its centre.
            const QPoint centre = Handle(dlg, 0);
            // Ends on the right or bottom side lie just outside the view: press
            // inside it. An end is held in the view.
            auto within = [](QPoint p, int high) {
                return QPoint(std::clamp(p.x(), 0, high), std::clamp(p.y(), 0, high));
            };
            // The background press is 80% across and 20% down the fitted image. Angles grow
            // clockwise on the screen, so a mirror at 20 degrees falls towards the right and its
            // end handle there lies well below this point.
            const QPoint from =
                c.handle >= 0 ? within(Handle(dlg, c.handle), 163)
                              : QPoint((r.left * 2 + r.right * 8) / 10, (r.top * 8 + r.bottom * 2) / 10);
            // Handle cases are checked against this clamped target. The background cases are
            // checked against the full c.by, so their moves have to stay inside the view.
            const QPoint to = within(from + c.by, 164);
            Drag(d, from, to);
            const MirrorRecord& m = dlg.GetMirrors().mirrors[0];
            switch (c.handle) {
                case 0:
                    // The centre is stored as a percentage of the fitted image, not of the view,
                    // so the image's left and top edges are subtracted first. A common rotation
                    // does not enter into it.
                    EXPECT_DOUBLE_EQ(m.hpos, (to.x() - r.left) * 100.0 / (r.right - r.left));
                    EXPECT_DOUBLE_EQ(m.vpos, (to.y() - r.top) * 100.0 / (r.bottom - r.top));
                    EXPECT_DOUBLE_EQ(m.angle, 20);
                    break;
                case 1:
                    // The angle points from end 1 to end 2, so for end 1 it runs from the pointer
                    // to the centre. The rotation is taken off because the record stores the angle
                    // without it.
                    EXPECT_NEAR(m.angle,
                                WrapAngle180(Degrees(std::atan2(centre.y() - to.y(), centre.x() - to.x())) -
                                             rotation),
                                1e-9);
                    break;
                case 2:
                    // For end 2 the direction runs from the centre to the pointer. Example: angle
                    // 20 at rotation 170 is drawn at 190, which atan2 reports as -170; less 170
                    // that is -340, and wrapping brings back 20.
                    EXPECT_NEAR(m.angle,
                                WrapAngle180(Degrees(std::atan2(to.y() - centre.y(), to.x() - centre.x())) -
                                             rotation),
                                1e-9);
                    break;
                default:
                    // The move is added to the old offset as a share of the fitted size. On a
                    // width of 160, -16 pixels from an offset of 10 give (-0.1 + 0.1) x 100 = 0.
                    // The tolerance is just over half of the second decimal, which allows for
                    // rounding in the edit.
                    EXPECT_NEAR(Value(d, IDC_MIRROR_OFFSET_H),
                                (c.by.x() / double(r.right - r.left) + offset / 100) * 100, 0.006);
                    EXPECT_NEAR(Value(d, IDC_MIRROR_OFFSET_V),
                                (c.by.y() / double(r.bottom - r.top) + offset / 100) * 100, 0.006);
                    EXPECT_DOUBLE_EQ(m.angle, 20);
                    break;
            }
            if (c.handle >= 0) {
                // Dragging a handle must leave the offsets exactly as typed; only a background
                // drag may move them.
                EXPECT_EQ(Value(d, IDC_MIRROR_OFFSET_H), offset);
                EXPECT_NEAR(Value(d, IDC_MIRROR_ANGLE), m.angle, 0.006);
                EXPECT_NEAR(Value(d, IDC_MIRROR_HPOS), m.hpos, 0.006);
                EXPECT_NEAR(Value(d, IDC_MIRROR_VPOS), m.vpos, 0.006);
            }
            char row[96];
            // The row shows the record without the common rotation. Values are padded to five
            // characters, so 9.5 appears with a leading space, and the doubled percent sign prints
            // one.
            std::snprintf(row, sizeof row, "(%5.2f,%5.2f)%%, %5.2f deg.", m.hpos, m.vpos, m.angle);
            EXPECT_EQ(Rows(d), std::vector<std::string>{row});
            ExpectThumbnail(d, w);
            // The drawn line runs through the dragged centre along the angle.
            const QPoint e1 = Handle(dlg, 1), e2 = Handle(dlg, 2);
            const double drawn = Degrees(std::atan2(e2.y() - e1.y(), e2.x() - e1.x()));
            // The cosine makes differences of 360 degrees vanish. A result within 0.01 of 1 allows
            // about 8 degrees for ends on whole pixels, while swapped ends would give -1.
            EXPECT_NEAR(std::cos((drawn - m.angle - rotation) * std::numbers::pi / 180), 1.0, 0.01);
            dialogtest::Click(d, IDC_CANCEL);
        });
        // Compared after the dialog has closed by Cancel: the drags may only have touched the
        // thumbnail.
        EXPECT_TRUE(SameBits(w.source, w.work));
    }
}

// End 1 to end 2 runs along the angle; at 0 through the centre the line
// meets the left and right sides with end 1 on the left.
TEST_F(RotatingMirrorsTest, EndsAreOrderedAlongTheAngle) {
    EffectWorld w;
    C_RotatingMirrorsDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        Settle();
        // Refers to the record inside the dialog, so the loop below sees the new ends after each
        // typed angle.
        const MirrorRecord& m = dlg.GetMirrors().mirrors[0];
        EXPECT_EQ(m.end1X, 0);
        // The right end equals the width, one past the last pixel column, which is why a press on
        // such a handle has to be moved inwards.
        EXPECT_EQ(m.end2X, View(d)->width());
        EXPECT_EQ(m.end1Y, m.centerY);
        EXPECT_EQ(m.end2Y, m.centerY);
        // Pairs such as 45 and -135 describe the same line with its ends exchanged, so both
        // directions are needed to check the order.
        for (const char* angle : {"180", "90", "-90", "45", "-135", "10", "-170"}) {
            SCOPED_TRACE(angle);
            dialogtest::Type(d, IDC_MIRROR_ANGLE, angle);
            Settle();
            const double a = std::atof(angle) * std::numbers::pi / 180;
            const double dx = m.end2X - m.end1X, dy = m.end2Y - m.end1Y;
            // From end 1 to end 2 along the angle (ends are cut to whole pixels).
            EXPECT_GT(dx * std::cos(a) + dy * std::sin(a), 0.99 * std::hypot(dx, dy));
            // Requires a line that really crosses the view, not a short stub whose direction means
            // little.
            EXPECT_GT(std::hypot(dx, dy), 80);
        }
        dialogtest::Click(d, IDC_CANCEL);
    });
}

// Add up to ten, Delete down to one; a dragged row takes its mirror along.
TEST_F(RotatingMirrorsTest, ListAddDeleteAndReorder) {
    EffectWorld w;
    C_RotatingMirrorsDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        auto enabled = [&](int id) { return d.GetDlgItem(id)->isEnabled(); };
        EXPECT_TRUE(enabled(IDC_MIRROR_ADD));
        EXPECT_FALSE(enabled(IDC_MIRROR_DELETE));
        // The button is disabled, so this click must have no effect and the last mirror stays.
        dialogtest::Click(d, IDC_MIRROR_DELETE);
        EXPECT_EQ(dlg.GetMirrors().mirrorCount, 1);
        // Starts at 1 because the dialog opens with one mirror; nine additions reach the limit of
        // ten, and each new mirror becomes the selected one at index i.
        for (int i = 1; i < 10; ++i) {
            dialogtest::Click(d, IDC_MIRROR_ADD);
            EXPECT_EQ(dlg.GetSelectedMirror(), i);
        }
        EXPECT_EQ(dlg.GetMirrors().mirrorCount, 10);
        EXPECT_FALSE(enabled(IDC_MIRROR_ADD));
        dialogtest::Click(d, IDC_MIRROR_ADD);
        EXPECT_EQ(dlg.GetMirrors().mirrorCount, 10);

        // Deleting the last row selects the one before it.
        dialogtest::Click(d, IDC_MIRROR_DELETE);
        // Ten rows lose index 9, which leaves 0 to 8, so the selection has to move back to 8.
        EXPECT_EQ(List(d)->currentRow(), 8);
        // Each click has to remove one mirror for this loop to end.
        while (dlg.GetMirrors().mirrorCount > 1)
            dialogtest::Click(d, IDC_MIRROR_DELETE);
        EXPECT_FALSE(enabled(IDC_MIRROR_DELETE));

        UseSet(d, 3);  // "Hexagon": -120, -150, 180, 90
        ASSERT_EQ(dlg.GetMirrors().mirrorCount, 4);
        QListWidget* list = List(d);
        // Row rectangles are in viewport coordinates and are read before the drag moves the rows.
        // The mouse events below go to the viewport for the same reason.
        const QRect first = list->visualItemRect(list->item(0));
        const QRect third = list->visualItemRect(list->item(2));
        QWidget* port = list->viewport();
        QTest::mousePress(port, Qt::LeftButton, {}, first.center());
        QTest::mouseMove(port, first.center() + QPoint(0, 10));
        QTest::mouseMove(port, QPoint(third.center().x(), third.bottom() - 1));
        // Two pixels below the third row means dropping behind it, between the third and fourth
        // mirrors.
        QTest::mouseMove(port, QPoint(third.center().x(), third.bottom() + 2));
        QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(third.center().x(), third.bottom() + 2));
        Settle();
        std::vector<double> angles;
        for (int i = 0; i < 4; ++i) {
            angles.push_back(dlg.GetMirrors().mirrors[i].angle);
            // The number kept in the item must match its row again after the move, or the list and
            // the mirror array would disagree.
            EXPECT_EQ(list->item(i)->data(Qt::UserRole).toInt(), i);
        }
        // Taking -120 out leaves -150, 180, 90; putting it in after 180 makes it index 2.
        EXPECT_EQ(angles, (std::vector<double>{-150, 180, -120, 90}));
        EXPECT_EQ(Rows(d)[2], "(50.00,50.00)%, -120.00 deg.");
        ExpectThumbnail(d, w);
        dialogtest::Click(d, IDC_CANCEL);
    });
}

// Every built-in set keeps the offsets and rotation; the flips mirror the
// positions and turn the angles.
TEST_F(RotatingMirrorsTest, BuiltInSetsAndFlips) {
    const std::vector<std::vector<double>> sets = {
        {45, -45}, {-90, 0}, {60, -60, 60}, {-120, -150, 180, 90}, {-90, 60, 0, -90}, {-75, 75, 45, -45}};
    const char* names[] = {"Cross", "Four Quadrants", "Three 60's", "Hexagon", "Hexagon 2", "Six Pairs"};
    EffectWorld w;
    C_RotatingMirrorsDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        auto* combo = d.GetDlgItem<QComboBox>(IDC_MIRROR_SETS);
        ASSERT_EQ(combo->count(), 6);
        EXPECT_EQ(combo->currentIndex(), 0);
        // Typed once before the loop, so the values have to survive six set changes in a row.
        dialogtest::Type(d, IDC_MIRROR_OFFSET_H, "12");
        dialogtest::Type(d, IDC_MIRROR_ROTATION, "-33");
        for (int s = 0; s < 6; ++s) {
            SCOPED_TRACE(names[s]);
            EXPECT_EQ(combo->itemText(s).toStdString(), names[s]);
            UseSet(d, s);
            const MirrorSet& set = dlg.GetMirrors();
            // Checked before the inner loop, which uses the dialog's count to index the expected
            // angles.
            ASSERT_EQ(set.mirrorCount, static_cast<int>(sets[s].size()));
            for (int i = 0; i < set.mirrorCount; ++i) {
                EXPECT_EQ(set.mirrors[i].angle, sets[s][i]);
                EXPECT_EQ(set.mirrors[i].hpos, 50);
            }
            EXPECT_EQ(List(d)->currentRow(), 0);
            EXPECT_EQ(Value(d, IDC_MIRROR_OFFSET_H), 12);
            EXPECT_EQ(Value(d, IDC_MIRROR_ROTATION), -33);
            ExpectThumbnail(d, w);
        }
        // A horizontal flip turns hpos into 100 - hpos and negates the angle. A vertical flip
        // turns vpos into 100 - vpos and the angle into 180 - angle when positive, otherwise -180
        // - angle: 45 becomes 135, -45 becomes -135 and 0 becomes -180.
        struct Flip {
            double hpos, vpos, angle;
            double hposH, angleH;  // after "Flip Horizontally"
            double vposV, angleV;  // after "Flip Vertically"
        };
        const Flip flips[] = {
            {20, 30, 45, 80, -45, 70, 135}, {20, 30, -45, 80, 45, 70, -135}, {0, 100, 0, 100, 0, 0, -180},
            {10, 5, 180, 90, -180, 95, 0},  {60, 40, 90, 40, -90, 60, 90},   {60, 40, -90, 40, 90, 60, -90},
        };
        for (const Flip& f : flips) {
            SCOPED_TRACE(f.angle);
            // The three values are typed again for each direction, so the second flip starts from
            // the table's values and not from the first flip's result. The last chosen set left
            // mirror 0 selected, so the edits change that one.
            for (int horizontal : {1, 0}) {
                dialogtest::Type(d, IDC_MIRROR_HPOS, std::to_string(f.hpos).c_str());
                dialogtest::Type(d, IDC_MIRROR_VPOS, std::to_string(f.vpos).c_str());
                dialogtest::Type(d, IDC_MIRROR_ANGLE, std::to_string(f.angle).c_str());
                dialogtest::Click(d, horizontal ? IDC_MIRROR_FLIP_H : IDC_MIRROR_FLIP_V);
                const MirrorRecord& m = dlg.GetMirrors().mirrors[0];
                EXPECT_EQ(m.hpos, horizontal ? f.hposH : f.hpos);
                EXPECT_EQ(m.vpos, horizontal ? f.vpos : f.vposV);
                EXPECT_EQ(m.angle, horizontal ? f.angleH : f.angleV);
                EXPECT_NEAR(Value(d, IDC_MIRROR_ANGLE), m.angle, 1e-9);
            }
        }
        // Every mirror flips, not only the selected one.
        EXPECT_EQ(dlg.GetMirrors().mirrors[3].angle, -45);
        ExpectThumbnail(d, w);
        dialogtest::Click(d, IDC_CANCEL);
    });
}

// Save then Open brings the set back and keeps the path; refusals show their
// message and reset the list.
TEST_F(RotatingMirrorsTest, SetFilesThroughTheButtons) {
    const std::string saved = (env.Dir("sets") / "three.mir").string();
    const std::string damaged = (env.Dir("sets") / "cut.mir").string();
    EffectWorld w;
    C_RotatingMirrorsDlg dlg;
    w.Give(dlg);
    dialogtest::Run(dlg, [&](CDialog& d) {
        UseSet(d, 2);
        dialogtest::Type(d, IDC_MIRROR_OFFSET_V, "-25.5");
        dialogtest::Type(d, IDC_MIRROR_ROTATION, "15");
        // The answer has to be in place before the click, because the click itself asks for the
        // file name.
        dialogtest::AnswerFile(saved);
        dialogtest::Click(d, IDC_MIRROR_SAVE);
        Settle();
        EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, 45232, ""), saved);
        {
            // The inner block closes the reader at its end, and the temporary writer closes at the
            // end of its statement, so the cut file is complete on disk before it is opened.
            std::ifstream in(saved, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            // A set file is 41 bytes plus 12 for each mirror, here 77 for three.
            ASSERT_EQ(bytes.size(), 41u + 3 * 12);
            // Keeps 58 bytes: the leading 41, one whole mirror and 5 bytes of the second, so
            // reading fails after it has already begun on the mirrors.
            std::ofstream(damaged, std::ios::binary) << bytes.substr(0, 41 + 12 + 5);
        }
        struct Case {
            std::string path;
            UINT box;  // 0: none
            int count;
            double offsetV, rotation;
        };
        // The cases run in this order on one dialog. A cut file falls back to one mirror and
        // offset 0 but keeps the rotation already read, while a missing file also gives rotation
        // 0.
        const Case cases[] = {
            {saved, 0, 3, -25.5, 15},
            {damaged, 42103, 1, 0, 15},  // cut inside the mirrors: the rotation was read
            {saved + ".missing", 42106, 1, 0, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            // Makes the state differ from what is expected, so a load that changed nothing would
            // be noticed: no case expects 99, and the extra mirror gives 4, 4 and 2 against the
            // expected 3, 1 and 1.
            dialogtest::Type(d, IDC_MIRROR_ROTATION, "99");
            dialogtest::Click(d, IDC_MIRROR_ADD);
            boxes.clear();
            dialogtest::AnswerFile(c.path);
            dialogtest::Click(d, IDC_MIRROR_OPEN);
            Settle();
            EXPECT_EQ(boxes, c.box ? std::vector<UINT>{c.box} : std::vector<UINT>{});
            EXPECT_EQ(dlg.GetMirrors().mirrorCount, c.count);
            EXPECT_EQ(List(d)->count(), c.count);
            EXPECT_EQ(List(d)->currentRow(), 0);
            EXPECT_EQ(Value(d, IDC_MIRROR_OFFSET_V), c.offsetV);
            EXPECT_EQ(Value(d, IDC_MIRROR_ROTATION), c.rotation);
            // The button has to follow the loaded count, since loading changes it without a click
            // on Add or Delete.
            EXPECT_EQ(d.GetDlgItem(IDC_MIRROR_DELETE)->isEnabled(), c.count > 1);
            ExpectThumbnail(d, w);
        }
        // The last good path stays.
        EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, 45232, ""), saved);
        // No file can be made there, whoever runs the test.
        boxes.clear();
        // A failed save reports its own message and must not replace the remembered path.
        dialogtest::AnswerFile(std::string(dialogtest::kUnwritableFolder) + "/quorvista.mir");
        dialogtest::Click(d, IDC_MIRROR_SAVE);
        Settle();
        EXPECT_EQ(boxes, std::vector<UINT>{42107});
        EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, 45232, ""), saved);
        dialogtest::Click(d, IDC_CANCEL);
    });
}

// OK mirrors the source at full quality; Preview and Cancel leave it as it was.
TEST_F(RotatingMirrorsTest, OkAppliesTheMirrorsAtFullQuality) {
    EffectWorld w;
    C_RotatingMirrorsDlg dlg;
    w.Give(dlg);
    // Declared outside because it is computed while the dialog is open but compared after it has
    // closed.
    std::unique_ptr<C_Image> expected;
    const int result = dialogtest::Run(dlg, [&](CDialog& d) {
        UseSet(d, 0);
        dialogtest::Type(d, IDC_MIRROR_OFFSET_H, "-10");
        dialogtest::Click(d, IDC_EFFECT_PREVIEW_BUTTON);
        // Preview works on the full image but with the fast setting, starting from the untouched
        // copy in w.work.
        EXPECT_TRUE(SameBits(w.source, *Mirrored(w.work, dlg.GetMirrors(), -10, 0, 0, 1)));
        // Computed before OK, while the dialog still holds the set. It starts from w.work, so OK
        // must not mirror the already previewed source a second time.
        expected = Mirrored(w.work, dlg.GetMirrors(), -10, 0, 0, 0);
        dialogtest::Click(d, IDC_OK);
    });
    EXPECT_EQ(result, IDOK);
    // Stops here if the lambda ended early, because the next line dereferences the pointer.
    ASSERT_TRUE(expected);
    EXPECT_TRUE(SameBits(w.source, *expected));
    // Guards against a match that would only mean the mirrors had changed nothing.
    EXPECT_FALSE(SameBits(w.source, w.work));
    EXPECT_TRUE(boxes.empty());
}
