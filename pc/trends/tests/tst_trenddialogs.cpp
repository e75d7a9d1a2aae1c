// The trend's visible-curves and begin-time dialogs, their swatch and
// scroll bar, on a trend restored over a real data-logger service and the
// test host's screen controller.

#include "begintimedialog.h"
#include "brushlabel.h"
#include "hxytrend.h"
#include "myscrollbar.h"
#include "trendtesting.h"
#include "trendwidgettesting.h"
#include "visiblecurvesdialog.h"

#include "htimetickwidget.h"
#include "khost.h"
#include "kxycurve.h"
#include "platform.h"
#include "testhost.h"
#include "waituntil.h"
#include "writtenactions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class TrendDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.isValid()) << qPrintable(line.project.error());
        Platform *platform = Platform::getInstance();
        platform->loadingProject();
        platform->setOrientation(0);
        platform->setScreenSize(800, 480);
        host.controller().setPanelSize(800, 480);
    }

    void TearDown() override { delete trend.data(); }

    void restore(const TrendSettings &settings)
    {
        trend = new HXYTrend(nullptr, 0);
        QByteArray bytes = TrendBytes::compiled(settings);
        KDataStream stream(&bytes, KDataStream::Read);
        trend->initWidget(stream);
        trend->grab();
    }

    // Runs `step` once the begin-time dialog waits on the panel; a dialog
    // still up after 5 s is closed, so a failing test cannot hang.
    void whileBeginDialogWaits(const std::function<void(BeginTimeDialog *)> &step)
    {
        // Both timers go with the test's screen controller.
        QTimer::singleShot(0, &host.controller(), [this, step] {
            auto *dialog = qobject_cast<BeginTimeDialog *>(host.controller().lastPopup());
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                step(dialog);
        });
        QTimer::singleShot(5000, &host.controller(), [this] {
            if (QWidget *popup = host.controller().lastPopup())
                popup->close();
        });
    }

    LoggedLine line{1000};
    LoggerRegistry registry{&line.service};
    TestHost host;
    QPointer<HXYTrend> trend;
};

