// The frame's selection marquee preferences, its empty-marquee warning and
// picking one of the open images, through the command and message paths.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/ImageWindowTestSupport.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/Messages.h"

namespace {

constexpr UINT kSelectionMarqueeCommand = 617;
constexpr int kMarqueePercentEdit = 1667;
constexpr int kMarqueeWarningCheck = 1813;
constexpr int kDoNotDisplayCheck = 1178;
constexpr int kImageList = 1414;
constexpr int kResizeCheck = 1178;

// A click on the box of a check (its label may end short of the control's middle).
void ToggleCheck(QWidget* dialog, int id) {
    auto* check = FindDlgItem<QCheckBox>(dialog, id);
    ASSERT_NE(check, nullptr) << "no check " << id;
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

// Answers every modal dialog that shows while it lives; unlike a one-shot
// answer it also counts dialogs that should not have shown.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> action) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++shown;
                action_(modal);
            }
        });
        timer_.start(10);
    }
    int shown = 0;

private:
    std::function<void(QWidget*)> action_;
    QTimer timer_;
};

class FrameSelection : public apptest::ImageFrameTest {
protected:
    // A window whose selection is the mask: left half at level 100, right half at 200.
    C_LayeredImage* WindowWithSelection() {
        CKZRView* view = PasteAsNewWindow(8, 4, QColor(10, 20, 30));
        if (!view)
            return nullptr;
        C_LayeredImage* image = view->GetLayeredImage();
        C_Image& mask = image->GetSelectionMask();
        if (!mask.CreateGrey(8, 4))
            return nullptr;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                *mask.GetPixelAddress(x, y) = x < 4 ? 100 : 200;
        image->SetSelectionState(1);
        return image;
    }
    static std::vector<int> OutlineRow(C_LayeredImage& image) {
        C_Image* shown = image.GetSelectionDisplayImage();
        std::vector<int> row;
        for (int x = 0; x < 8; ++x)
            row.push_back(*shown->GetPixelAddress(x, 0));
        return row;
    }
    // The warning flag as the preferences dialog shows it (the dialog is cancelled).
    bool WarningFlagShown() {
        bool checked = false;
        apptest::WhenModal([&](QWidget* dialog) {
            checked = FindDlgItem<QCheckBox>(dialog, kMarqueeWarningCheck)->isChecked();
            apptest::Click(dialog, IDC_CANCEL);
        });
        frame->RouteCommand(kSelectionMarqueeCommand);
        return checked;
    }
};

TEST_F(FrameSelection, MarqueePreferencesStoreTheThresholdAndRebuildTheOutline) {
    C_LayeredImage* image = WindowWithSelection();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(frame->GetMarqueeThreshold(), 128);  // 50 %
    const std::vector<int> before = OutlineRow(*image);

    // Cancel keeps the threshold and leaves the outline alone.
    QString shownPercent;
    apptest::WhenModal([&](QWidget* dialog) {
        auto* edit = FindDlgItem<QLineEdit>(dialog, kMarqueePercentEdit);
        shownPercent = edit->text();
        apptest::TypeAndLeave(edit, "90");
        ToggleCheck(dialog, kMarqueeWarningCheck);
        apptest::Click(dialog, IDC_CANCEL);
    });
    ASSERT_TRUE(frame->RouteCommand(kSelectionMarqueeCommand));
    EXPECT_EQ(shownPercent, "50");
    EXPECT_EQ(frame->GetMarqueeThreshold(), 128);
    EXPECT_EQ(OutlineRow(*image), before);
    EXPECT_TRUE(WarningFlagShown());

    // 60 % is level 153: the left half (100) drops out of the outline.
    apptest::WhenModal([&](QWidget* dialog) {
        apptest::TypeAndLeave(FindDlgItem<QLineEdit>(dialog, kMarqueePercentEdit), "60");
        ToggleCheck(dialog, kMarqueeWarningCheck);
        apptest::Click(dialog, IDC_OK);
    });
    ASSERT_TRUE(frame->RouteCommand(kSelectionMarqueeCommand));
    EXPECT_EQ(frame->GetMarqueeThreshold(), 153);
    EXPECT_EQ(OutlineRow(*image), (std::vector<int>{0, 0, 0, 0, 255, 255, 255, 255}));
    EXPECT_FALSE(WarningFlagShown());

    // A later rebuild uses the stored threshold too.
    *image->GetSelectionMask().GetPixelAddress(0, 0) = 160;
    image->UpdateSelectionOutline();
    EXPECT_EQ(OutlineRow(*image)[0], 255);
}

