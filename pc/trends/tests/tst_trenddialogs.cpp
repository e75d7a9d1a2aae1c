// The trends' visible-curves and begin-time dialogs, their swatch and
// scroll bar, on trends restored over a real data-logger service and the
// test host's screen controller.

#include "begintimedialog.h"
#include "brushlabel.h"
#include "hgrouptrend.h"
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
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Opens the trends' dialogs through the same slots the trend actions use and checks what the
// dialogs leave behind in the trend. Those slots return only once their dialog is finished, so a
// test first queues a step with whileModal() or whileBeginDialogWaits() and then calls the slot,
// whose own event loop runs the step. The step works the dialog and copies out what the test
// needs, because the dialog may be gone afterwards. The fixture supplies the logger service, the
// screen controller and a trend restored from compiled bytes, and a few tests build the dialogs
// directly.
class TrendDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.isValid()) << qPrintable(line.project.error());
        // The platform is one object for the whole process. Tests below change its size and
        // orientation, so each test sets both again.
        Platform *platform = Platform::getInstance();
        platform->loadingProject();
        platform->setOrientation(0);
        platform->setScreenSize(800, 480);
        host.controller().setPanelSize(800, 480);
    }

    // Runs before the members are destroyed, so the trend goes while the controller and the logger
    // service still exist. If a test has already deleted it, the QPointer is null and the delete
    // does nothing.
    void TearDown() override { delete trend.data(); }

    void restore(const TrendSettings &settings) { restore(new HXYTrend(nullptr, 0), TrendBytes::compiled(settings)); }

    // A group trend on the ids, without a switch tag.
    void restoreGroupTrend(const TrendSettings &settings, const QList<int> &dataLogIds)
    {
        restore(new HGroupTrend(nullptr, 0), TrendBytes::compiledGroupTrend(settings, dataLogIds, -1));
    }

    // Takes over `made` through the QPointer, which TearDown() deletes. The bytes come by value
    // because the stream needs a buffer of its own to point at for the length of the call.
    void restore(HXYTrend *made, QByteArray bytes)
    {
        trend = made;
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
            // A timer of 0 ms fires on the first pass of the event loop, which is the one the
            // dialog's wait runs. The cast gives null if no popup, or another kind, is up; the
            // step is then skipped and the test fails.
            auto *dialog = qobject_cast<BeginTimeDialog *>(host.controller().lastPopup());
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                step(dialog);
        });
        // Asks for the popup again when it fires instead of keeping a pointer, which would dangle
        // once the dialog has closed.
        QTimer::singleShot(5000, &host.controller(), [this] {
            if (QWidget *popup = host.controller().lastPopup())
                popup->close();
        });
    }

    // The order matters: the registry points at the line's service, and members are destroyed from
    // the last to the first, so the service outlives its registration.
    LoggedLine line{1000, LoggedLine::TwoGroups};
    LoggerRegistry registry{&line.service};
    TestHost host;
    QPointer<HXYTrend> trend;
};

// Runs `step` on the visible-curves dialog once its modal loop runs; the
// timers go with `trend`.
void whileModal(QObject *trend, const std::function<void(VisibleCurvesDialog *)> &step)
{
    // The step is copied into the timer, so it doesn't depend on the caller's temporary. This
    // dialog is found as the application's modal widget, while the begin-time dialog is found
    // through the screen controller.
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
    // The second curve has a tag that hides it, and the third stands on no column, which gives it
    // the name \"Sample Curve\".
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
        // Two presses bring the first box back to where it was, so this curve counts as unchanged
        // and must cause no write.
        QTest::mouseClick(dialog->swatch(0), Qt::LeftButton);
        QTest::mouseClick(dialog->swatch(0), Qt::LeftButton);
        EXPECT_TRUE(dialog->checkBox(0)->isChecked());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Blocks until Escape has closed the dialog, so the names and the curves' states can be
    // checked right after it.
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
    // The pen is as wide as the label is high, so a single line fills the whole swatch. The pixels
    // near two opposite corners check that no edge is left bare.
    EXPECT_EQ(swatch.swatchPen().width(), swatch.height());
    const QImage image = swatch.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), curve.linePen.pen().color());
    EXPECT_EQ(image.pixelColor(swatch.width() - 2, swatch.height() - 2), curve.linePen.pen().color());
}

