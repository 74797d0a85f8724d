// The application's side of the slide-show windows: after the start the
// registered host keeps the saver window, hands out the main frame's
// gradients and closes the main frame when asked.

#include <QPointer>
#include <QWidget>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "paint/GradientModel.h"
#include "slideshow/SlideShowEngine.h"
#include "slideshow/ui/SlideShowAppHost.h"

namespace {

using apptest::AppTest;

TEST_F(AppTest, TheStartRegistersTheSlideShowHostOfTheApplication) {
    CQuorvistApp app;
    ASSERT_TRUE(app.InitInstance());
    C_SlideShowAppHost& host = GetSlideShowAppHost();

    QWidget saver;
    host.SetSaverWindow(&saver);
    EXPECT_EQ(app.GetSaverWindow(), &saver);
    host.SetSaverWindow(nullptr);
    EXPECT_EQ(app.GetSaverWindow(), nullptr);

    // The frames' gradients are the main frame's foreground gradients.
    const C_SlideShowFrameHost* gradients = host.GetFrameHost();
    ASSERT_NE(gradients, nullptr);
    int count = 0, index = 0;
    const C_GradientModel* models = app.GetMainFrame()->GetGradients(true, count, index);
    ASSERT_NE(models, nullptr);
    ASSERT_GE(count, 1);
    EXPECT_EQ(gradients->GetGradientCount(), count);
    C_GradientStops colours, opacities;
    gradients->GetGradient(count - 1, colours, opacities);
    const C_GradientStops& expected = models[count - 1].colorStops;
    ASSERT_EQ(colours.count, expected.count);
    for (int i = 0; i < expected.count; ++i)
        EXPECT_EQ(colours.colors[i], expected.colors[i]) << i;
    EXPECT_EQ(opacities.count, models[count - 1].opacityStops.count);

    // A standalone saver's going closes the main frame.
    QPointer<QWidget> frame = app.GetMainFrame();
    ASSERT_TRUE(frame && frame->isVisible());
    host.CloseMainFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    app.ExitInstance();
}

}  // namespace
