/*
 * Clicks and types on a child widget and counts the reports of the host's shared notifier, first
 * while a watcher exists and then after it is gone.
 */
#include "khost.h"
#include "userinputwatcher.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(UserInputWatcher, TouchesAndKeysAnywhereAreReportedWhileItWatches)
{
    QWidget window;
    QWidget control(&window);
    window.show();
    int reports = 0;
    // Ends the connection when the test returns, before `reports` goes.
    QObject listener;
    QObject::connect(KHost::userInputNotifier(), &KUserInputNotifier::userInput, &listener, [&] { ++reports; });
    {
        UserInputWatcher watcher;
        QTest::mouseClick(&control, Qt::LeftButton);
        // One click is a press and a release, so the exact number is left open.
        EXPECT_GE(reports, 1);
        const int afterTouch = reports;
        QTest::keyClick(&control, Qt::Key_A);
        EXPECT_GT(reports, afterTouch);
        const int afterKey = reports;
        QTest::mouseMove(&control, QPoint(3, 3));
        EXPECT_EQ(reports, afterKey) << "a mere move is no operator input";
    }
    const int whileWatching = reports;
    QTest::mouseClick(&control, Qt::LeftButton);
    EXPECT_EQ(reports, whileWatching) << "nothing is reported once it is gone";
}
