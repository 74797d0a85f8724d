// The tool commands and the Draw Options bar's notifications, through real
// clicks and keys on a bar of real controls made here (bar id 969, forwarding
// its WM_COMMAND and WM_NOTIFY to the frame as the program's bar does).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "app/tests/MainFrameTestSupport.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"

namespace {

// Sends an edit's EN_KILLFOCUS to the bar when the edit loses the focus.
class KillFocusNotifier : public QObject {
public:
    KillFocusNotifier(QWidget* bar, QWidget* edit) : QObject(edit), bar_(bar), edit_(edit) {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::FocusOut)
            SendMessage(bar_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(edit_)), EN_KILLFOCUS),
                        reinterpret_cast<LPARAM>(edit_));
        return false;
    }

private:
    QWidget* bar_;
    QWidget* edit_;
};

class ToolCommands : public MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        if (!ToolBarResourcesExist())
            GTEST_SKIP() << "the Main and Draw tool-bar resources are not in the program yet";
        frame_ = LoadedFrame();
        frame_->resize(900, 700);
        frame_->show();
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        bar_ = new QWidget(frame_);
        SetDlgCtrlID(bar_, 969);
        bar_->setGeometry(0, 60, 880, 400);
        SetMessageHandler(bar_, WM_COMMAND,
                          [this](WPARAM w, LPARAM l) { return SendMessage(frame_, WM_COMMAND, w, l); });
        SetMessageHandler(bar_, WM_NOTIFY,
                          [this](WPARAM w, LPARAM l) { return SendMessage(frame_, WM_NOTIFY, w, l); });
        bar_->show();
        bar_->raise();
    }

    void TearDown() override {
        // The bar goes while the frame is whole: its edits report losing the focus.
        delete bar_;
        MainFrameFixture::TearDown();
    }

    void Notify(QWidget* control, UINT code) {
        SendMessage(bar_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                    reinterpret_cast<LPARAM>(control));
    }
    QPoint NextPlace(int width) {
        if (x_ + width > 860) {
            x_ = 4;
            y_ += 28;
        }
        const QPoint place(x_, y_);
        x_ += width + 6;
        return place;
    }
    QCheckBox* AddCheck(UINT id) {
        auto* box = new QCheckBox(QString::number(id), bar_);
        SetDlgCtrlID(box, static_cast<int>(id));
        box->move(NextPlace(70));
        box->show();
        QObject::connect(box, &QCheckBox::clicked, box, [this, box] { Notify(box, BN_CLICKED); });
        return box;
    }
    // One group of radio buttons per container.
    std::vector<QRadioButton*> AddRadios(std::initializer_list<UINT> ids) {
        auto* group = new QWidget(bar_);
        group->setGeometry(QRect(NextPlace(70 * static_cast<int>(ids.size())),
                                 QSize(70 * static_cast<int>(ids.size()), 24)));
        std::vector<QRadioButton*> made;
        int x = 0;
        for (UINT id : ids) {
            auto* radio = new QRadioButton(QString::number(id), group);
            SetDlgCtrlID(radio, static_cast<int>(id));
            radio->move(x, 0);
            x += 70;
            QObject::connect(radio, &QRadioButton::clicked, radio,
                             [this, radio] { Notify(radio, BN_CLICKED); });
            made.push_back(radio);
        }
        group->show();
        return made;
    }
    std::pair<QLineEdit*, C_SpinSliderCtrl*> AddEdit(UINT editId, UINT spinId, int minimum, int maximum) {
        const QPoint place = NextPlace(110);
        auto* edit = new QLineEdit(bar_);
        SetDlgCtrlID(edit, static_cast<int>(editId));
        edit->setGeometry(place.x(), place.y(), 100, 22);
        new KillFocusNotifier(bar_, edit);
        edit->show();  // the spin-slider takes the visible tab stop before it as its buddy
        auto* spin = new C_SpinSliderCtrl(bar_);
        SetDlgCtrlID(spin, static_cast<int>(spinId));
        spin->setGeometry(place.x() + 84, place.y(), 16, 22);
        spin->show();
        spin->SetRange(minimum, maximum);
        return {edit, spin};
    }
    QComboBox* AddCombo(UINT id, int entries) {
        auto* combo = new QComboBox(bar_);
        SetDlgCtrlID(combo, static_cast<int>(id));
        for (int entry = 0; entry < entries; ++entry)
            combo->addItem(QStringLiteral("Entry %1").arg(entry));
        combo->move(NextPlace(100));
        combo->show();
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                         [this, combo] { Notify(combo, CBN_SELCHANGE); });
        return combo;
    }
    // Types the text into the edit and moves the focus on.
    void TypeAndLeave(QLineEdit* edit, const char* text) {
        edit->setFocus();
        ASSERT_TRUE(fw::RunEventLoopUntil([edit] { return edit->hasFocus(); }));
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_TRUE(fw::RunEventLoopUntil([edit] { return !edit->hasFocus(); }));
    }
    // The combo's entry chosen with the keyboard.
    void Choose(QComboBox* combo, int index) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int step = 0; step < index; ++step)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), index);
    }
    CMainFrame::GridSettings Grid() const {
        CMainFrame::GridSettings record;
        frame_->GetGridSettings(record);
        return record;
    }
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(frame_, true);
        return ui.m_bEnabled;
    }

    CMainFrame* frame_ = nullptr;
    QWidget* bar_ = nullptr;
    int x_ = 4;
    int y_ = 4;
};

