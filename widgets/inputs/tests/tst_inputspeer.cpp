// A numeric display on a screen bound through link control to Modbus
// peers: it shows a float register of the libmodbus test slave with its
// scale and decimals, and its "read again" against a slave that never
// answers holds the GUI thread no longer than one link time-out.
#include "controllertesting.h"
#include "knuminputdisplay.h"
#include "ktextinputdisplay.h"
#include "modbustestslave.h"
#include "screenruntime.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

enum Tag { FloatTag = 1, ScaleTag, TextTag };

constexpr int LinkTimeoutMs = 400;

// One link (id 2) to 127.0.0.1:`port`, polled every 20 ms: a float in
// HR10, a float scale in HR20 and a text of 6 characters in HR30.
QJsonObject project(quint16 port)
{
    const QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}, {"timeout", LinkTimeoutMs},
                              {"retry", 1}};
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}, {"interval", 20}};
    auto tag = [](int id, const char *name, int type, const char *address, int scale) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address},
                           {"scale", scale}};
    };
    const QJsonObject settings{{"link_ip_data", QStringLiteral("2:127.0.0.1&%1$%").arg(port)}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}},
                       {"tags", QJsonArray{tag(FloatTag, "f32", 7, "HR10", 0), tag(ScaleTag, "scale", 7, "HR20", 0),
                                           tag(TextTag, "text", 8, "HR30", 6)}},
                       {"settings", settings}};
}

// The float as the tag keeps it: its four little-endian bytes, the lower
// word in the lower register.
QVector<quint16> floatRegisters(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return {quint16(bits & 0xffff), quint16(bits >> 16)};
}

// A text two characters a register, the first in the low byte.
QVector<quint16> textRegisters(const QByteArray &text)
{
    QVector<quint16> words((text.size() + 1) / 2);
    for (int i = 0; i < text.size(); ++i)
        words[i / 2] |= quint16(uchar(text.at(i))) << (i % 2 ? 8 : 0);
    return words;
}

} // namespace

TEST(InputsPeer, ANumericDisplayShowsAFloatRegisterWithItsScaleAndDecimals)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ASSERT_TRUE(slave.writeRegisters(9, floatRegisters(12.5f)));  // HR10
    ASSERT_TRUE(slave.writeRegisters(29, textRegisters("PUMP-7")));  // HR30

    ControllerProject compiled(project(slave.port()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(compiled.isValid()) << qPrintable(compiled.error());
    ScreenRuntime runtime(compiled);
    auto *number = new KNumInputDisplay(&runtime.screen);
    number->setValueTagRW(FloatTag, true);
    number->settagScale(0.5);
    number->settagOffset(1);
    number->setFloatPos(2);
    number->resize(200, 50);
    auto *text = new KTextInputDisplay(&runtime.screen);
    text->setValueTagRW(TextTag, true);
    // The same register scaled by the float in HR20.
    auto *scaled = new KNumInputDisplay(&runtime.screen);
    scaled->setObjectName(QStringLiteral("scaled"));
    scaled->setValueTagRW(FloatTag, true);
    scaled->setUseDynamicScale(true);
    scaled->settagScaleId(ScaleTag);
    scaled->setFloatPos(1);
    scaled->resize(200, 50);
    runtime.route(scaled);
    ASSERT_TRUE(slave.writeRegisters(19, floatRegisters(1.0f)));
    runtime.start();

    auto shown = [&] {
        number->grab();
        return number->displayText();
    };
    EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("7.25"); })) << qPrintable(shown());
    EXPECT_TRUE(waitUntil([&] { return text->text() == QLatin1String("PUMP-7"); })) << qPrintable(text->text());

    ASSERT_TRUE(slave.writeRegisters(9, floatRegisters(-3.14159f)));
    EXPECT_TRUE(waitUntil([&] { return shown() == QLatin1String("-0.57"); })) << qPrintable(shown());

    // A new scale re-shows the value the link holds at once.
    auto shownScaled = [&] {
        scaled->grab();
        return scaled->displayText();
    };
    EXPECT_TRUE(waitUntil([&] { return shownScaled() == QLatin1String("-3.1"); })) << qPrintable(shownScaled());
    ASSERT_TRUE(slave.writeRegisters(19, floatRegisters(4.0f)));
    EXPECT_TRUE(waitUntil([&] { return scaled->gettagScale() == 4.0; }));
    EXPECT_EQ(shownScaled(), QStringLiteral("-12.6"));
}

TEST(InputsPeer, ReadingAgainFromASilentSlaveTakesAtMostOneLinkTimeout)
{
    // A slave that takes connections and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ControllerProject compiled(project(silent.serverPort()), {QStringLiteral("mb_tcp_slave_drv")});
    ASSERT_TRUE(compiled.isValid()) << qPrintable(compiled.error());
    ScreenRuntime runtime(compiled);
    auto *number = new KNumInputDisplay(&runtime.screen);
    number->setValueTagRW(FloatTag, true);
    number->setUseDynamicScale(true);
    number->settagScaleId(ScaleTag);
    runtime.route(number);
    runtime.start();
    // Let the poll threads run into their time-outs first.
    QTest::qWait(LinkTimeoutMs);

    for (const float scale : {2.0f, 3.0f, 4.0f}) {
        quint32 bits;
        std::memcpy(&bits, &scale, sizeof bits);
        QByteArray bytes(4, '\0');
        qToLittleEndian(bits, bytes.data());
        QElapsedTimer clock;
        clock.start();
        number->update(nullptr, number->commandAt(KNumInputDisplay::ScaleCommand)->stringKey(), bytes);
        const qint64 held = clock.elapsed();
        EXPECT_EQ(number->gettagScale(), double(scale));
        ::testing::Test::RecordProperty("heldMs", int(held));
        EXPECT_LE(held, LinkTimeoutMs + 100) << "the GUI thread was held " << held << " ms";
        EXPECT_EQ(number->text(), QStringLiteral("N/A")) << "nothing came back";
    }
}
