// The frames the library sends, and the fake PLC's answers, read back by
// tshark's TPKT, COTP and S7 dissectors: a second opinion on every field.
#include "s7fakeplc.h"
#include "s7session.h"
#include "scriptedchannel.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// The exchanges as text2pcap reads them: requests inbound to port 102.
QByteArray hexDump(const QList<QByteArray> &requests, const QList<QByteArray> &replies)
{
    QByteArray dump;
    for (int i = 0; i < requests.size(); ++i) {
        dump += "I 000000 " + requests.at(i).toHex(' ') + "\n\n";
        if (i < replies.size() && !replies.at(i).isEmpty())
            dump += "O 000000 " + replies.at(i).toHex(' ') + "\n\n";
    }
    return dump;
}

QString run(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

TEST(S7Frames, DissectorsFindNothingMalformed)
{
    S7FakePlc plc;
    plc.setMemory(daveDB, 10, QByteArray(64, '\x11'));
    plc.setMemory(daveFlags, 0, QByteArray(16, '\0'));
    plc.setMemory(daveTimer, 0, QByteArray(16, '\0'));
    QList<QByteArray> replies;
    ScriptedChannel channel;
    channel.setResponder([&](const QByteArray &request) {
        replies << plc.answer(request);
        return replies.last();
    });
    S7Session session(&channel);
    ASSERT_EQ(daveConnectPLC(session.dc()), 0);
    uc buffer[8];
    ASSERT_EQ(daveReadBytes(session.dc(), daveDB, 10, 4, 5, buffer), 0);
    ASSERT_EQ(daveReadBytes(session.dc(), daveTimer, 0, 2, 4, buffer), 0);
    ASSERT_EQ(daveSetBit(session.dc(), daveFlags, 0, 2, 3), 0);
    const uc value[] = {1, 2, 3};
    ASSERT_EQ(daveWriteBytes(session.dc(), daveDB, 10, 8, 3, value), 0);
    ASSERT_EQ(daveWriteBytes(session.dc(), daveTimer, 0, 3, 2, value), 0);
    PDU p;
    davePrepareWriteRequest(session.dc(), &p);
    daveAddVarToWriteRequest(&p, daveDB, 10, 0, 3, value);
    daveAddVarToWriteRequest(&p, daveFlags, 0, 6, 2, value);
    ASSERT_EQ(daveExecWriteRequest(session.dc(), &p, nullptr), 0);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile text(folder.filePath("frames.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(hexDump(channel.sent, replies));
    text.close();
    bool ok = false;
    const QString capture = folder.filePath("frames.pcapng");
    const QString converted = run("text2pcap", {"-q", "-D", "-T", "40000,102", text.fileName(), capture}, &ok);
    ASSERT_TRUE(ok) << qPrintable(converted);
    const QString dissected = run("tshark", {"-r", capture, "-V", "-o", "tcp.analyze_sequence_numbers:FALSE"}, &ok);
    ASSERT_TRUE(ok) << qPrintable(dissected);

    EXPECT_EQ(dissected.count("S7 Communication\n"), 2 * (channel.sent.size() - 1));
    EXPECT_EQ(dissected.count("PDU Type: CR Connect Request"), 1);
    EXPECT_EQ(dissected.count("PDU Type: CC Connect Confirm"), 1);
    EXPECT_EQ(dissected.count("Function: Read Var (0x04)"), 4);
    EXPECT_EQ(dissected.count("Function: Write Var (0x05)"), 8);
    EXPECT_EQ(dissected.count("Function: Setup communication (0xf0)"), 2);
    EXPECT_TRUE(dissected.contains("DB 10.DBX 4.0 BYTE 5")) << qPrintable(dissected);
    EXPECT_TRUE(dissected.contains("M 2.3 BIT 1")) << qPrintable(dissected);
    EXPECT_FALSE(dissected.contains("Malformed")) << qPrintable(dissected);
    EXPECT_FALSE(dissected.contains("Expert Info (Warning")) << qPrintable(dissected);
    EXPECT_FALSE(dissected.contains("Expert Info (Error")) << qPrintable(dissected);
}