TEST_F(ToolCommands, ToolButtonsSelectAndTransformToolsAreRefusedWithoutAView) {
    CToolBar* draw = frame_->GetDrawToolBar();
    ASSERT_NE(draw, nullptr);
    auto button = [draw](int tool) {
        const int index = draw->CommandToIndex(static_cast<UINT>(tool));
        return index >= 0 ? draw->GetButton(index) : nullptr;
    };
    for (int tool : {kToolPaintBrush, kToolText, kToolZoom}) {
        QToolButton* pressed = button(tool);
        ASSERT_NE(pressed, nullptr) << tool;
        QTest::mouseClick(pressed, Qt::LeftButton);
        EXPECT_EQ(frame_->GetCurrentTool(), tool);
    }
    // No image view: the transform tools and the Simple Crop are disabled,
    // and the two that cannot stay current give way to the Zoom tool.
    frame_->OnUpdateFrameUI();
    for (int tool : {kToolFreeTransform, kToolAdvancedCrop, kToolFreeDeform, kToolSimpleCrop}) {
        EXPECT_FALSE(Enabled(static_cast<UINT>(tool))) << tool;
        if (QToolButton* shown = button(tool)) {
            EXPECT_FALSE(shown->isEnabled()) << tool;
        }
    }
    EXPECT_TRUE(Enabled(kToolPencil));
    struct Row {
        int current;
        int after;
    };
    for (Row row : {Row{kToolAdvancedCrop, kToolZoom}, Row{kToolSimpleCrop, kToolZoom},
                    Row{kToolPencil, kToolPencil}}) {
        frame_->SelectTool(row.current);
        frame_->OnUpdateFrameUI();
        EXPECT_EQ(frame_->GetCurrentTool(), row.after) << row.current;
    }
    // Asked directly, a transform tool leaves the current tool and its button pressed.
    QToolButton* pencil = button(kToolPencil);
    ASSERT_NE(pencil, nullptr);
    pencil->setDown(false);
    frame_->StartTransformTool(kToolAdvancedCrop);
    EXPECT_EQ(frame_->GetCurrentTool(), kToolPencil);
    EXPECT_TRUE(pencil->isDown());
    EXPECT_TRUE(frame_->CanStartModalEdit());
    CDocument document;
    MainFrameTestAccess::SetModalEdit(*frame_, &document, false);
    EXPECT_FALSE(frame_->CanStartModalEdit());
    MainFrameTestAccess::SetModalEdit(*frame_, nullptr, true);
    EXPECT_FALSE(frame_->CanStartModalEdit());
    MainFrameTestAccess::SetModalEdit(*frame_, nullptr, false);
}

