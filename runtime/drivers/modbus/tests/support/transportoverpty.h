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

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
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

    // The framing's view of a request and a reply, for a line of two
    // stations.
    struct TwoStations
    {
        std::function<int(const QByteArray &request)> stationAsked;
        // The station's answer to the request.
        std::function<QByteArray(int station)> reply;
        std::function<bool(const QByteArray &body)> isStationOnes;
    };

    // Station 2 answers each request a time-out and a half late, station 1
    // at once: a late reply of station 2 never passes for station 1's.
    void expectAnotherStationsLateReplyNeverAnswers(ModbusRequest request, const TwoStations &stations)
    {
        constexpr int timeoutMs = 200;
        PtyPeer peer([&](const QByteArray &frame) {
            const bool late = stations.stationAsked(frame) == 2;
            if (late)
                std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs * 3 / 2));
            return stations.reply(late ? 2 : 1);
        });
        open(peer, timeoutMs);
        QByteArray body;
        int answered = 0;
        for (int round = 0; round < 4; ++round) {
            request.station = 2;
            EXPECT_FALSE(transport.exchange(&channel, request, body)) << round;
            request.station = 1;
            for (int read = 0; read < 3; ++read) {
                body.clear();
                if (transport.exchange(&channel, request, body)) {
                    ++answered;
                    EXPECT_TRUE(stations.isStationOnes(body)) << round << " " << read;
                }
            }
        }
        // Only the read that meets a late reply fails, and the next one
        // waits for the line to go quiet.
        EXPECT_GE(answered, 4 * 2);
    }

    std::unique_ptr<DeviceSetting> device;
    std::unique_ptr<DriverSetting> driver;
    Interface channel;
    ModbusErrorState errors;
    Transport transport{errors};
};

#endif // TRANSPORTOVERPTY_H