TEST_F(TrendDialogsTest, TheCurveListScrollsWithAWideBar)
{
    MyScrollBar bar;
    EXPECT_EQ(bar.sizeHint().width(), 35);
    // The preferred width becomes the minimum as well, so a layout can't squeeze the bar below it.
    bar.setPreferredWidth(50);
    EXPECT_EQ(bar.sizeHint().width(), 50);
    EXPECT_EQ(bar.minimumWidth(), 50);
    EXPECT_EQ(bar.style()->objectName().toLower(), QStringLiteral("windows"));

    TrendSettings settings;
    restore(settings);
    // Built directly and never run, since only its parts and limits are looked at.
    VisibleCurvesDialog dialog(*trend);
    auto *scroll = dialog.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_NE(dynamic_cast<MyScrollBar *>(scroll->verticalScrollBar()), nullptr);
    // On the 800 × 480 panel these limits equal half the panel's height and half its width.
    EXPECT_EQ(dialog.maximumHeight(), 240);
    EXPECT_EQ(dialog.minimumWidth(), 400);
}

TEST_F(TrendDialogsTest, OkSetsTheBeginTimeAndReloadsALogMostlyMissing)
{
    ASSERT_TRUE(line.recordMany(400));
    restore(TrendSettings());
    // Restoring loads 200 of the 400 records; the count of 400 after OK therefore shows that the
    // log was read again.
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

    // The boxes hold local time, so the expected seconds are computed from local time too and the
    // test holds in any time zone.
    const QDateTime chosen(QDate(2024, 3, 5), QTime(14, 10), Qt::LocalTime);
    EXPECT_EQ(trend->getBeginTime(), unsigned(chosen.toSecsSinceEpoch()));
    EXPECT_FALSE(trend->isRunning());
    EXPECT_EQ(trend->buffer().stamps().size(), 400);
    // The popup may still be registered when the slot returns, so its removal is waited for.
    EXPECT_TRUE(waitUntil([&] { return host.controller().lastPopup() == nullptr; }, 1000));
}

