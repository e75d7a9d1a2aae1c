#include "kcontrolbaseobject.h"
#include "khost.h"
#include "testhost.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A control with the guards switched on and its own delay bar.
class GuardedControl : public KControlBaseObject
{
public:
    GuardedControl(int delaySeconds, int confirmSeconds)
    {
        setUseActionConfirm(true);
        setDelayActionTime(delaySeconds);
        setConfirmActionTime(confirmSeconds);
        setDelayBar(new KDelayProgressBar);
    }
};

// Runs `step` on the popup the host shows, after `ms`.
void onPopup(TestHost &host, int ms, const std::function<void(QWidget *)> &step)
{
    QTimer::singleShot(ms, &host.controller(), [&host, step] {
        if (QWidget *popup = host.controller().lastPopup())
            step(popup);
    });
}

void click(QWidget *popup, const char *button)
{
    QTest::mouseClick(popup->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

} // namespace

TEST(DelayProgressBar, CountsDownOneStepASecondThenReportsTimeUp)
{
    KDelayProgressBar bar;
    QSignalSpy timeup(&bar, &KDelayProgressBar::timeup);
    EXPECT_TRUE(bar.windowFlags().testFlag(Qt::ToolTip));
    EXPECT_FALSE(bar.isVisible());

    bar.start(2);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.isActivate());
    EXPECT_EQ(bar.maximum(), 2);
    EXPECT_EQ(bar.value(), 2);
    EXPECT_TRUE(waitUntil([&] { return bar.value() == 1; }, 1500));
    EXPECT_EQ(timeup.count(), 0);
    EXPECT_TRUE(timeup.wait(1500));
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(bar.isActivate());
    EXPECT_EQ(bar.value(), 1) << "the bar never shows 0";
    QTest::qWait(1200);
    EXPECT_EQ(timeup.count(), 1);
}

TEST(PressDelay, WithoutDelayOrSwitchTheActionGoesAtOnce)
{
    struct Case
    {
        bool use;
        int seconds;
    };
    for (const Case c : {Case{true, 0}, Case{false, 3}, Case{true, -1}}) {
        GuardedControl control(c.seconds, 0);
        control.setUseActionConfirm(c.use);
        EXPECT_TRUE(control.delayInputProcess());
        EXPECT_FALSE(control.delayBar()->isVisible());
    }
}

TEST(PressDelay, ReleasingEarlyPerformsNothing)
{
    GuardedControl control(2, 0);
    QSignalSpy timeup(control.delayBar(), &KDelayProgressBar::timeup);
    EXPECT_FALSE(control.delayInputProcess());
    EXPECT_TRUE(control.delayBar()->isVisible());
    QTest::qWait(1200);
    control.stopProcess();
    EXPECT_FALSE(control.delayBar()->isVisible());
    QTest::qWait(1200);
    EXPECT_EQ(timeup.count(), 0);
}

