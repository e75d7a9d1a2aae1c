// The Host Link drivers through the serial channel against the scripted
// Omron controller on a socat pty pair: every area read and written,
// checked in the controller's memory; the mode handling; the controller's
// misbehaviour, after which values resume with nothing wrong between; and
// the FINS bodies the driver sent, with their answers, decoded by tshark.
#include "dissectedframes.h"
#include "driveromronfinshostlink.h"
#include "driveromronhostlinkc.h"
#include "hostlinkseriallink.h"
#include "memorycases.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QStringList inRunMode = {QStringLiteral("--mode"), QStringLiteral("run")};
const QStringList inProgramMode = {QStringLiteral("--mode"), QStringLiteral("program")};

void expectReads(HostLinkSerialLink &link, DriverInterface &driver, const QList<MemoryRead> &cases)
{
    for (const MemoryRead &c : cases) {
        ASSERT_NO_FATAL_FAILURE(
            expectMemoryRead(driver, link.channel, link.device, c, hostLinkCommand(c.address, c.type, c.length)));
    }
}

void expectWrites(HostLinkSerialLink &link, DriverInterface &driver, const QList<MemoryWrite> &cases)
{
    for (const MemoryWrite &c : cases)
        expectMemoryWrite(driver, link.channel, link.device, c, hostLinkCommand(c.address, c.type, c.length));
}

// The headers of the frames the controller received ("RD", "FA0101" ...).
QStringList receivedHeaders(ScriptedDevice &device)
{
    QStringList headers;
    for (const QString &request : device.requests()) {
        const QByteArray frame = QByteArray::fromHex(request.toLatin1());
        headers << QString::fromLatin1(frame.mid(3, 2) == "FA" ? "FA" + frame.mid(14, 4) : frame.mid(3, 2));
    }
    return headers;
}

// Another unit's whole answer (a neighbour's late one) ahead of the
// controller's: the read takes the controller's at its first request.
void expectANeighboursAnswerPassedOver(HostLinkSerialLink &link, DriverInterface &driver,
                                       const CommunicatorCommand &command)
{
    ASSERT_TRUE(link.device.set("D", 0, {0x2A5C}));
    ASSERT_TRUE(link.readsResume(driver, command, "5c2a"));
    const QByteArray neighbours[] = {hostLinkFrame("@01RD000102ABCD"), hostLinkFrame("@31RD13")};
    for (const QByteArray &neighbour : neighbours) {
        SCOPED_TRACE(neighbour.constData());
        ASSERT_TRUE(link.device.clearLog());
        ASSERT_TRUE(link.device.fault("junk", 1, {{"hex", QString::fromLatin1(neighbour.toHex())}}));
        EXPECT_EQ(driver.read(&link.channel, command).toHex(), QByteArray("5c2a")) << qPrintable(driver.getLastError());
        EXPECT_EQ(link.device.requests().size(), 1);
    }
}

class HostLinkCDeviceLink : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(link.start()); }

    HostLinkSerialLink link{inRunMode};
    DriverOmronHostLinkC driver;
};

TEST_F(HostLinkCDeviceLink, EveryAreaIsReadFromTheMemory)
{
    link.waitForEveryAnswer();
    expectReads(link, driver, {
        {"D", 100, {0x0102, 0xABCD}, "DM0100", CommunicatorCommand::WordType, 2, "0201cdab"},
        {"D", 9999, {0x7FFF}, "DM9999", CommunicatorCommand::WordType, 1, "ff7f"},
        {"CIO", 10, {0x1234, 0x5678}, "IR0010", CommunicatorCommand::DWordType, 1, "34127856"},
        {"H", 14, {0x00FF}, "HR0014", CommunicatorCommand::ByteType, 2, "ff00"},
        {"A", 2, {0xBEEF}, "AR0002", CommunicatorCommand::WordType, 1, "efbe"},
        {"CIO", 1003, {0x0042}, "LR0003", CommunicatorCommand::WordType, 1, "4200"},
        {"T", 5, {0x0250}, "TC0005", CommunicatorCommand::WordType, 1, "5002"},
        {"C", 2, {0x0007}, "TC2050", CommunicatorCommand::WordType, 1, "0700"},
        {"CIO", 1, {1 << 5}, "IR00105", CommunicatorCommand::BitType, 1, "01"},
        {"H", 0, {0x8000, 0x0002}, "HR0014", CommunicatorCommand::BitRunType, 4, "00010001"},
        {"TS", 5, {1, 0, 1}, "TC005", CommunicatorCommand::BitRunType, 3, "010001"},
        {"CS", 1, {1}, "TC2049", CommunicatorCommand::BitType, 1, "01"},
    });
    EXPECT_EQ(link.device.get("MODE", 0, 1), QList<int>{2}) << "the driver put the PLC into monitor mode";
}

