#ifndef CPLDRIVERTESTING_H
#define CPLDRIVERTESTING_H

#include "driverinterface.h"
#include "scriptedchannel.h"
#include "yamataketesting.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

// What a CPL controller answers to a write: its end code and no data.
inline const QByteArray cplWritten = cplReply();

// `frame` with one digit of its checksum changed.
inline QByteArray withWrongChecksum(QByteArray frame)
{
    const int digit = frame.size() - 3;
    frame[digit] = frame.at(digit) == '0' ? '1' : '0';
    return frame;
}

struct BadReply
{
    QByteArray reply;
    const char *error;
};

// Each reply, the only answer to a read of `command`, gives no value and
// its error text.
inline void expectBadRepliesRefused(DriverInterface &driver, ScriptedChannel &channel,
                                    const CommunicatorCommand &command, const QList<BadReply> &cases)
{
    for (const BadReply &c : cases) {
        channel.answerInTurn({c.reply});
        EXPECT_TRUE(driver.read(&channel, command).isEmpty()) << c.error;
        EXPECT_TRUE(driver.hasError()) << c.error;
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
    }
}

#endif // CPLDRIVERTESTING_H
