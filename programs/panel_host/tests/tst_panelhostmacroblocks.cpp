// A macro written in the macro language with every kind of block data,
// statistics, text comparison, 64-bit and delay instruction, compiled by
// the fixture builder and run by the host on two libmodbus test slaves:
// the sample's PLC1 and a second PLC. Their request traces show what each
// block move costs on the wire.
#include "hostrun.h"
#include "modbustestslave.h"

#include <QMap>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

TEST(PanelHostMacroBlocks, EachInstructionKindRunsAgainstTwoSlaves)
{
    // HR101..110 = 1..10; HR111..114 = 5, 3, 12, 4; HR121 "ABCD"; HR131 = 141
    // (the indirect register HR141); HR132 = 0x0102.
    ModbusTestSlave first = ModbusTestSlave::traced({"HR:100=1,2,3,4,5,6,7,8,9,10", "HR:110=5,3,12,4",
                                                     "HR:130=141,258"});
    ModbusTestSlave second = ModbusTestSlave::traced();
    ASSERT_TRUE(first.start()) << qPrintable(first.lastError());
    ASSERT_TRUE(second.start()) << qPrintable(second.lastError());
    ASSERT_TRUE(first.writeText(120, "ABCD", 2));
    ASSERT_TRUE(second.writeText(220, "ABCD", 2));
    SampleProject project(first.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    // The second PLC joins the sample's links; its IP data joins PLC1's.
    const QMap<QString, QString> ports{{"FIRST_PORT", QString::number(first.port())},
                                       {"SECOND_PORT", QString::number(second.port())}};
    ASSERT_TRUE(project.add(QStringLiteral(HMI_MACROBLOCKS_SAMPLE), ports)) << qPrintable(project.error());
    const int firstSeen = first.requests().size();
    const int secondSeen = second.requests().size();

    // Each instruction waits for its link's answer: the whole macro takes a
    // few seconds.
    const HostRun run = runHost({"--project", project.path(), "--action",
                                 systemActionText(QStringLiteral("RunMacro"), {{"Macro Name", "TwoSlaveBlocks"}}),
                                 "--watch", "im_u64", "--duration", "8"},
                                30000);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);

    // The block is read in one request and written in one: the requests
    // that touch it, taken before this test reads the slaves itself.
    const auto touching = [](const QStringList &requests, int first, int last) {
        QStringList found;
        for (const QString &request : requests) {
            const int address = request.section(QLatin1Char(' '), 1, 1).toInt();
            const int count = qMax(1, request.section(QLatin1Char(' '), 2, 2).toInt());
            if (address <= last && address + count > first)
                found << request;
        }
        return found;
    };
    EXPECT_EQ(touching(first.requests().mid(firstSeen), 100, 109), QStringList{"3 100 10"});
    EXPECT_EQ(touching(second.requests().mid(secondSeen), 200, 209), QStringList{"16 200 10"});
    EXPECT_EQ(second.readRegisters(200, 10), (QVector<quint16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
        << qPrintable(run.err);

    EXPECT_EQ(second.readRegisters(300, 6), (QVector<quint16>{7, 7, 7, 7, 7, 0}));
    // Maximum, minimum, sum and mean of HR111..114.
    EXPECT_EQ(second.readRegisters(400, 4), (QVector<quint16>{12, 3, 24, 6}));
    EXPECT_EQ(second.readRegister(404), 1);       // the texts agree over 4 bytes
    EXPECT_EQ(second.readRegister(405), 0x0201);  // HR132 swapped
    EXPECT_EQ(second.readRegister(406), 8);       // bit 1 of HR132 as bit 3
    EXPECT_EQ(first.readRegister(140), 55);       // IWR through HR131's value
    EXPECT_EQ(second.readRegister(407), 55);      // read back by IRD
    EXPECT_EQ(second.readRegister(140), 66);      // IWR with the second PLC's prefix
    EXPECT_EQ(run.lastValue("im_u64"), "5") << qPrintable(run.out.join('\n'));
    EXPECT_EQ(second.readRegister(408), 1);       // 5 >= 5
}
