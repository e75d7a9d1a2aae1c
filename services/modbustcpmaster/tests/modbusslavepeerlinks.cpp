/*
 * Builds the tags, links and map files that the slave tests serve, and holds the checks they
 * share. The constructor makes the links first and then writes the four maps, reporting a failure
 * through error(), so a test has to look at isValid() before it uses the links. The remaining
 * functions run outside masters against the slave and compare their output, or what reached the
 * device, with fixed values.
 */
#include "modbusslavepeerlinks.h"

#include "macrolinks.h"
#include "modbustagmapfile.h"
#include "modbustestmaster.h"
#include "modbustestslave.h"
#include "peerprocess.h"
#include "slavetesting.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

ModbusSlavePeerLinks::ModbusSlavePeerLinks(quint16 devicePort)
{
    const auto tag = &MacroLinks::tag;
    const QJsonArray tags{tag(Coil, DeviceLink, 0, "DO1", 0), tag(Discrete, DeviceLink, 0, "DI3", 0),
                          tag(Unsigned16, DeviceLink, 4, "HR2", 0), tag(Signed32, DeviceLink, 5, "HR3", 0),
                          tag(Input16, DeviceLink, 4, "HR20", 0)};
    m_links = std::make_unique<MacroLinks>(devicePort, tags, 20000);
    if (!m_links->isValid()) {
        m_error = m_links->error();
        return;
    }
    // Each pair is a Modbus address and a tag id. The chain stops at the first map that cannot be
    // written.
    const bool mapped = writeTagMap(ModbusTagMapFile::HoldingRegisters, {{0, Unsigned16}, {10, Signed32}})
                        && writeTagMap(ModbusTagMapFile::Coils, {{0, Coil}, {1, Coil}})
                        && writeTagMap(ModbusTagMapFile::DiscreteInputs, {{2, Discrete}})
                        && writeTagMap(ModbusTagMapFile::InputRegisters, {{5, Input16}});
    if (!mapped)
        m_error = QStringLiteral("cannot write the tag maps");
}

// Defined here because the header only declares MacroLinks, and unique_ptr needs the complete type
// to delete it.
ModbusSlavePeerLinks::~ModbusSlavePeerLinks() = default;

QMap<int, CommunicatorInterface *> ModbusSlavePeerLinks::links() const
{
    return m_links->links();
}

QList<QJsonObject> pymodbusAnswers(const QString &script, const QString &port, const QStringList &requests)
{
    const QString out = PeerProcess::outputOf(QStringLiteral("/usr/bin/python3"), QStringList{script, port} + requests);
    QList<QJsonObject> answers;
    // A line that is not a JSON object becomes an empty object, so it still takes its place in the
    // list and shows up in a comparison.
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        answers.append(QJsonDocument::fromJson(line.toUtf8()).object());
    return answers;
}

QJsonObject valuesAnswer(const QJsonArray &values)
{
    return {{"values", values}};
}

QJsonObject exceptionAnswer(int code)
{
    return {{"exception", code}};
}

void expectMbpollReadsTheMappedTags(const MbpollRun &mbpoll)
{
    // mbpoll counts references from 1: -r 1 is address 0, and -r 11 below is address 10. The
    // second register, address 1, is in no map.
    const QString holding = mbpoll({"-t", "4", "-r", "1", "-c", "2"}, {});
    EXPECT_TRUE(holding.contains("[1]: \t4321")) << qPrintable(holding);
    EXPECT_TRUE(holding.contains("[2]: \t0")) << "unmapped: " << qPrintable(holding);
    const QString wide = mbpoll({"-t", "4:hex", "-r", "11", "-c", "2"}, {});
    // The low word comes first: 0xEE90 then 0xFFFE make 0xFFFEEE90, which is -70000 as a signed
    // 32-bit value.
    EXPECT_TRUE(wide.contains("[11]: \t0xEE90")) << qPrintable(wide);
    EXPECT_TRUE(wide.contains("[12]: \t0xFFFE")) << qPrintable(wide);
    const QString discretes = mbpoll({"-t", "1", "-r", "3", "-c", "1"}, {});
    EXPECT_TRUE(discretes.contains("[3]: \t0")) << qPrintable(discretes);
}

void expectMbpollWritesReachTheSlave(const MbpollRun &mbpoll, ModbusTestSlave &device)
{
    EXPECT_TRUE(mbpoll({"-t", "4", "-r", "1"}, {"777"}).contains("Written 1 references"));
    // HR2 is the device's register 1, counted from 0, although masters reach it at address 0 of
    // the map.
    EXPECT_EQ(device.readRegister(1), 777);
    EXPECT_TRUE(mbpoll({"-t", "4:hex", "-r", "11"}, {"0x2800", "0xee6b"}).contains("Written 2 references"));
    // Both words must arrive in the order sent, low word first, in the device's registers 2 and 3,
    // which hold HR3.
    EXPECT_EQ(device.readRegisters(2, 2), (QVector<quint16>{0x2800, 0xee6b}));
    EXPECT_TRUE(mbpoll({"-t", "0", "-r", "1"}, {"1"}).contains("Written 1 references"));
    EXPECT_EQ(device.readCoil(0), 1);
}

std::vector<QByteArray> everyServedRequest()
{
    // Read requests are given as function code, address and count. In the multiple-coil write the
    // lowest bit is the first coil, so the byte 0x02 turns coil 0 off and coil 1 on.
    return {
        readRequest(1, 0, 2),
        readRequest(2, 2, 1),
        readRequest(3, 0, 1),
        readRequest(3, 10, 2),
        readRequest(4, 5, 1),
        writeSingleRequest(5, 0, 0xFF00),
        writeSingleRequest(6, 0, 99),
        writeCoilsRequest(0, 2, QByteArray(1, '\x02')),
        writeRegistersRequest(10, {7, 8}),
        readRequest(3, 100, 1),
    };
}