TEST_F(FrameSelection, AnEmptyOutlineWarnsUntilTheUserDeclinesFurtherWarnings) {
    C_LayeredImage* image = WindowWithSelection();
    ASSERT_NE(image, nullptr);
    // At 100 % nothing of the mask (100 and 200) is left: the rebuilt outline
    // is empty and the layered image posts its notice to the frame.
    apptest::WhenModal([&](QWidget* dialog) {
        apptest::TypeAndLeave(FindDlgItem<QLineEdit>(dialog, kMarqueePercentEdit), "100");
        apptest::Click(dialog, IDC_OK);
    });
    ASSERT_TRUE(frame->RouteCommand(kSelectionMarqueeCommand));
    ASSERT_EQ(frame->GetMarqueeThreshold(), 255);
    {
        ModalAnswerer answer([](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Selection Marquee Warning");
            auto* check = FindDlgItem<QCheckBox>(dialog, kDoNotDisplayCheck);
            ASSERT_NE(check, nullptr);
            EXPECT_FALSE(check->isChecked());  // opened with warnings on
            apptest::Click(dialog, IDC_OK);
        });
        ASSERT_TRUE(fw::RunEventLoopUntil([&] { return answer.shown == 1; }));
        fw::Settle();
        EXPECT_EQ(answer.shown, 1);
    }
    EXPECT_TRUE(WarningFlagShown());

    // The next empty outline warns again; this time further warnings are declined.
    {
        ModalAnswerer answer([](QWidget* dialog) {
            ToggleCheck(dialog, kDoNotDisplayCheck);
            apptest::Click(dialog, IDC_OK);
        });
        image->UpdateSelectionOutline();
        ASSERT_TRUE(fw::RunEventLoopUntil([&] { return answer.shown == 1; }));
    }
    EXPECT_FALSE(WarningFlagShown());

    // With the flag off the notice shows nothing.
    ModalAnswerer answer([](QWidget* dialog) { apptest::Click(dialog, IDC_OK); });
    image->UpdateSelectionOutline();
    SendMessage(frame.get(), UM_MARQUEE_WARNING, 0, 0);
    fw::Settle();
    QTest::qWait(50);
    EXPECT_EQ(answer.shown, 0);
}

TEST_F(FrameSelection, SelectOpenImageReturnsTheChosenWindowsCurrentImage) {
    ASSERT_NE(PasteAsNewWindow(6, 4, QColor(200, 0, 0)), nullptr);
    ASSERT_NE(PasteAsNewWindow(5, 3, QColor(0, 0, 200)), nullptr);
    std::vector<CKZRDoc*> documents;
    QStringList titles;
    for (CDocument* document : images->GetDocuments()) {
        documents.push_back(dynamic_cast<CKZRDoc*>(document));
        titles << QString::fromStdString(document->GetTitle());
    }
    ASSERT_EQ(documents.size(), 2u);
    ASSERT_NE(titles[0], titles[1]);

    QStringList listed;
    apptest::WhenModal([&](QWidget* dialog) {
        auto* list = FindDlgItem<QListWidget>(dialog, kImageList);
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        ToggleCheck(dialog, kResizeCheck);
        apptest::Click(dialog, IDC_OK);
    });
    int resize = 0;
    EXPECT_EQ(frame->SelectOpenImage(resize), documents[1]->GetActiveImage());
    EXPECT_EQ(listed, titles);
    EXPECT_EQ(resize, 1);

    // The first window is chosen as the list opens; Cancel chooses none.
    apptest::WhenModal([](QWidget* dialog) { apptest::Click(dialog, IDC_OK); });
    EXPECT_EQ(frame->SelectOpenImage(resize), documents[0]->GetActiveImage());
    EXPECT_EQ(resize, 0);
    apptest::WhenModal([](QWidget* dialog) { apptest::Click(dialog, IDC_CANCEL); });
    resize = 7;
    EXPECT_EQ(frame->SelectOpenImage(resize), nullptr);
    EXPECT_EQ(resize, 0);
}

TEST_F(FrameSelection, SelectOpenImageWithNoOpenImageReturnsNone) {
    int rows = -1;
    apptest::WhenModal([&](QWidget* dialog) {
        rows = FindDlgItem<QListWidget>(dialog, kImageList)->count();
        apptest::Click(dialog, IDC_OK);
    });
    int resize = 7;
    EXPECT_EQ(frame->SelectOpenImage(resize), nullptr);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(resize, 0);
}

}  // namespace