TEST_F(ToolCommands, CheckBoxesStoreWhetherTheyAreChecked) {
    ToolOptions& working = frame_->GetToolOptions();
    SharedToolValues& shared = frame_->GetSharedToolValues();
    struct Row {
        UINT id;
        std::function<int()> stored;
    };
    const std::vector<Row> rows = {
        {514, [&] { return working.buildInk; }},
        {1025, [&] { return working.wetEdges; }},
        {942, [&] { return working.tabletSize; }},
        {941, [&] { return working.tabletOpacity; }},
        {940, [&] { return working.tabletColor; }},
        {766, [&] { return working.linesConnected; }},
        {884, [&] { return working.antiAlias; }},
        {2567, [&] { return working.createObject; }},
        {631, [&] { return working.mergedMatching; }},
        {636, [&] { return working.unrestrictedFill; }},
        {964, [&] { return shared.pencilUpdatesMatching; }},
        {876, [&] { return shared.pencilReplacer; }},
        {920, [&] { return shared.shapeFilled; }},
        {943, [&] { return shared.text.bold; }},
        {945, [&] { return shared.text.italic; }},
        {949, [&] { return shared.text.underline; }},
        {948, [&] { return shared.text.strikeOut; }},
        {537, [&] { return frame_->GetConfirmApply(); }},
        {557, [&] { return frame_->IsDraftMode(); }},
        {854, [&] { return frame_->IsPathVisible(); }},
        {850, [&] { return frame_->GetPathRubberBand(); }},
        {924, [&] { return frame_->GetViewRulers(); }},
        {923, [&] { return Grid().show; }},
        {935, [&] { return Grid().snap; }},
        {856, [&] { return Grid().pixel; }},
        {817, [&] { return Grid().normal; }},
    };
    std::vector<QCheckBox*> boxes;
    for (const Row& row : rows)
        boxes.push_back(AddCheck(row.id));
    for (size_t i = 0; i < rows.size(); ++i) {
        boxes[i]->setChecked(rows[i].stored() == 0);  // the click makes it match the store again
        QTest::mouseClick(boxes[i], Qt::LeftButton);
        EXPECT_EQ(rows[i].stored(), boxes[i]->isChecked() ? 1 : 0) << rows[i].id;
        QTest::mouseClick(boxes[i], Qt::LeftButton);
        EXPECT_EQ(rows[i].stored(), boxes[i]->isChecked() ? 1 : 0) << rows[i].id;
    }
    // SetAntiAlias ticks the bar's box.
    QCheckBox* antiAlias = boxes[6];
    frame_->SetAntiAlias(1);
    EXPECT_TRUE(antiAlias->isChecked());
    frame_->SetAntiAlias(0);
    EXPECT_FALSE(antiAlias->isChecked());
    EXPECT_EQ(frame_->GetAntiAlias(), 0);
}

TEST_F(ToolCommands, CloneModeAndStationaryExcludeEachOther) {
    QCheckBox* aligned = AddCheck(533);
    QCheckBox* stationary = AddCheck(534);
    SharedToolValues& shared = frame_->GetSharedToolValues();
    struct Row {
        bool alignedBefore, stationaryBefore;
        QCheckBox* clicked;
        int mode, still;  // "CloneMode", "CloneStationary" after
    };
    const Row rows[] = {
        {false, true, aligned, 1, 0},     // aligned clears stationary
        {true, false, stationary, 0, 1},  // stationary clears aligned
        {true, false, aligned, 0, 0},     // clearing aligned leaves stationary as it was
        {false, true, stationary, 0, 0},
    };
    for (const Row& row : rows) {
        aligned->setChecked(row.alignedBefore);
        stationary->setChecked(row.stationaryBefore);
        shared.cloneMode = row.alignedBefore;
        shared.cloneStationary = row.stationaryBefore;
        QTest::mouseClick(row.clicked, Qt::LeftButton);
        EXPECT_EQ(shared.cloneMode, row.mode);
        EXPECT_EQ(shared.cloneStationary, row.still);
        EXPECT_EQ(aligned->isChecked(), row.mode == 1);
        EXPECT_EQ(stationary->isChecked(), row.still == 1);
    }
}

