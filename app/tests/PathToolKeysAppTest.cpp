// The Path tool's settings keys in the program's own image window: each key
// reaches the frame's setting through the view and stops at its limits.
#include <QTest>

#include "app/ToolOptions.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "view/ImageView.h"

namespace path_tool_keys_app_test {

namespace {

using apptest::ImageFrameTest;

class PathToolKeysApp : public ImageFrameTest {};

// Each row sets the three settings directly, sends its key to the view and compares all three, so
// it also shows that a key leaves the other two alone.
TEST_F(PathToolKeysApp, KeysStepTheMagneticAndFreeHandSettingsWithinTheirLimits) {
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::darkCyan);
    ASSERT_NE(view, nullptr);
    ClickTool(304);
    view->setFocus();
    // A reference, so the values read after the keys are the frame's current ones.
    PathToolSettings& path = frame->GetSharedToolValues().path;
    struct Row {
        const char* name;
        char key;
        Qt::KeyboardModifiers modifiers;
        int presses;
        int radius, contrast;
        double tolerance;
        int radiusAfter, contrastAfter;
        double toleranceAfter;
    };
    // The first two rows press twice so that the second press meets the limit: 39 goes to 40 and
    // stays there. Steps that would pass a limit land on it: contrast 5 goes down to 1, and
    // tolerance 9.8 goes up to 10.0.
    const Row rows[] = {
        {"] stops at 40", ']', Qt::NoModifier, 2, 39, 25, 2.0, 40, 25, 2.0},
        {"[ stops at 1", '[', Qt::NoModifier, 2, 2, 25, 2.0, 1, 25, 2.0},
        {"Ctrl+[ from 5", '[', Qt::ControlModifier, 1, 10, 5, 2.0, 10, 1, 2.0},
        {"Ctrl+] stops at 100", ']', Qt::ControlModifier, 1, 10, 95, 2.0, 10, 100, 2.0},
        {"} from 9.8", '}', Qt::NoModifier, 1, 10, 25, 9.8, 10, 25, 10.0},
        {"{ from 0.7", '{', Qt::NoModifier, 1, 10, 25, 0.7, 10, 25, 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        path.magRadius = row.radius;
        path.magContrast = row.contrast;
        path.freeTolerance = row.tolerance;
        for (int i = 0; i < row.presses; ++i)
            QTest::keyClick(view, row.key, row.modifiers);
        // Pending events run before the settings are read.
        fw::Settle();
        EXPECT_EQ(path.magRadius, row.radiusAfter);
        EXPECT_EQ(path.magContrast, row.contrastAfter);
        EXPECT_DOUBLE_EQ(path.freeTolerance, row.toleranceAfter);
    }
}

}  // namespace

}  // namespace path_tool_keys_app_test
