// How an MQTT payload appears in a log line.

#include "mqttmessage.h"

#include <gtest/gtest.h>

// Runs logText over payloads on both sides of the cut: 64 bytes are shown whole, 65 lose the last
// one and gain dots, and the length given is still that of the whole payload.
TEST(MqttMessage, ALoggedPayloadIsCutToItsFirstBytesAndGivesItsLength)
{
    const QByteArray longest(MqttMessage::LoggedBytes, 'a');
    struct Case
    {
        QByteArray payload;
        QString text;
    };
    const Case cases[] = {
        {"", " (0 bytes)"},
        {"{\"x\":1}", "{\"x\":1} (7 bytes)"},
        {longest, QString(longest) + " (64 bytes)"},
        {longest + 'b', QString(longest) + "... (65 bytes)"},
        {QByteArray(8 * 1024 * 1024, 'z'), QString(64, 'z') + "... (8388608 bytes)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MqttMessage::logText(c.payload).toStdString(), c.text.toStdString());
}