TEST_F(ToolCommands, EditsClampWriteBackAndLeaveAnUnchangedValueAlone) {
    ToolOptions& working = frame_->GetToolOptions();
    struct Row {
        UINT edit, spin;
        int minimum, maximum;
        std::function<int&()> stored;
        int before;
        const char* typed;
        int shown;
    };
    const std::vector<Row> rows = {
        {819, 820, 1, 100, [&]() -> int& { return working.opacity; }, 60, "0", 1},
        {819, 820, 1, 100, [&]() -> int& { return working.opacity; }, 60, "150", 100},
        {819, 820, 1, 100, [&]() -> int& { return working.opacity; }, 50, "50", 50},
        {819, 820, 1, 100, [&]() -> int& { return working.opacity; }, 100, "150",
         100},  // clamped to the stored value: written back, the spin untouched
        {953, 937, 0, 255, [&]() -> int& { return working.tolerance; }, 10, "-5", 0},
        {595, 596, 1, 200, [&]() -> int& { return working.fadingSteps; }, 10, "999", 200},
        {597, 598, 0, 250, [&]() -> int& { return working.feather; }, 10, "42", 42},
        {929, 930, 1, 80, [&]() -> int& { return working.lineWidth; }, 10, "81", 80},
        {933, 934, 6, 200, [&]() -> int& { return frame_->GetSharedToolValues().text.size; }, 10, "5", 6},
    };
    std::map<UINT, std::pair<QLineEdit*, C_SpinSliderCtrl*>> made;
    for (const Row& row : rows) {
        if (!made.count(row.edit))
            made[row.edit] = AddEdit(row.edit, row.spin, row.minimum, row.maximum);
    }
    for (const Row& row : rows) {
        auto [edit, spin] = made[row.edit];
        row.stored() = row.before;
        const int marker = row.minimum + 3;  // the spin's position before, when nothing should move it
        spin->SetPos(marker);
        TypeAndLeave(edit, row.typed);
        EXPECT_EQ(edit->text().toStdString(), std::to_string(row.shown)) << row.edit << " " << row.typed;
        EXPECT_EQ(row.stored(), row.shown) << row.edit;
        EXPECT_EQ(spin->GetPos(), row.shown == row.before ? marker : row.shown)
            << row.edit << " " << row.typed;
        if (row.edit == 819 && row.shown != row.before) {
            EXPECT_EQ(working.opacityByte, OpacityToByte(row.shown));
        }
    }
    // A spin step runs the same rule.
    auto [opacityEdit, opacitySpin] = made[819];
    working.opacity = 40;
    opacitySpin->SetPos(40);
    QTest::mouseClick(opacitySpin->GetSpin()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(working.opacity, 41);
    EXPECT_EQ(working.opacityByte, OpacityToByte(41));
    EXPECT_EQ(opacityEdit->text(), "41");
    EXPECT_EQ(opacitySpin->GetPos(), 41);
    // The grid's minimum zoom reaches the record.
    auto [zoomEdit, zoomSpin] = AddEdit(804, 805, 8, 16);
    TypeAndLeave(zoomEdit, "20");
    CMainFrame::GridSettings record;
    frame_->GetGridSettings(record);
    EXPECT_EQ(record.minZoom, 16);
    EXPECT_EQ(zoomSpin->GetPos(), 16);
    for (UINT spin : {596u, 805u, 937u, 820u, 934u, 598u, 930u, 960u, 874u, 544u})
        EXPECT_TRUE(Enabled(spin)) << spin;
}

TEST_F(ToolCommands, CombosStoreTheirSelection) {
    ToolOptions& working = frame_->GetToolOptions();
    SharedToolValues& shared = frame_->GetSharedToolValues();
    struct Row {
        UINT id;
        int entries, chosen;
        std::function<int()> stored;
        int expected;
    };
    const std::vector<Row> rows = {
        {505, 26, 5, [&] { return working.blendIndex; }, 5},
        {594, 3, 2, [&] { return working.fadingMode; }, 2},
        {801, 4, 3, [&] { return working.matchMode; }, 3},
        {921, 5, 4, [&] { return shared.shapeShape; }, 4},
        {950, 4, 2, [&] { return frame_->GetFontIndex(); }, 2},
        {1027, 31, 0, [&] { return frame_->GetZoomEntry(); }, -14},
        {1027, 31, 14, [&] { return frame_->GetZoomEntry(); }, 0},
        {1027, 31, 30, [&] { return frame_->GetZoomEntry(); }, 16},
    };
    std::map<UINT, QComboBox*> made;
    for (const Row& row : rows) {
        if (!made.count(row.id))
            made[row.id] = AddCombo(row.id, row.entries);
        // Start from another entry so that the choice is a change.
        made[row.id]->setCurrentIndex(row.chosen == 1 ? 2 : 1);
        Choose(made[row.id], row.chosen);
        EXPECT_EQ(row.stored(), row.expected) << row.id << " " << row.chosen;
    }
    EXPECT_EQ(shared.text.fontName, "Entry 2");
    // Grid style: the colour of the record follows it.
    QComboBox* style = AddCombo(695, 6);
    struct StyleRow {
        int style;
        COLORREF color;
    };
    for (StyleRow row : {StyleRow{1, RGB(0, 0, 0)}, StyleRow{2, RGB(0xC0, 0xC0, 0xC0)},
                         StyleRow{3, RGB(0x80, 0x80, 0x80)}, StyleRow{4, frame_->GetCustomGridColor()},
                         StyleRow{5, RGB(255, 255, 255)}, StyleRow{0, RGB(255, 255, 255)}}) {
        Choose(style, row.style);
        CMainFrame::GridSettings record;
        frame_->GetGridSettings(record);
        EXPECT_EQ(record.color, row.color) << row.style;
    }
}

TEST_F(ToolCommands, RadioGroupsSetTheirIndexes) {
    SharedToolValues& shared = frame_->GetSharedToolValues();
    auto align = AddRadios({946, 944, 947});
    for (int index : {1, 2, 0, 2}) {
        QTest::mouseClick(align[static_cast<size_t>(index)], Qt::LeftButton);
        EXPECT_EQ(shared.text.align, index);
    }
    auto selection = AddRadios({56038, 56039, 56040, 56041, 56043});
    auto drawing = AddRadios({56064, 56065, 56067, 56068, 2568});
    auto pens = AddRadios({848, 841, 853, 852, 842, 843, 846});
    for (int index : {3, 0, 2}) {
        QTest::mouseClick(selection[static_cast<size_t>(index)], Qt::LeftButton);
        EXPECT_EQ(shared.selShape, index);
        QTest::mouseClick(drawing[static_cast<size_t>(index)], Qt::LeftButton);
        EXPECT_EQ(shared.shapeShape, index);
    }
    for (int pen = 6; pen >= 0; --pen) {
        QTest::mouseClick(pens[static_cast<size_t>(pen)], Qt::LeftButton);
        EXPECT_EQ(frame_->GetPathTool(), pen);
        EXPECT_EQ(CMainFrame::GetPathToolControl(pen),
                  static_cast<UINT>(GetDlgCtrlID(pens[static_cast<size_t>(pen)])));
    }
    EXPECT_EQ(CMainFrame::GetPathToolControl(7), 848u);
    EXPECT_EQ(CMainFrame::GetPathToolControl(-1), 848u);

    // Choosing a custom shape checks the custom button of the current tool's group.
    QComboBox* custom = AddCombo(2524, 4);
    struct Row {
        int tool;
        std::vector<QRadioButton*>* group;
        int SharedToolValues::*field;
    };
    for (Row row : {Row{kToolShape, &drawing, &SharedToolValues::shapeShape},
                    Row{kToolShapeSelection, &selection, &SharedToolValues::selShape}}) {
        frame_->SelectTool(row.tool);
        custom->setCurrentIndex(0);
        QTest::mouseClick((*row.group)[0], Qt::LeftButton);  // the rectangle
        ASSERT_EQ(shared.*row.field, 0);
        Choose(custom, 2);
        EXPECT_EQ(frame_->GetCustomShapeIndex(), 2);
        EXPECT_EQ(shared.*row.field, 4) << row.tool;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ((*row.group)[i]->isChecked(), i == 4) << row.tool << " " << i;
    }
}

TEST_F(ToolCommands, PathGaugeFillsByToleranceAndContrast) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 20;
    constexpr int kStride = (kWidth * 3 + 3) & ~3;
    std::vector<BYTE> bits(static_cast<size_t>(kStride * kHeight));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    auto pixel = [&](int x, int y) {
        const BYTE* p = &bits[static_cast<size_t>((kHeight - 1 - y) * kStride + x * 3)];
        return RGB(p[2], p[1], p[0]);
    };
    const QColor faceColor = QApplication::palette().color(QPalette::Button);
    const COLORREF face = RGB(faceColor.red(), faceColor.green(), faceColor.blue());
    const COLORREF green = RGB(0, 255, 0);
    const COLORREF red = RGB(255, 0, 0);
    struct Row {
        double tolerance;
        int contrast;
        COLORREF leftTop, leftBottom, rightTop, rightBottom;  // at rows 5 and 15
    };
    const Row rows[] = {
        {10.0, 100, green, green, red, red},
        {0.5, 0, face, face, face, face},
        {5.0, 50, face, green, face, red},  // green from row 10, red from row 10
    };
    PathToolSettings& path = frame_->GetSharedToolValues().path;
    for (const Row& row : rows) {
        std::fill(bits.begin(), bits.end(), BYTE{0x55});
        auto dc = CDC::CreateCompatibleDC(nullptr);
        ASSERT_TRUE(dc->AttachDib(&header, bits.data()));
        path.freeTolerance = row.tolerance;
        path.magContrast = row.contrast;
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = 845;
        item.itemAction = ODA_DRAWENTIRE;
        item.pDC = dc.get();
        item.rcItem = RECT{0, 0, kWidth, kHeight};
        frame_->DrawPathGauge(&item);
        dc.reset();
        EXPECT_EQ(pixel(10, 5), row.leftTop) << row.tolerance;
        EXPECT_EQ(pixel(10, 15), row.leftBottom) << row.tolerance;
        EXPECT_EQ(pixel(30, 5), row.rightTop) << row.contrast;
        EXPECT_EQ(pixel(30, 15), row.rightBottom) << row.contrast;
    }
}