TEST_F(HostLinkCDeviceLink, WordWritesAndForcedBitsReachTheMemory)
{
    link.waitForEveryAnswer();
    ASSERT_TRUE(link.device.set("H", 10, {0x8000}));
    expectWrites(link, driver, {
        {"DM0100", CommunicatorCommand::WordType, 1, "7f05", "D", 100, {0x057F}},
        {"DM0200", CommunicatorCommand::ByteType, 3, "010203", "D", 200, {0x0201, 0x0003}},
        {"HR0020", CommunicatorCommand::DWordType, 1, "44332211", "H", 20, {0x3344, 0x1122}},
        {"IR0030", CommunicatorCommand::WordType, 1, "3412", "CIO", 30, {0x1234}},
        {"AR0004", CommunicatorCommand::WordType, 1, "0100", "A", 4, {1}},
        {"LR0005", CommunicatorCommand::WordType, 1, "0200", "CIO", 1005, {2}},
        {"TC0007", CommunicatorCommand::WordType, 1, "0001", "T", 7, {0x0100}},
        {"IR00105", CommunicatorCommand::BitType, 1, "01", "CIO", 1, {1 << 5}},
        {"HR1015", CommunicatorCommand::BitType, 1, "00", "H", 10, {0}},
        {"LR0302", CommunicatorCommand::BitType, 1, "01", "CIO", 1003, {1 << 2}},
        {"TC009", CommunicatorCommand::BitType, 1, "01", "TS", 9, {1}},
    });
    const QStringList headers = receivedHeaders(link.device);
    EXPECT_EQ(headers.mid(0, 2), (QStringList{"MS", "SC"}));
    EXPECT_EQ(headers.count("KC"), 3) << "every forced bit released at once";
}

