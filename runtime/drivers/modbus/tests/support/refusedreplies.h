#ifndef REFUSEDREPLIES_H
#define REFUSEDREPLIES_H

#include "modbuserrorstate.h"
#include "modbustransport.h"
#include "scriptedchannel.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

// A reply a serial transport must refuse and the error text it then reports.
struct RefusedReply
{
    const char *name;
    QByteArray reply;
    const char *error;
};

// Each reply, the scripted channel's only answer to `request`, fails the
// exchange with its error text and hands back no body.
template <class Transport>
void expectRepliesRefused(const ModbusRequest &request, const QList<RefusedReply> &cases)
{
    for (const RefusedReply &c : cases) {
        ScriptedChannel channel;
        channel.setResponder([&](const QByteArray &) { return c.reply; });
        ModbusErrorState errors;
        Transport transport(errors);
        QByteArray body;
        EXPECT_FALSE(transport.exchange(&channel, request, body)) << c.name;
        EXPECT_TRUE(errors.hasError()) << c.name;
        EXPECT_EQ(errors.text().toStdString(), c.error) << c.name;
        EXPECT_TRUE(body.isEmpty()) << c.name;
    }
}

// On a shared line: after station 2 said nothing, asking station 1 waits
// for no quiet line (a late reply names station 2 and fails the exchange),
// and neither does the request after a whole exception reply. Asking
// station 2 again after its silence does. `exception` and `sound` are
// station 1's answers to `request`.
template <class Transport>
void expectQuietWaitsOnlyBeforeASilentStationIsAskedAgain(ModbusRequest request, const QByteArray &exception,
                                                           const QByteArray &sound)
{
    ScriptedChannel channel;
    ModbusErrorState errors;
    Transport transport(errors);
    QByteArray body;
    const auto exchange = [&](int station, const QByteArray &reply) {
        request.station = uchar(station);
        channel.setResponder([&](const QByteArray &) { return reply; });
        return transport.exchange(&channel, request, body);
    };
    EXPECT_FALSE(exchange(2, QByteArray()));
    EXPECT_FALSE(exchange(1, exception));
    EXPECT_EQ(channel.quietFlushes, 0);
    EXPECT_TRUE(exchange(1, sound)) << qPrintable(errors.text());
    EXPECT_EQ(channel.quietFlushes, 0);
    EXPECT_FALSE(exchange(2, QByteArray()));
    EXPECT_FALSE(exchange(2, QByteArray()));
    EXPECT_EQ(channel.quietFlushes, 1);
}

#endif // REFUSEDREPLIES_H