TEST_F(ToolCommands, GridRecordRoundTripsAllButColourAndPen) {
    CMainFrame::GridSettings record;
    frame_->GetGridSettings(record);
    const std::uint32_t color = record.color;
    const std::int32_t pen = record.penStyle;
    CMainFrame::GridSettings changed = record;
    changed.color = color ^ 0xFFFFFF;
    changed.penStyle = pen + 2;
    changed.size = 24;
    changed.minZoom = 12;
    changed.sizeInch = 0.5;
    changed.sizeCent = 2.5;
    changed.show = !record.show;
    changed.normal = !record.normal;
    changed.pixel = !record.pixel;
    changed.snap = !record.snap;
    frame_->SetGridSettings(changed);
    CMainFrame::GridSettings back;
    frame_->GetGridSettings(back);
    EXPECT_EQ(back.color, color);
    EXPECT_EQ(back.penStyle, pen);
    changed.color = color;
    changed.penStyle = pen;
    EXPECT_EQ(std::memcmp(&back, &changed, sizeof back), 0);
    // The record's bytes as image views read them.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&back);
    EXPECT_EQ(bytes[8], 24);
    EXPECT_EQ(bytes[12], 12);
    double inch = 0;
    std::memcpy(&inch, bytes + 16, sizeof inch);
    EXPECT_EQ(inch, 0.5);
}