// Runs `step` on the visible-curves dialog once its modal loop runs; the
// timers go with `trend`.
void whileModal(QObject *trend, const std::function<void(VisibleCurvesDialog *)> &step)
{
    QTimer::singleShot(0, trend, [step] {
        auto *dialog = qobject_cast<VisibleCurvesDialog *>(QApplication::activeModalWidget());
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            step(dialog);
    });
    QTimer::singleShot(5000, trend, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

TEST_F(TrendDialogsTest, PressingASwatchTogglesItsBoxAndEscapeAppliesTheBoxes)
{
    TrendSettings settings;
    settings.curves = {CurveSettings{0}, CurveSettings{1, LoggedLine::Hide}, CurveSettings{-1}};
    restore(settings);
    QSignalSpy actions(trend.data(), &HXYTrend::KActionSignal);
    QStringList names;
    whileModal(trend, [&](VisibleCurvesDialog *dialog) {
        for (int i = 0; i < 3; ++i)
            names << dialog->checkBox(i)->text();
        EXPECT_TRUE(dialog->checkBox(1)->isChecked());
        QTest::mouseClick(dialog->swatch(1), Qt::LeftButton);
        EXPECT_FALSE(dialog->checkBox(1)->isChecked());
        QTest::mouseClick(dialog->swatch(0), Qt::LeftButton);
        QTest::mouseClick(dialog->swatch(0), Qt::LeftButton);
        EXPECT_TRUE(dialog->checkBox(0)->isChecked());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    trend->triggerCurveVisible();

    EXPECT_EQ(names, (QStringList{"Level", "Speed", "Sample Curve"}));
    EXPECT_TRUE(trend->isCurveVisible(0));
    EXPECT_FALSE(trend->isCurveVisible(1));
    EXPECT_TRUE(trend->isCurveVisible(2));
    // The hidden curve's tag, which read nothing, is written 1; the curves
    // left as they were are not written.
    const QList<WrittenActions::Write> writes = tagWrites(actions);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.first().command.stringKey(), tagCommand(LoggedLine::Hide).stringKey());
    EXPECT_EQ(writes.first().bytes.toHex(), QByteArray("01"));
}

TEST_F(TrendDialogsTest, TheSwatchIsABarOfTheCurvesColour)
{
    KXYTrendCurve curve(3);
    QFont font;
    font.setPixelSize(20);
    BrushLabel swatch(nullptr, font, curve.linePen, nullptr);
    EXPECT_EQ(swatch.width(), QFontMetrics(font).boundingRect("XXXX").width());
    EXPECT_EQ(swatch.height(), QFontMetrics(font).boundingRect("XXXX").height() + 4);
    EXPECT_EQ(swatch.swatchPen().width(), swatch.height());
    const QImage image = swatch.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), curve.linePen.pen().color());
    EXPECT_EQ(image.pixelColor(swatch.width() - 2, swatch.height() - 2), curve.linePen.pen().color());
}

TEST_F(TrendDialogsTest, TheCurveListScrollsWithAWideBar)
{
    MyScrollBar bar;
    EXPECT_EQ(bar.sizeHint().width(), 35);
    bar.setPreferredWidth(50);
    EXPECT_EQ(bar.sizeHint().width(), 50);
    EXPECT_EQ(bar.minimumWidth(), 50);
    EXPECT_EQ(bar.style()->objectName().toLower(), QStringLiteral("windows"));

    TrendSettings settings;
    restore(settings);
    VisibleCurvesDialog dialog(*trend);
    auto *scroll = dialog.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_NE(dynamic_cast<MyScrollBar *>(scroll->verticalScrollBar()), nullptr);
    EXPECT_EQ(dialog.maximumHeight(), 240);
    EXPECT_EQ(dialog.minimumWidth(), 400);
}

TEST_F(TrendDialogsTest, OkSetsTheBeginTimeAndReloadsALogMostlyMissing)
{
    ASSERT_TRUE(line.recordMany(400));
    restore(TrendSettings());
    ASSERT_EQ(trend->buffer().stamps().size(), 200);
    whileBeginDialogWaits([](BeginTimeDialog *dialog) {
        dialog->yearBox()->setValue(2024);
        dialog->monthBox()->setValue(3);
        dialog->dayBox()->setValue(5);
        dialog->hourBox()->setValue(14);
        dialog->minuteBox()->setValue(10);
        dialog->secondBox()->setValue(0);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    trend->triggerSetBeginTime();

    const QDateTime chosen(QDate(2024, 3, 5), QTime(14, 10), Qt::LocalTime);
    EXPECT_EQ(trend->getBeginTime(), unsigned(chosen.toSecsSinceEpoch()));
    EXPECT_FALSE(trend->isRunning());
    EXPECT_EQ(trend->buffer().stamps().size(), 400);
    EXPECT_TRUE(waitUntil([&] { return host.controller().lastPopup() == nullptr; }, 1000));
}

TEST_F(TrendDialogsTest, CancelOnlyPauses)
{
    ASSERT_TRUE(line.recordMany(400));
    restore(TrendSettings());
    const unsigned int begin = trend->getBeginTime();
    whileBeginDialogWaits([](BeginTimeDialog *dialog) {
        dialog->yearBox()->setValue(2030);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    trend->triggerSetBeginTime();
    EXPECT_EQ(trend->getBeginTime(), begin);
    EXPECT_FALSE(trend->isRunning());
    EXPECT_EQ(trend->buffer().stamps().size(), 200);
}

TEST_F(TrendDialogsTest, ASecondSetBeginWhileTheDialogIsOpenDoesNothing)
{
    restore(TrendSettings());
    int popupsDuringTheSecond = -1;
    whileBeginDialogWaits([&](BeginTimeDialog *dialog) {
        trend->triggerSetBeginTime();
        popupsDuringTheSecond = host.controller().popupCount();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    trend->triggerSetBeginTime();
    EXPECT_EQ(popupsDuringTheSecond, 1);
    EXPECT_EQ(host.controller().popupCount(), 1);
}

TEST_F(TrendDialogsTest, AnInvalidDateKeepsTheBeginTime)
{
    restore(TrendSettings());
    const unsigned int begin = trend->getBeginTime();
    whileBeginDialogWaits([](BeginTimeDialog *dialog) {
        dialog->monthBox()->setValue(4);
        dialog->dayBox()->setValue(31);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    trend->triggerSetBeginTime();
    EXPECT_EQ(trend->getBeginTime(), begin);
}

TEST_F(TrendDialogsTest, TheWaitEndsWhenTheTrendGoes)
{
    restore(TrendSettings());
    whileBeginDialogWaits([this](BeginTimeDialog *) { trend->deleteLater(); });
    trend->triggerSetBeginTime();
    EXPECT_TRUE(trend.isNull());
    EXPECT_EQ(host.controller().lastPopup(), nullptr);
}

TEST_F(TrendDialogsTest, TheWaitEndsWhenTheApplicationCloses)
{
    restore(TrendSettings());
    whileBeginDialogWaits([](BeginTimeDialog *) { KHost::setExit(true); });
    trend->triggerSetBeginTime();
    EXPECT_FALSE(trend->isRunning());
}

TEST_F(TrendDialogsTest, OnAPanel1024WideTheDialogIsSizedForIt)
{
    Platform::getInstance()->setScreenSize(1024, 600);
    host.controller().setPanelSize(1024, 600);
    restore(TrendSettings());
    QFont dialogFont;
    QSize dialogSize;
    QPoint placed;
    whileBeginDialogWaits([&](BeginTimeDialog *dialog) {
        dialogFont = dialog->font();
        dialogSize = dialog->size();
        placed = dialog->pos();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    trend->triggerSetBeginTime();
    EXPECT_EQ(dialogFont.pixelSize(), 36);
    EXPECT_EQ(dialogSize.width(), 614);
    EXPECT_EQ(placed, QPoint((1024 - dialogSize.width()) / 2, (600 - dialogSize.height()) / 2));
}

TEST_F(TrendDialogsTest, OnATurnedPanelTheDialogTakesItsTurnedSides)
{
    Platform::getInstance()->setScreenSize(800, 480);
    Platform::getInstance()->setOrientation(1);
    host.controller().setPanelSize(480, 800);
    restore(TrendSettings());
    QSize dialogSize;
    whileBeginDialogWaits([&](BeginTimeDialog *dialog) {
        dialogSize = dialog->size();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    trend->triggerSetBeginTime();
    // 0.6 of 480 × 800, and no narrower than its boxes.
    EXPECT_EQ(dialogSize.height(), 480);
    EXPECT_LT(dialogSize.width(), 480);
}

TEST(BeginTimeDialogTest, ItsScaleGrowsWithThePanelWidth)
{
    struct ScaleCase
    {
        int width;
        int scale;
    };
    for (const ScaleCase &c : {ScaleCase{320, 1}, ScaleCase{499, 1}, ScaleCase{500, 1}, ScaleCase{999, 1},
                               ScaleCase{1024, 2}, ScaleCase{1500, 2}, ScaleCase{1920, 2}})
        EXPECT_EQ(BeginTimeDialog::scaleFor(c.width), c.scale) << c.width;
}

} // namespace