TEST(HostLinkCDeviceLinkModes, AProgramModePlcFailsEveryCallWithNothingButMs)
{
    HostLinkSerialLink link{inProgramMode};
    ASSERT_NO_FATAL_FAILURE(link.start());
    DriverOmronHostLinkC driver;
    EXPECT_TRUE(driver.read(&link.channel, hostLinkCommand("DM0000", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("PLC is in program mode"));
    EXPECT_FALSE(driver.write(&link.channel, hostLinkCommand("DM0000", CommunicatorCommand::WordType), "\1\0"));
    EXPECT_EQ(receivedHeaders(link.device), (QStringList{"MS", "MS"}));
    ASSERT_TRUE(link.device.set("MODE", 0, {4}));
    ASSERT_TRUE(link.device.set("D", 0, {0x0909}));
    EXPECT_EQ(driver.read(&link.channel, hostLinkCommand("DM0000", CommunicatorCommand::WordType)).toHex(),
              QByteArray("0909"));
}

TEST_F(HostLinkCDeviceLink, AfterMisbehaviourValuesResumeWithNothingWrongBetween)
{
    const CommunicatorCommand dm0 = hostLinkCommand("DM0000", CommunicatorCommand::WordType);
    ASSERT_TRUE(link.device.set("D", 0, {0x2A5C}));
    ASSERT_TRUE(link.readsResume(driver, dm0, "5c2a"));
    const struct { const char *mode; int count; QJsonObject parameters; const char *error; } faults[] = {
        {"fcs", 2, {}, "checksum error"},
        {"link_end_code", 2, {{"code", "13"}}, "end code: 13"},
        {"station", 2, {}, "invalid response"},
        {"header", 2, {}, "invalid response"},
        {"cut", 2, {{"keep", 9}}, "SerialIOError: (interface->read error.)"},
        {"silence", 4, {}, "SerialIOError: (interface->read error.)"},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(f.mode);
        ASSERT_TRUE(link.device.fault(QLatin1String(f.mode), f.count, f.parameters));
        if (f.count == 4) {
            // As many as the attempts: the read fails with the reason.
            EXPECT_TRUE(driver.read(&link.channel, dm0).isEmpty());
            EXPECT_EQ(driver.getLastError(), QLatin1String(f.error));
        }
        EXPECT_TRUE(link.readsResume(driver, dm0, "5c2a"));
    }
    // End code 13, the PLC's FCS error, is its answer like any end code:
    // the read fails once, not asked again.
    ASSERT_TRUE(link.device.fault("link_end_code", 4, {{"code", "13"}, {"on", "RD"}}));
    ASSERT_TRUE(link.device.clearLog());
    EXPECT_TRUE(driver.read(&link.channel, dm0).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("end code: 13"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(receivedHeaders(link.device), QStringList{"RD"});
    EXPECT_TRUE(link.readsResume(driver, dm0, "5c2a"));
}

TEST_F(HostLinkCDeviceLink, AnotherUnitsAnswerBeforeTheControllersIsPassedOver)
{
    expectANeighboursAnswerPassedOver(link, driver, hostLinkCommand("DM0000", CommunicatorCommand::WordType));
}

class FinsHostLinkDeviceLink : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(link.start()); }

    HostLinkSerialLink link{inRunMode};
    DriverOmronFinsHostLink driver;
};

TEST_F(FinsHostLinkDeviceLink, EveryAreaIsReadFromTheMemory)
{
    link.waitForEveryAnswer();
    expectReads(link, driver, {
        {"D", 100, {0x0102, 0xABCD}, "D100", CommunicatorCommand::WordType, 2, "0201cdab"},
        {"CIO", 10, {0x1234}, "CIO10", CommunicatorCommand::WordType, 1, "3412"},
        {"W", 3, {0x0001}, "W3", CommunicatorCommand::WordType, 1, "0100"},
        {"H", 2, {0x0002}, "H2", CommunicatorCommand::WordType, 1, "0200"},
        {"A", 5, {0x0003}, "A5", CommunicatorCommand::WordType, 1, "0300"},
        {"DR", 5, {0x0004}, "DR5", CommunicatorCommand::WordType, 1, "0400"},
        {"T", 7, {0x0005}, "T7", CommunicatorCommand::WordType, 1, "0500"},
        {"C", 10, {0x0006}, "C10", CommunicatorCommand::WordType, 1, "0600"},
        {"EM", 100, {0x0007}, "EM100", CommunicatorCommand::WordType, 1, "0700"},
        {"E2", 100, {0x0008}, "E2_100", CommunicatorCommand::WordType, 1, "0800"},
        {"E10", 1, {0x0009}, "E16_1", CommunicatorCommand::WordType, 1, "0900"},
        {"IR", 3, {0x11223344}, "IR3", CommunicatorCommand::DWordType, 1, "44332211"},
        {"D", 200, {0x5678, 0x1234}, "D200", CommunicatorCommand::DWordType, 1, "78563412"},
        {"D", 300, {0x4241, 0x0043}, "D300", CommunicatorCommand::BlockType, 3, "414243"},
        {"T", 100, {0x0250}, "BCD_T100", CommunicatorCommand::WordType, 1, "fa00"},
        {"C", 5, {0x5678, 0x1234}, "BCD_C5", CommunicatorCommand::DWordType, 1, "4e61bc00"},
        {"CIO", 1, {0x00E0}, "CIO0105", CommunicatorCommand::BitRunType, 3, "07"},
        {"D", 0, {0xC000, 0x0001}, "D0014", CommunicatorCommand::BitRunType, 4, "07"},
        {"TS", 5, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "TS0005", CommunicatorCommand::BitRunType, 10, "ff03"},
        {"CS", 7, {1}, "CS7", CommunicatorCommand::BitType, 1, "01"},
        {"TK", 3, {1}, "TK3", CommunicatorCommand::BitType, 1, "01"},
    });
}

TEST_F(FinsHostLinkDeviceLink, WritesAndForcedFlagsReachTheMemory)
{
    link.waitForEveryAnswer();
    expectWrites(link, driver, {
        {"D100", CommunicatorCommand::WordType, 1, "0201", "D", 100, {0x0102}},
        {"D200", CommunicatorCommand::DWordType, 1, "44332211", "D", 200, {0x3344, 0x1122}},
        {"CIO20", CommunicatorCommand::WordType, 1, "0100", "CIO", 20, {1}},
        {"W4", CommunicatorCommand::WordType, 1, "0200", "W", 4, {2}},
        {"H6", CommunicatorCommand::WordType, 1, "0300", "H", 6, {3}},
        {"A450", CommunicatorCommand::WordType, 1, "0400", "A", 450, {4}},
        {"DR1", CommunicatorCommand::WordType, 1, "0500", "DR", 1, {5}},
        {"T8", CommunicatorCommand::WordType, 1, "0600", "T", 8, {6}},
        {"C9", CommunicatorCommand::WordType, 1, "0700", "C", 9, {7}},
        {"EM10", CommunicatorCommand::WordType, 1, "0800", "EM", 10, {8}},
        {"E3_11", CommunicatorCommand::WordType, 1, "0900", "E3", 11, {9}},
        {"IR2", CommunicatorCommand::DWordType, 1, "44332211", "IR", 2, {0x11223344}},
        {"BCD_D300", CommunicatorCommand::WordType, 1, "fa00", "D", 300, {0x0250}},
        {"BCD_D302", CommunicatorCommand::DWordType, 1, "4e61bc00", "D", 302, {0x5678, 0x1234}},
        {"CIO0105", CommunicatorCommand::BitType, 1, "01", "CIO", 1, {1 << 5}},
        {"D0303", CommunicatorCommand::BitRunType, 3, "05", "D", 3, {0x0005 << 3}},
        {"E2_1015", CommunicatorCommand::BitType, 1, "01", "E2", 10, {0x8000}},
        {"TS0005", CommunicatorCommand::BitType, 1, "01", "TS", 5, {1}},
        {"CS6", CommunicatorCommand::BitRunType, 2, "03", "CS", 6, {1, 1}},
    });
    // The PLC in run mode refused the first forcing: the driver switched it
    // to monitor mode once and forced again.
    const QStringList headers = receivedHeaders(link.device);
    EXPECT_EQ(headers.mid(headers.indexOf("FA2301")), (QStringList{"FA2301", "FA0401", "FA2301", "FA2301"}));
    EXPECT_EQ(link.device.get("MODE", 0, 1), QList<int>{2});
    EXPECT_FALSE(driver.write(&link.channel, hostLinkCommand("TK3", CommunicatorCommand::BitType), "\1"));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("TK3 is read-only"));
}

TEST_F(FinsHostLinkDeviceLink, AfterMisbehaviourValuesResumeWithNothingWrongBetween)
{
    const CommunicatorCommand d0 = hostLinkCommand("D0", CommunicatorCommand::WordType);
    ASSERT_TRUE(link.device.set("D", 0, {0x2A5C}));
    ASSERT_TRUE(link.readsResume(driver, d0, "5c2a"));
    const ExpectedFault faults[] = {
        {"end_code", {{"code", 0x1101}}, "error code: 1101"},
        {"fcs", {}, "checksum error"},
        {"station", {}, "invalid response"},
        {"wrong_command", {}, "invalid response"},
        {"cut", {{"keep", 30}}, "packet loss"},
        {"cut", {{"keep", 10}}, "packet loss"},
        {"silence", {}, "PLC no response"},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(f.mode);
        ASSERT_TRUE(link.device.fault(QLatin1String(f.mode), 4, f.parameters));
        EXPECT_TRUE(driver.read(&link.channel, d0).isEmpty());
        EXPECT_EQ(driver.getLastError(), QLatin1String(f.error));
        EXPECT_TRUE(link.readsResume(driver, d0, "5c2a"));
    }
    // A destination node error (main code 02) is the PLC's answer too.
    const struct { int code; const char *text; } answers[] = {{0x110B, "110B"}, {0x0205, "0205"}};
    for (const auto &answer : answers) {
        SCOPED_TRACE(answer.text);
        ASSERT_TRUE(link.device.clearLog());
        ASSERT_TRUE(link.device.fault("end_code", 1, {{"code", answer.code}}));
        EXPECT_FALSE(driver.write(&link.channel, d0, QByteArray(2, '\0')));
        EXPECT_EQ(driver.getLastError(), QStringLiteral("error code: ") + QLatin1String(answer.text));
        EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
        EXPECT_EQ(link.device.requests().size(), 1) << "the PLC's answer is not asked again";
        EXPECT_EQ(link.device.get("D", 0, 1), QList<int>{0x2A5C});
    }
}

// The FINS command of an FA frame (request or answer) behind the FINS
// header it stands for, as FINS over UDP carries it.
QByteArray finsDatagram(const QByteArray &frame, bool answer)
{
    const int text = answer ? 7 : 6;   // ICF, DA2, SA2, SID
    const QByteArray fields = QByteArray::fromHex(frame.mid(text, 8));
    const QByteArray command = QByteArray::fromHex(frame.mid(text + 8, frame.size() - text - 8 - 4));
    QByteArray header(10, '\0');
    header[0] = fields.at(0);
    header[2] = 0x02;
    header[5] = fields.at(1);
    header[8] = fields.at(2);
    header[9] = fields.at(3);
    if (!answer)
        header[0] = char(0x80);
    return header + command;
}

TEST_F(FinsHostLinkDeviceLink, AnotherUnitsAnswerBeforeTheControllersIsPassedOver)
{
    expectANeighboursAnswerPassedOver(link, driver, hostLinkCommand("D0", CommunicatorCommand::WordType));
}

TEST_F(FinsHostLinkDeviceLink, TheFinsBodiesItSendsAndTheirAnswersDecodeInTshark)
{
    ASSERT_TRUE(driver.write(&link.channel, hostLinkCommand("D100", CommunicatorCommand::WordType, 2), "\1\2\3\4"));
    driver.read(&link.channel, hostLinkCommand("D100", CommunicatorCommand::WordType, 2));
    driver.read(&link.channel, hostLinkCommand("C10", CommunicatorCommand::WordType));
    driver.read(&link.channel, hostLinkCommand("IR3", CommunicatorCommand::DWordType));
    driver.read(&link.channel, hostLinkCommand("TS5", CommunicatorCommand::BitRunType, 10));
    driver.read(&link.channel, hostLinkCommand("E2_100", CommunicatorCommand::WordType));
    driver.write(&link.channel, hostLinkCommand("CIO0105", CommunicatorCommand::BitType), "\1");
    driver.write(&link.channel, hostLinkCommand("IR1", CommunicatorCommand::DWordType), "\1\2\3\4");
    driver.write(&link.channel, hostLinkCommand("TS5", CommunicatorCommand::BitType), "\1");
    driver.read(&link.channel, hostLinkCommand("X5", CommunicatorCommand::WordType));
    QList<QByteArray> requests;
    QList<QByteArray> answers;
    const QStringList sent = link.device.requests();
    const QStringList got = link.device.replies();
    ASSERT_EQ(sent.size(), got.size());
    for (int i = 0; i < sent.size(); ++i) {
        requests << finsDatagram(QByteArray::fromHex(sent.at(i).toLatin1()), false);
        answers << finsDatagram(QByteArray::fromHex(got.at(i).toLatin1()), true);
    }
    ASSERT_GE(requests.size(), 12);
    const DissectedFrames frames = dissectDatagrams(requests, answers, 9600);
    ASSERT_TRUE(frames.ok) << qPrintable(frames.text);
    EXPECT_TRUE(frames.isClean()) << qPrintable(frames.text);
    EXPECT_EQ(frames.text.count(QLatin1String("OMRON FINS")), 2 * requests.size()) << qPrintable(frames.text);
    for (const char *field : {"Memory Area Read", "Memory Area Write", "Forced Set/Reset", "RUN"})
        EXPECT_TRUE(frames.text.contains(QLatin1String(field), Qt::CaseInsensitive)) << field;
}

} // namespace
