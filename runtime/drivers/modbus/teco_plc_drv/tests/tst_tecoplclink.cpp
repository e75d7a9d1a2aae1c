// A TECO PLC link end to end: a project whose tag names a TECO device,
// its address type from the delivered dictionaries, link control with the
// real plug-in on a serial port, and the libmodbus test slave on the other
// side of a socat pty pair.
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "pcserialline.h"
#include "peerprocess.h"
#include "polltesting.h"
#include "socatline.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// The link's serial port 1 opens `path` while this lives.
class SerialPortOnPty
{
public:
    explicit SerialPortOnPty(const QString &path) { line()->setPortPath(0, path); }
    ~SerialPortOnPty() { line()->clearPortPaths(); }

private:
    static PcSerialLine *line() { return static_cast<PcSerialLine *>(SerialLine::instance()); }
};

} // namespace

TEST(TecoPlcLink, ATagOnADataRegisterIsPolledAndWrittenThroughTheDeliveredDictionary)
{
    PtyPair line;
    ASSERT_TRUE(line.start()) << qPrintable(line.lastError());
    // D100 is holding register 0x4338 + 100 of the PLC's Modbus map.
    PeerProcess slave(QStringLiteral(HMI_MODBUS_TEST_SLAVE),
                      {"--rtu", line.slaveSide(), "--baud", "9600", "--parity", "N", "--slave", "1", "--size",
                       "65536", "--set", "HR:17308=1234"});
    slave.setReadyLine(QRegularExpression("^ready "));
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const SerialPortOnPty port(line.masterSide());

    const QJsonObject plc{{"id", 3}, {"name", "TP03"}, {"port", 1001}, {"rs", 1}, {"driver", "teco_plc_drv"},
                          {"model", "TECO PLC"}, {"interval", 20}};
    const QJsonObject station{{"id", 1}, {"link", 3}, {"station", 1}, {"default", 1}, {"timeout", 500}};
    const QJsonObject d100{{"id", 1}, {"name", "d100"}, {"link", 3}, {"type", 4}, {"address", "D100"}};
    ControllerProject project(QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}},
                                          {"tags", QJsonArray{d100}}},
                              {QStringLiteral("teco_plc_drv")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const QString dictionaries = QDir(project.app().path()).filePath(QStringLiteral("database/drivers"));
    QFile::remove(dictionaries);
    ASSERT_TRUE(QFile::copy(QStringLiteral(HMI_DELIVERED_DICTIONARIES), dictionaries));

    // The tag's address is a type of the link's model.
    TagSystem *tags = TagSystem::instance();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->getPrefixSymbol(1), QStringLiteral("D"));

    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    ASSERT_EQ(controller.getAllLinkIDs(), QList<int>({3}));

    QObject screen;
    RecordingObserver *widget = observeTag(controller, screen, 1);
    const QString key = tagCommand(1).stringKey();
    ASSERT_TRUE(waitUntil([&] { return widget->lastData(key) == QByteArray("\xd2\x04", 2); }))
        << widget->lastData(key).toHex().constData();

    QByteArray value("\x29\x09", 2);
    ASSERT_TRUE(controller.writeOnly(3, tagCommand(1), value));
    EXPECT_TRUE(waitUntil([&] { return widget->lastData(key) == value; }));
    controller.detatchAllObserver(&screen);
}