TEST_F(ToolCommands, ImageViewCommandsWithoutAViewAndObjectOptions) {
    std::vector<UINT> shown;
    SetMessageBoxResponder([&shown](const MessageBoxCall& call) {
        shown.push_back(call.stringId);
        return IDOK;
    });
    for (UINT id : {844u, 849u})
        SendMessage(frame_, WM_COMMAND, id, 0);
    EXPECT_FALSE(frame_->RequirePath());
    SetMessageBoxResponder({});
    EXPECT_EQ(shown, (std::vector<UINT>{2272, 2272, 2268}));
    for (UINT id : {2611u, 2614u, 2608u, 2609u})
        EXPECT_FALSE(Enabled(id)) << id;

    struct Row {
        UINT id;
        std::function<int()> flag;
    };
    for (const Row& row : {Row{33373, [this] { return frame_->GetSelectAcrossLayers(); }},
                           Row{33355, [this] { return frame_->GetAlwaysSelectable(); }}}) {
        const int before = row.flag();
        SendMessage(frame_, WM_COMMAND, row.id, 0);
        EXPECT_EQ(row.flag(), !before) << row.id;
        CCmdUI ui(row.id);
        ui.DoUpdate(frame_, true);
        EXPECT_TRUE(ui.m_bEnabled);
        EXPECT_EQ(ui.m_nCheck, row.flag());
    }
}

TEST_F(ToolCommands, MagneticRadiusStepsAndPressureScaling) {
    PathToolSettings& path = frame_->GetSharedToolValues().path;
    struct Row {
        int before;
        bool increase;
        int after;
    };
    for (Row row : {Row{10, true, 11}, Row{40, true, 40}, Row{10, false, 9}, Row{1, false, 1}}) {
        path.magRadius = row.before;
        row.increase ? frame_->IncreaseMagneticRadius() : frame_->DecreaseMagneticRadius();
        EXPECT_EQ(path.magRadius, row.after);
    }
    path.magRadius = 10;
    path.magContrast = 25;
    EXPECT_EQ(frame_->GetMagneticRadiusWithPressure(), 10);  // no tablet
    EXPECT_EQ(frame_->GetMagneticContrastWithPressure(), 25);
    struct Scale {
        int value, pressure, maximum, expected;
    };
    for (Scale s : {Scale{10, 255, 40, 1}, Scale{10, 0, 40, 10}, Scale{40, 128, 40, 20},
                    Scale{100, 0, 100, 100}, Scale{100, 200, 100, 21}}) {
        EXPECT_EQ(CMainFrame::ScaleByPressure(s.value, s.pressure, s.maximum), s.expected)
            << s.value << " " << s.pressure;
    }
}

}  // namespace