TEST_F(TrendDialogsTest, CancelOnlyPauses)
{
    ASSERT_TRUE(line.recordMany(400));
    restore(TrendSettings());
    const unsigned int begin = trend->getBeginTime();
    whileBeginDialogWaits([](BeginTimeDialog *dialog) {
        // A changed year makes sure that Cancel really drops the boxes: had they been applied, the
        // begin time would differ.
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
    // Stays -1 if the step never runs, which fails the check below instead of passing unnoticed.
    int popupsDuringTheSecond = -1;
    whileBeginDialogWaits([&](BeginTimeDialog *dialog) {
        // Called from inside the first call's wait. It has to return at once, or the click on
        // Cancel in this step would never be reached.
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
        // The day box goes to 31 in every month, so 31 April can be entered and it is OK that has
        // to turn it down.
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
    // deleteLater() lets this step finish before the trend is destroyed. The trend still goes
    // while its own slot is waiting, so the slot can't touch any member once the wait is over.
    whileBeginDialogWaits([this](BeginTimeDialog *) { trend->deleteLater(); });
    trend->triggerSetBeginTime();
    EXPECT_TRUE(trend.isNull());
    EXPECT_EQ(host.controller().lastPopup(), nullptr);
}

TEST_F(TrendDialogsTest, TheWaitEndsWhenTheApplicationCloses)
{
    restore(TrendSettings());
    // The dialog gets neither OK nor Cancel; the exit flag alone has to end the wait.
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
    // Font, size and position are copied while the dialog is up.
    whileBeginDialogWaits([&](BeginTimeDialog *dialog) {
        dialogFont = dialog->font();
        dialogSize = dialog->size();
        placed = dialog->pos();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    trend->triggerSetBeginTime();
    // The scale for a width of 1024 is 2, and 2 × 18 gives 36, where an 800 wide panel has 18.
    EXPECT_EQ(dialogFont.pixelSize(), 36);
    // 0.6 × 1024 is 614.4, cut to 614. The dialog is centred, so its left edge is at (1024 - 614)
    // / 2 = 205.
    EXPECT_EQ(dialogSize.width(), 614);
    EXPECT_EQ(placed, QPoint((1024 - dialogSize.width()) / 2, (600 - dialogSize.height()) / 2));
}

TEST_F(TrendDialogsTest, OnATurnedPanelTheDialogTakesItsTurnedSides)
{
    Platform::getInstance()->setScreenSize(800, 480);
    Platform::getInstance()->setOrientation(1);
    // The platform keeps the unturned 800 × 480 along with the orientation, while the controller
    // is given the sides as they appear after turning.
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
    // 0.6 × 480 would be 288, but the boxes may need more, so the width is only checked to fit the
    // panel.
    EXPECT_LT(dialogSize.width(), 480);
}

// What tells the two trends' begin-time forms apart, as the trend dialog's form defines it.
struct BeginForm
{
    const char *secondLabel;
    int initialYear;
    bool arrows;
    int boxHeight;
    int yearMinimumWidth;
};

const BeginForm XYTrendForm{"Sec:", 2016, false, 41, 60};
const BeginForm GroupTrendForm{"Second:", 2013, true, 41, 70};

// The texts in reading order, each box's range, first value and size, and
// the buttons, checked against `form`; the year box no wider than six
// digits of `trendFont`.
void expectForm(const BeginTimeDialog &dialog, const BeginForm &form, const QFont &trendFont)
{
    // The window title takes place 0, which moves the label of box i to place i + 1.
    QStringList texts{dialog.windowTitle()};
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    for (const QPushButton *button : {dialog.okButton(), dialog.cancelButton()}) {
        texts << button->text();
        EXPECT_EQ(button->minimumSize(), QSize(75, 41)) << qPrintable(button->text());
    }
    const QStringList expected{"Set Begin Time", "Year:", "Month:", "Day:", "Hour:", "Minute:", form.secondLabel,
                               "OK", "Cancel"};
    // Joined into one string, a failure prints the whole form at once and shows a text that is
    // missing or out of order.
    EXPECT_EQ(texts.join(" | ").toStdString(), expected.join(" | ").toStdString());

    // The boxes stand in the order of their labels, because the trace below finds each label by
    // the box's place.
    const struct
    {
        QSpinBox *box;
        int minimum;
        int maximum;
        int value;
    } boxes[] = {{dialog.yearBox(), 2010, 2100, form.initialYear}, {dialog.monthBox(), 1, 12, 1},
                 {dialog.dayBox(), 1, 31, 1},   {dialog.hourBox(), 0, 23, 1},
                 {dialog.minuteBox(), 0, 59, 0}, {dialog.secondBox(), 0, 59, 0}};
    for (const auto &b : boxes) {
        // The distance from the start of the array is the box's index, so the year box, 0, is
        // named by texts[1], \"Year:\". This works because the loop takes its elements by
        // reference.
        SCOPED_TRACE(qPrintable(texts.value(1 + int(&b - boxes))));
        EXPECT_EQ(b.box->minimum(), b.minimum);
        EXPECT_EQ(b.box->maximum(), b.maximum);
        EXPECT_EQ(b.box->value(), b.value);
        EXPECT_EQ(b.box->minimumHeight(), form.boxHeight);
        EXPECT_EQ(b.box->buttonSymbols() != QAbstractSpinBox::NoButtons, form.arrows);
    }
    EXPECT_EQ(dialog.yearBox()->minimumWidth(), form.yearMinimumWidth);
    // Measured with the trend's font and not the dialog's own, which differs from it in the XY
    // form.
    EXPECT_EQ(dialog.yearBox()->maximumWidth(), QFontMetrics(trendFont).horizontalAdvance("000000"));
}

TEST(BeginTimeDialogTest, EachTrendHasItsForm)
{
    QFont trendFont;
    trendFont.setPixelSize(20);
    const QFont applicationFont = QApplication::font();

    const std::unique_ptr<BeginTimeDialog> xy = BeginTimeDialog::xyTrendForm(QSize(800, 480), trendFont);
    {
        SCOPED_TRACE("XY trend");
        expectForm(*xy, XYTrendForm, trendFont);
    }
    // Sized for the panel.
    EXPECT_EQ(xy->maximumSize(), QSize(800, 480));
    // 0.6 of the panel on both sides: 0.6 × 800 = 480 and 0.6 × 480 = 288.
    EXPECT_EQ(xy->size(), QSize(480, 288));
    EXPECT_EQ(xy->font().pixelSize(), 18);

    // This form is given no panel size, so there is nothing to bound or scale it by.
    const std::unique_ptr<BeginTimeDialog> group = BeginTimeDialog::groupTrendForm(trendFont);
    {
        SCOPED_TRACE("group trend");
        expectForm(*group, GroupTrendForm, trendFont);
    }
    // Neither bounded nor given a font of its own.
    EXPECT_EQ(group->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(group->font(), applicationFont);
}

// The form each trend opens when the trend action calls its slot by name.
TEST_F(TrendDialogsTest, EachTrendOpensItsOwnForm)
{
    const struct
    {
        const char *kind;
        std::function<void()> restore;
        const BeginForm &form;
    } cases[] = {
        {"XY trend", [this] { restore(TrendSettings()); }, XYTrendForm},
        {"group trend", [this] { restoreGroupTrend(TrendSettings(), {0}); }, GroupTrendForm},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        c.restore();
        bool opened = false;
        whileBeginDialogWaits([&](BeginTimeDialog *dialog) {
            opened = true;
            expectForm(*dialog, c.form, trend->font());
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        });
        // The call by name fails if the slot can't be invoked. In the same thread it runs
        // directly, so `opened` is settled when it returns.
        EXPECT_TRUE(QMetaObject::invokeMethod(trend, "triggerSetBeginTime"));
        EXPECT_TRUE(opened);
        // Deleted here because the next case's restore() overwrites the pointer, and TearDown()
        // would then see only the last trend.
        delete trend.data();
    }
}

// The group trend's form sets its begin time and reloads its current
// group, filling only the curves its group has elements for.
TEST_F(TrendDialogsTest, TheGroupTrendsFormSetsItsBeginTimeAndReloadsItsGroup)
{
    // The two groups get different amounts, 50 and 400 records, and group 1 counts up from 1000,
    // so data read from the wrong group would show in both the count and the values.
    ASSERT_TRUE(line.recordMany(50, 0, 0));
    ASSERT_TRUE(line.recordMany(400, 1000, 1));
    restoreGroupTrend(TrendSettings(), {1});
    ASSERT_EQ(trend->buffer().stamps().size(), 199);
    whileBeginDialogWaits([](BeginTimeDialog *dialog) {
        dialog->yearBox()->setValue(2024);
        dialog->monthBox()->setValue(3);
        dialog->dayBox()->setValue(5);
        dialog->hourBox()->setValue(14);
        dialog->minuteBox()->setValue(9);
        // Seconds other than 0 show that the seconds box counts too.
        dialog->secondBox()->setValue(30);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    trend->triggerSetBeginTime();

    const QDateTime chosen(QDate(2024, 3, 5), QTime(14, 9, 30), Qt::LocalTime);
    EXPECT_EQ(trend->getBeginTime(), unsigned(chosen.toSecsSinceEpoch()));
    EXPECT_FALSE(trend->isRunning());
    ASSERT_EQ(trend->buffer().stamps().size(), 400);
    // Rows are decoded one at a time into the curves, so the two rows checked below are decoded
    // first.
    trend->buffer().decode(0);
    trend->buffer().decode(399);
    const KXYTrendCurve *level = trend->curves().at(0);
    ASSERT_EQ(level->values.size(), 400);
    EXPECT_EQ(level->values.first(), 1000);
    // 400 records counting up from 1000 end at 1000 + 399.
    EXPECT_EQ(level->values.last(), 1399);
    // The group logs one element: the second curve keeps zeros.
    const QVector<int> &second = trend->curves().at(1)->values;
    EXPECT_TRUE(std::all_of(second.cbegin(), second.cend(), [](int sample) { return sample == 0; }));
    EXPECT_TRUE(waitUntil([&] { return host.controller().lastPopup() == nullptr; }, 1000));
}

TEST(BeginTimeDialogTest, ItsScaleGrowsWithThePanelWidth)
{
    struct ScaleCase
    {
        int width;
        int scale;
    };
    // The scale stays within 1 and 2 over these widths: 320 and 499 don't fall below 1, and 1500
    // and 1920 get no more than 1024 does.
    for (const ScaleCase &c : {ScaleCase{320, 1}, ScaleCase{499, 1}, ScaleCase{500, 1}, ScaleCase{999, 1},
                               ScaleCase{1024, 2}, ScaleCase{1500, 2}, ScaleCase{1920, 2}})
        EXPECT_EQ(BeginTimeDialog::scaleFor(c.width), c.scale) << c.width;
}

} // namespace
