/*
 * Checks how message box calls are answered when nobody is there to click. Calls go through one
 * replaceable handler: the first test reads back what the recorder was asked, and the last swaps
 * the handler out and puts it back. The fallback choice of button is tested on its own, from a
 * request alone.
 */
#include "messageboxhook.h"
#include "messageboxrecorder.h"

#include <QThread>

#include <gtest/gtest.h>

TEST(MessageBoxHook, RecorderKeepsWhatWasAskedAndAnswersWithoutWaiting)
{
    MessageBoxRecorder::clear();
    EXPECT_EQ(MessageBoxHook::critical(nullptr, "Tag Error", "no tag table"), QMessageBox::Ok);
    MessageBoxRecorder::setAnswer(QMessageBox::No);
    EXPECT_EQ(MessageBoxHook::question(nullptr, "Save", "Save changes?"), QMessageBox::No);

    const auto asked = MessageBoxRecorder::requests();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].icon, QMessageBox::Critical);
    EXPECT_EQ(asked[0].title, "Tag Error");
    EXPECT_EQ(asked[0].text, "no tag table");
    EXPECT_EQ(asked[1].icon, QMessageBox::Question);
}

TEST(MessageBoxHook, UnattendedAnswerPrefersTheDefaultButton)
{
    struct Case { QMessageBox::StandardButtons buttons; QMessageBox::StandardButton def; QMessageBox::StandardButton expected; };
    // A default button wins outright: Yes and No with default No gives No. Without one, Yes and
    // Cancel each come before No, and a lone Abort gives NoButton because it is not picked as a
    // fallback.
    const Case cases[] = {
        {QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Ok},
        {QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, QMessageBox::Yes},
        {QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No},
        {QMessageBox::Cancel | QMessageBox::No, QMessageBox::NoButton, QMessageBox::Cancel},
        {QMessageBox::Abort, QMessageBox::NoButton, QMessageBox::NoButton},
    };
    for (const Case &c : cases) {
        MessageBoxHook::Request request;
        request.buttons = c.buttons;
        request.defaultButton = c.def;
        EXPECT_EQ(MessageBoxHook::unattendedAnswer(request), c.expected);
    }
}

TEST(MessageBoxHook, DefaultHandlerNeverShowsABoxOutsideTheGuiThread)
{
    // An empty handler selects the built-in behaviour. The previous one is kept and set again
    // below, since the handler outlives this test.
    const MessageBoxHook::Handler recorder = MessageBoxHook::setHandler({});
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    QThread *worker = QThread::create([&answer] {
        answer = MessageBoxHook::warning(nullptr, "Link", "timeout", QMessageBox::Ok | QMessageBox::Cancel,
                                         QMessageBox::Cancel);
    });
    worker->start();
    // The wait bounds a call that would block on a box, and a finished thread makes its write to
    // answer visible here.
    ASSERT_TRUE(worker->wait(5000));
    delete worker;
    MessageBoxHook::setHandler(recorder);
    EXPECT_EQ(answer, QMessageBox::Cancel);
}
