// The control line of the scripted devices: an answer that comes after its
// order was given up on is never taken for the next order's.
#include "controlline.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

TEST(ControlLine, AnAnswerThatComesTooLateIsNotTheNextOrdersAnswer)
{
    QTcpServer device;
    ASSERT_TRUE(device.listen(QHostAddress::LocalHost));
    QTcpSocket line;
    line.connectToHost(QHostAddress::LocalHost, device.serverPort());
    ASSERT_TRUE(line.waitForConnected(5000));
    ASSERT_TRUE(device.waitForNewConnection(5000));
    const std::unique_ptr<QTcpSocket> served(device.nextPendingConnection());

    const QJsonObject first = ControlLine::exchange(line, {{"op", "get"}}, 200);
    EXPECT_FALSE(first.value("ok").toBool());
    EXPECT_TRUE(first.value("error").toString().contains("no answer")) << qPrintable(first.value("error").toString());

    // The device answers the first order now, as a loaded machine lets it.
    served->write("{\"ok\": true, \"values\": [1]}\n");
    served->waitForBytesWritten(5000);
    const QJsonObject second = ControlLine::exchange(line, {{"op", "fault"}}, 200);
    EXPECT_FALSE(second.value("ok").toBool()) << "the first order's answer was taken for the second's";
    EXPECT_FALSE(second.contains("values"));
}
