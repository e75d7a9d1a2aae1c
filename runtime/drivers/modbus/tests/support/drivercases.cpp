/*
 * Runs tables of read and write cases against a driver whose channel records what it sends. The
 * caller's sentRequest strips the framing, so one table can serve drivers that frame differently.
 * Each message carries the case name, since all cases share one loop.
 */
#include "drivercases.h"

#include "driverinterface.h"
#include "fakemodbusslave.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

void expectReads(DriverInterface &driver, ScriptedChannel &channel, const SentRequest &sentRequest,
                 const std::vector<DriverReadCase> &cases)
{
    for (const auto &c : cases) {
        channel.sent.clear();
        const QByteArray value = driver.read(&channel, c.command);
        EXPECT_FALSE(driver.hasError()) << c.name << ": " << qPrintable(driver.getLastError());
        // An ASSERT leaves the function, so at(0) below is reached only when a request exists.
        ASSERT_EQ(channel.sent.size(), 1) << c.name;
        EXPECT_EQ(sentRequest(channel.sent.at(0)), hexBytes(c.request)) << c.name;
        EXPECT_EQ(value, hexBytes(c.value)) << c.name;
    }
}

void expectWrites(DriverInterface &driver, ScriptedChannel &channel, const SentRequest &sentRequest,
                  const std::vector<DriverWriteCase> &cases)
{
    for (const auto &c : cases) {
        // Drops the previous case's frames, so the count below belongs to this case alone.
        channel.sent.clear();
        EXPECT_TRUE(driver.write(&channel, c.command, hexBytes(c.data)))
            << c.name << ": " << qPrintable(driver.getLastError());
        ASSERT_EQ(channel.sent.size(), c.requests.size()) << c.name;
        for (int i = 0; i < c.requests.size(); ++i) {
            const QByteArray request = QByteArray(c.requests.at(i)).replace(' ', "");
            EXPECT_EQ(sentRequest(channel.sent.at(i)), hexBytes(request.constData())) << c.name << " request " << i;
        }
    }
}
