/*
 * Centres a shown widget by its outer frame, then checks the new position and the unchanged client
 * size.
 */
#include "purgix/ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/System.h"
#include "platform/testing/QtApp.h"

TEST(WindowPlacementTest, CentresTheFrameOnTheScreenKeepingItsSize) {
    TestApp();
    QWidget window;
    window.resize(200, 100);
    window.move(3, 4);
    window.show();
    // Measured after show(), because the window frame's margins may not be known before then.
    const QSize frame = window.frameGeometry().size();
    CentreWindowOnScreen(&window);
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint((GetSystemMetrics(SM_CXSCREEN) - frame.width()) / 2,
                                                       (GetSystemMetrics(SM_CYSCREEN) - frame.height()) / 2));
    EXPECT_EQ(window.size(), QSize(200, 100));
    // A null window passes if the call simply returns.
    CentreWindowOnScreen(nullptr);
}
