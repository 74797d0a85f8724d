#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/QtApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"

namespace PropertySheetTest {

using Log = std::vector<std::string>;

// A page that logs what the sheet asks of it. Its controls (an edit 1000 bound
// to `text`, a check 1001 that marks the page modified) are made on first show.
class LogPage : public CPropertyPage {
public:
    LogPage(std::string name, Log& log) : CPropertyPage(3000, name), m_name(std::move(name)), m_log(log) {}

    std::string text;
    BOOL killAnswer = TRUE;
    BOOL applyAnswer = TRUE;
    BOOL queryCancelAnswer = TRUE;
    std::function<void()> onApply;  // runs inside OnApply

    BOOL OnSetActive() override {
        Add("active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        Add("kill");
        return killAnswer && CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override {
        Add("apply");
        if (onApply)
            onApply();
        return applyAnswer;
    }
    void OnCancel() override { Add("cancel"); }
    BOOL OnQueryCancel() override {
        Add("query");
        return queryCancelAnswer;
    }
    LRESULT OnQuerySiblings(WPARAM wParam, LPARAM) override { return wParam == 7 && m_name == "B" ? 70 : 0; }

protected:
    void CreateControls() override {
        Add("create");
        auto* edit = new QLineEdit(this);
        SetDlgCtrlID(edit, 1000);
        auto* check = new QCheckBox(QStringLiteral("Changed"), this);
        SetDlgCtrlID(check, 1001);
        connect(check, &QCheckBox::clicked, this, [this] { SetModified(TRUE); });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(check);
    }
    bool OnInitDialog() override {
        Add("init");
        return CPropertyPage::OnInitDialog();
    }
    bool DoDataExchange(bool save) override {
        if (save)
            text = GetDlgItemText(1000);
        else
            SetDlgItemText(1000, text);
        return true;
    }

private:
    void Add(const char* what) { m_log.push_back(m_name + ":" + what); }
    std::string m_name;
    Log& m_log;
};

// Three pages A, B, C, owned here and declared before the sheet, so that they
// outlive it as the pages of a caller do.
struct Fixture {
    explicit Fixture(UINT firstPage = 0) : sheet("Sheet", nullptr, firstPage) {
        for (auto* page : {&a, &b, &c})
            sheet.AddPage(page);
    }
    Log log;
    LogPage a{"A", log}, b{"B", log}, c{"C", log};
    CPropertySheet sheet;

    QPushButton* Button(int id) const { return sheet.GetDlgItem<QPushButton>(id); }
    void Click(int id) const { QTest::mouseClick(Button(id), Qt::LeftButton); }
    void ClickTab(int index) const {
        QTabBar* tabs = sheet.GetTabControl();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // Runs the sheet modally with `steps` inside it; a step that fails to end
    // the sheet gets it closed with 99 instead of hanging.
    int Run(std::function<void()> steps) {
        QTimer::singleShot(0, &sheet, [this, steps] {
            steps();
            log.push_back("steps done");
        });
        QTimer::singleShot(5000, &sheet, [this] { sheet.done(99); });
        return sheet.DoModal();
    }
};

TEST(PropertySheet, StartsOnTheFirstPageAndMakesPagesWhenFirstShown) {
    TestApp();
    Fixture f(1);
    f.b.text = "bee";
    const int result = f.Run([&] {
        EXPECT_EQ(f.log, (Log{"B:create", "B:init", "B:active"}));
        EXPECT_EQ(f.sheet.GetActivePage(), &f.b);
        EXPECT_EQ(f.sheet.GetTabControl()->currentIndex(), 1);
        EXPECT_EQ(f.b.GetDlgItemText(1000), "bee");
        EXPECT_FALSE(f.a.IsCreated());
        EXPECT_EQ(f.a.GetDlgItem(1000), nullptr);
        f.log.clear();

        // A click on the third tab leaves B (saving it) and makes C.
        QTest::keyClicks(f.b.GetDlgItem<QLineEdit>(1000), "s");
        f.ClickTab(2);
        EXPECT_EQ(f.log, (Log{"B:kill", "C:create", "C:init", "C:active"}));
        EXPECT_EQ(f.b.text, "bees");
        EXPECT_EQ(f.sheet.GetActiveIndex(), 2);
        EXPECT_TRUE(f.c.isVisible());
        EXPECT_FALSE(f.b.isVisible());
        f.log.clear();

        // Back on B: made once only, its controls reloaded from its data.
        f.b.text = "changed meanwhile";
        f.ClickTab(1);
        EXPECT_EQ(f.log, (Log{"C:kill", "B:active"}));
        EXPECT_EQ(f.b.GetDlgItemText(1000), "changed meanwhile");
        f.log.clear();

        // Cancel asks the active page, then tells the made pages only; A was never shown.
        f.Click(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(f.log, (Log{"B:query", "B:cancel", "C:cancel", "steps done"}));
}

TEST(PropertySheet, ApplyFollowsModifiedMarksAndOkAppliesThenCloses) {
    TestApp();
    Fixture f;
    const int result = f.Run([&] {
        EXPECT_FALSE(f.Button(ID_APPLY_NOW)->isEnabled());
        f.Click(ID_APPLY_NOW);  // disabled: nothing happens
        f.ClickTab(1);
        f.log.clear();

        QTest::keyClick(f.b.GetDlgItem<QCheckBox>(1001), Qt::Key_Space);
        EXPECT_TRUE(f.b.IsModified());
        EXPECT_TRUE(f.Button(ID_APPLY_NOW)->isEnabled());
        f.b.SetModified(FALSE);
        EXPECT_FALSE(f.Button(ID_APPLY_NOW)->isEnabled());
        f.b.SetModified(TRUE);

        // Apply: the active page is left as for a tab change, every made page
        // applies, the marks are cleared and the sheet stays open.
        f.Click(ID_APPLY_NOW);
        EXPECT_EQ(f.log, (Log{"B:kill", "A:apply", "B:apply"}));
        EXPECT_FALSE(f.b.IsModified());
        EXPECT_FALSE(f.Button(ID_APPLY_NOW)->isEnabled());
        EXPECT_TRUE(f.sheet.isVisible());
        f.log.clear();

        QTest::keyClicks(f.b.GetDlgItem<QLineEdit>(1000), "typed");
        f.Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(f.log, (Log{"B:kill", "A:apply", "B:apply", "steps done"}));
    EXPECT_EQ(f.b.text, "typed");
}

TEST(PropertySheet, PagesThatRefuseKeepTheSheetOpen) {
    TestApp();
    {
        // A page that refuses to be left keeps its tab and blocks OK.
        Fixture f;
        f.a.killAnswer = FALSE;
        const int result = f.Run([&] {
            f.ClickTab(2);
            EXPECT_EQ(f.sheet.GetActivePage(), &f.a);
            EXPECT_EQ(f.sheet.GetTabControl()->currentIndex(), 0);
            EXPECT_FALSE(f.c.IsCreated());
            EXPECT_FALSE(f.sheet.SetActivePage(1));
            f.Click(IDOK);
            EXPECT_TRUE(f.sheet.isVisible());
            f.a.killAnswer = TRUE;
            f.Click(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(f.log, (Log{"A:create", "A:init", "A:active", "A:kill", "A:kill", "A:kill", "A:kill",
                              "A:apply", "steps done"}));
    }
    {
        // A page that fails to apply becomes the active one; later pages are not applied.
        Fixture f;
        const int result = f.Run([&] {
            EXPECT_TRUE(f.sheet.SetActivePage(1));
            EXPECT_TRUE(f.sheet.SetActivePage(&f.c));
            f.a.applyAnswer = FALSE;
            f.log.clear();
            f.Click(IDOK);
            EXPECT_TRUE(f.sheet.isVisible());
            EXPECT_EQ(f.sheet.GetActivePage(), &f.a);
            EXPECT_EQ(f.sheet.GetTabControl()->currentIndex(), 0);
            f.log.clear();
            // Cancel refused by the active page, then allowed.
            f.a.queryCancelAnswer = FALSE;
            QTest::keyClick(&f.sheet, Qt::Key_Escape);
            EXPECT_TRUE(f.sheet.isVisible());
            f.a.queryCancelAnswer = TRUE;
            QTest::keyClick(f.a.GetDlgItem<QLineEdit>(1000), Qt::Key_Escape);  // Escape inside a page
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(f.log, (Log{"A:query", "A:query", "A:cancel", "B:cancel", "C:cancel", "steps done"}));
    }
}

TEST(PropertySheet, APageThatEndsTheSheetWhileApplyingStopsTheRun) {
    TestApp();
    Fixture f;
    const int result = f.Run([&] {
        f.ClickTab(1);
        f.a.onApply = [&] { f.a.GetParentSheet()->EndDialog(IDCANCEL); };
        f.log.clear();
        f.Click(IDOK);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(f.log, (Log{"B:kill", "A:apply", "steps done"}));
}

TEST(PropertySheet, TabsRenameAndPagesAddedLaterOrWithoutApply) {
    TestApp();
    Log log;
    LogPage hover("Shadow", log);
    Fixture f;
    f.sheet.SetSheetFlags(PSH_NOAPPLYNOW);
    const int result = f.Run([&] {
        EXPECT_FALSE(f.Button(ID_APPLY_NOW)->isVisible());
        EXPECT_TRUE(f.Button(IDOK)->isVisible());
        f.sheet.AddPage(&hover);
        QTabBar* tabs = f.sheet.GetTabControl();
        ASSERT_EQ(tabs->count(), 4);
        EXPECT_EQ(f.sheet.GetPageCount(), 4);
        EXPECT_EQ(f.sheet.GetPage(3), &hover);
        EXPECT_EQ(f.sheet.GetPage(4), nullptr);
        EXPECT_EQ(f.sheet.GetPageIndex(&hover), 3);
        EXPECT_EQ(tabs->currentIndex(), 0);  // adding a page does not switch to it
        EXPECT_EQ(tabs->tabText(3), "Shadow");
        tabs->setTabText(3, "Hover shadow");
        EXPECT_EQ(tabs->tabText(3), "Hover shadow");
        EXPECT_EQ(hover.GetCaption(), "Shadow");
        f.ClickTab(3);
        EXPECT_EQ(f.sheet.GetActivePage(), &hover);
        EXPECT_EQ(f.sheet.QuerySiblings(7, 0), 0);  // B, the page that answers 7, was never made
        f.ClickTab(1);
        EXPECT_EQ(hover.QuerySiblings(7, 0), 70);
        // Ctrl+Tab and Ctrl+Shift+Tab from inside a page step through the pages, round the ends.
        QLineEdit* edit = f.b.GetDlgItem<QLineEdit>(1000);
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(f.sheet.GetActivePage(), &f.c);
        QTest::keyClick(f.c.GetDlgItem<QLineEdit>(1000), Qt::Key_PageDown, Qt::ControlModifier);
        QTest::keyClick(f.sheet.GetTabControl(), Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(f.sheet.GetActivePage(), &f.a);
        QTest::keyClick(f.a.GetDlgItem<QLineEdit>(1000), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(f.sheet.GetActivePage(), &hover);
        f.ClickTab(1);
        QTest::keyClick(f.b.GetDlgItem<QLineEdit>(1000), Qt::Key_Return);  // Enter in a page: OK
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(log, (Log{"Shadow:create", "Shadow:init", "Shadow:active", "Shadow:kill", "Shadow:active",
                        "Shadow:kill", "Shadow:active", "Shadow:kill", "Shadow:apply"}));
}

TEST(PropertySheet, MadePagesOutliveTheSheet) {
    TestApp();
    Log log;
    auto page = std::make_unique<LogPage>("A", log);
    {
        CPropertySheet sheet(std::string("Short-lived"));
        sheet.AddPage(page.get());
        QTimer::singleShot(0, &sheet, [&] { sheet.PressButton(IDCANCEL); });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_TRUE(page->IsCreated());
    }
    // The sheet gave the page back: it is still ours to use and to delete.
    EXPECT_EQ(page->parentWidget(), nullptr);
    EXPECT_EQ(page->GetParentSheet(), nullptr);
    EXPECT_NE(page->GetDlgItem(1000), nullptr);
    page.reset();
}

}  // namespace PropertySheetTest
