#ifndef SIRUBALINETEST_H
#define SIRUBALINETEST_H

#include "seriallistener.h"
#include "threadedtestline.h"
#include "waituntil.h"

#include <QByteArray>
#include <QList>
#include <QThread>

#include <gtest/gtest.h>

// A Siruba `Driver` started on a line the test plays the other end of, and
// what the panel wrote on it.
template <class Driver>
class SirubaLineTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(driver.initialize(&line)); }

    // The frames the panel wrote, once `count` are there.
    QList<QByteArray> waitForWrites(int count)
    {
        waitUntil([&] { return line.written().size() >= count; }, 3000);
        return line.written();
    }
    // Waits long enough for an answer that is not due.
    QList<QByteArray> writesAfterQuiet()
    {
        QThread::msleep(SerialListener::SendPauseMs + 4 * ThreadedTestLine::QuietMs);
        return line.written();
    }

    ThreadedTestLine line;
    Driver driver;
};

#endif // SIRUBALINETEST_H