TEST(PressDelay, HoldingPerformsTheActionOnceAfterTheDelay)
{
    GuardedControl control(1, 0);
    int performed = 0;
    // The widget's own part: on time-up it marks the delay elapsed and runs
    // its press again, which now goes through.
    QObject::connect(control.delayBar(), &KDelayProgressBar::timeup, [&] {
        control.setDelayElapsed(true);
        if (control.delayInputProcess())
            ++performed;
        control.setDelayElapsed(false);
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(control.delayInputProcess());
    EXPECT_TRUE(waitUntil([&] { return performed > 0; }, 3000));
    EXPECT_GE(clock.elapsed(), 900);
    QTest::qWait(1200);
    EXPECT_EQ(performed, 1);
}

TEST(Confirmation, OkConfirmsCancelRefuses)
{
    TestHost host;
    GuardedControl control(0, 5);
    onPopup(host, 200, [](QWidget *popup) { click(popup, "okButton"); });
    EXPECT_TRUE(control.confirmInputProcess(QString(), QString()));
    EXPECT_FALSE(control.isConfirmShowing());

    onPopup(host, 200, [](QWidget *popup) { click(popup, "cancelButton"); });
    EXPECT_FALSE(control.confirmInputProcess(QString(), QString()));
    EXPECT_FALSE(control.isConfirmShowing());
    EXPECT_EQ(host.controller().popupCount(), 2);
    EXPECT_TRUE(waitUntil([&] { return host.controller().lastPopup() == nullptr; }, 1000))
        << "the popup is deleted after the answer";
}

TEST(Confirmation, PopupIsCentredAndSaysWhatChanges)
{
    TestHost host;
    host.controller().setPanelSize(800, 480);
    GuardedControl control(0, 5);
    QString text;
    QSize size;
    QPoint position;
    bool showing = false;
    onPopup(host, 100, [&](QWidget *popup) {
        text = popup->findChild<QLabel *>()->text();
        size = popup->size();
        position = popup->pos();
        showing = control.isConfirmShowing();
        click(popup, "okButton");
    });
    EXPECT_TRUE(control.confirmInputProcess(QStringLiteral("12"), QStringLiteral("15")));
    EXPECT_TRUE(showing);
    EXPECT_EQ(size, QSize(360, 160));
    EXPECT_EQ(position, QPoint((800 - 360) / 2, (480 - 160) / 2));
    EXPECT_TRUE(text.contains(QLatin1String("from 12 to 15")));
    EXPECT_TRUE(text.contains(QLatin1String("closed in 5 second")));

    onPopup(host, 100, [&](QWidget *popup) {
        size = popup->size();
        text = popup->findChild<QLabel *>()->text();
        click(popup, "okButton");
    });
    EXPECT_TRUE(control.confirmInputProcess(QString(), QString()));
    EXPECT_EQ(size, QSize(370, 160));
    EXPECT_TRUE(text.startsWith(QLatin1String("Do you want to execute the action?")));
}

TEST(Confirmation, CountsDownAndTimesOutAsCancel)
{
    TestHost host;
    GuardedControl control(0, 2);
    QStringList shown;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (QWidget *popup = host.controller().lastPopup()) {
            const QString text = popup->findChild<QLabel *>()->text();
            if (shown.isEmpty() || shown.last() != text)
                shown.append(text);
        }
    });
    sampler.start(50);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(control.confirmInputProcess(QString(), QString()));
    const qint64 waited = clock.elapsed();
    EXPECT_GE(waited, 2000);
    EXPECT_LT(waited, 3500);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).contains(QLatin1String("closed in 2 second")));
    EXPECT_TRUE(shown.at(1).contains(QLatin1String("closed in 1 second")));
}

TEST(Confirmation, QuietScreenTimesOutOnItsOwn)
{
    TestHost host;
    GuardedControl control(0, 1);
    // Only a late safety net wakes the wait from outside.
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] { KHost::setExit(true); });
    safetyNet.start(5000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(control.confirmInputProcess(QString(), QString()));
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 2000) << "it closes at the first wake-up after the time";
}

TEST(Confirmation, LeavingTheScreenOrTheApplicationCancels)
{
    const std::function<void(TestHost &)> leaves[] = {
        [](TestHost &host) { host.controller().setCurrentScreenID(2); },
        [](TestHost &) { KHost::setExit(true); },
        [](TestHost &) { KHost::setScreenController(nullptr); },
    };
    for (const auto &leave : leaves) {
        TestHost host;
        GuardedControl control(0, 5);
        QTimer::singleShot(200, &control, [&] { leave(host); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(control.confirmInputProcess(QString(), QString()));
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_FALSE(control.isConfirmShowing());
    }
}

TEST(Confirmation, WithoutScreenControllerNothingIsConfirmed)
{
    KHost::setScreenController(nullptr);
    GuardedControl control(0, 5);
    EXPECT_FALSE(control.confirmInputProcess(QString(), QString()));
    EXPECT_FALSE(control.isConfirmShowing());
}

TEST(Confirmation, SwitchedOffConfirmsAtOnceWithoutPopup)
{
    TestHost host;
    GuardedControl control(0, 0);
    EXPECT_TRUE(control.confirmInputProcess(QString(), QString()));
    control.setConfirmActionTime(5);
    control.setUseActionConfirm(false);
    EXPECT_TRUE(control.confirmInputProcess(QString(), QString()));
    EXPECT_EQ(host.controller().popupCount(), 0);
}

TEST(Confirmation, ASecondPressWhileThePopupIsOpenConfirmsNothing)
{
    TestHost host;
    GuardedControl control(0, 5);
    bool nested = true;
    onPopup(host, 100, [&](QWidget *popup) {
        nested = control.confirmInputProcess(QString(), QString());
        click(popup, "okButton");
    });
    EXPECT_TRUE(control.confirmInputProcess(QString(), QString()));
    EXPECT_FALSE(nested);
    EXPECT_EQ(host.controller().popupCount(), 1);
}
