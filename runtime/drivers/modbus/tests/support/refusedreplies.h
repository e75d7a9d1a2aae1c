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

#endif // REFUSEDREPLIES_H
