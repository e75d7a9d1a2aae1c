#ifndef TRANSPORTOVERPTY_H
#define TRANSPORTOVERPTY_H

#include "devicesetting.h"
#include "driversetting.h"
#include "interface.h"
#include "modbuserrorstate.h"
#include "modbustransport.h"
#include "ptypeer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A reply a device gives and the error the exchange ends with.
struct ReplyErrorCase
{
    const char *name;
    QByteArray reply;
    const char *error;
};

// A framing's transport through the serial channel on a pty, with the
// device's bytes arriving as a real line delivers them.
template <class Transport>
class TransportOverPty : public ::testing::Test
{
protected:
    void open(PtyPeer &peer, int timeoutMs = 100)
    {
        ASSERT_TRUE(peer.isValid());
        device = std::make_unique<DeviceSetting>(DEVICE_RS232, peer.devicePath(), 9600, 8, 0, 0);
        driver = std::make_unique<DriverSetting>(timeoutMs, 0, 1, 0);
        ASSERT_TRUE(channel.init(device.get(), driver.get()));
        ASSERT_TRUE(channel.connect());
    }

    // Each case against a device of its own that answers with its reply.
    void expectReplyErrors(const ModbusRequest &request, const std::vector<ReplyErrorCase> &cases)
    {
        for (const auto &c : cases) {
            PtyPeer peer([&](const QByteArray &) { return c.reply; });
            open(peer);
            QByteArray body;
            EXPECT_FALSE(transport.exchange(&channel, request, body)) << c.name;
            EXPECT_EQ(errors.text().toStdString(), c.error) << c.name;
            channel.disconnect();
        }
    }

    void expectSilentDeviceCostsOneReadTimeout(const ModbusRequest &request)
    {
        PtyPeer peer([](const QByteArray &) { return QByteArray(); });
        open(peer);
        QElapsedTimer clock;
        clock.start();
        QByteArray body;
        EXPECT_FALSE(transport.exchange(&channel, request, body));
        EXPECT_EQ(errors.text(), QStringLiteral("PLC no response"));
        // Time-out 100 ms: one tenth of a second per read of the line.
        EXPECT_GE(clock.elapsed(), 80);
        EXPECT_LT(clock.elapsed(), 600);
    }

    std::unique_ptr<DeviceSetting> device;
    std::unique_ptr<DriverSetting> driver;
    Interface channel;
    ModbusErrorState errors;
    Transport transport{errors};
};

#endif // TRANSPORTOVERPTY_H
