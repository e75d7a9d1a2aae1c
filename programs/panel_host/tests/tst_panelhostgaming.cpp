// The host end to end on the gaming machine link (testing/fixtures/
// sample_gaming.json): the link's COM port is one end of a socat pty pair
// below the host's root folder with the scripted board on the other, and
// the scripted back-office server listens on 127.0.0.1. The server's
// address and port are written as tags, a member's card is inserted on the
// board, and the sign-in, the card and a service call are watched.
#include "peerprocess.h"
#include "serialsamplehost.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class PanelHostGaming : public SerialSampleHost
{
protected:
    PanelHostGaming()
        : SerialSampleHost(HMI_GAMING_SAMPLE, "ttyO0", "gaming_mcu_drv", QStringLiteral("gaming/egmboard.py"),
                           {QStringLiteral("--life-ms"), QStringLiteral("200")})
    {
    }

    // The carousel port on 127.0.0.1 and a free port, not on 36888 of
    // every address.
    void SetUp() override
    {
        SerialSampleHost::SetUp();
        ASSERT_TRUE(server.startTcp()) << qPrintable(server.lastError());
        ASSERT_TRUE(app.writeFile(QStringLiteral("gaming_mcu.ini"),
                                  QStringLiteral("carousel_address=127.0.0.1\ncarousel_port=%1\n")
                                      .arg(PeerProcess::freeTcpPort())
                                      .toLatin1()));
    }

    QStringList connectWrites() const
    {
        return {"--write", "egm_ip0=127", "--write", "egm_ip1=0", "--write", "egm_ip2=0", "--write", "egm_ip3=1",
                "--write", QStringLiteral("egm_port=%1").arg(server.tcpPort()), "--write", "egm_page=1"};
    }

    // The host connects, a member's card goes in and the member is signed
    // in, with nothing reported wrong.
    void expectSignIn()
    {
        HostRootFolder hostRoot(root.path());
        QProcess host;
        host.start(hostProgram(),
                   QStringList{"--project", app.path(), "--watch",
                               "egm_connected,egm_sign_in,egm_card_id,egm_firmware", "--duration", "5"}
                       + connectWrites());
        ASSERT_TRUE(host.waitForStarted(5000));
        QByteArray err;
        ASSERT_TRUE(waitForErrorText(host, err, "wrote egm_page")) << err.constData();
        ASSERT_TRUE(device.control({{"op", "card"}, {"status", 1}, {"identity", "member-7"}, {"card", "card-0007"}})
                        .value("ok")
                        .toBool());

        ASSERT_TRUE(host.waitForFinished(20000));
        const HostRun run = collect(host);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(err + run.err);
        const QString shown = run.out.join('\n');
        EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(shown);
        EXPECT_EQ(run.lastValue("egm_connected"), QStringLiteral("1")) << qPrintable(shown);
        EXPECT_EQ(run.lastValue("egm_sign_in"), QStringLiteral("0")) << qPrintable(shown);
        EXPECT_EQ(run.lastValue("egm_card_id"), QStringLiteral("card-0007")) << qPrintable(shown);
        EXPECT_EQ(run.lastValue("egm_firmware"), QStringLiteral("341")) << qPrintable(shown);
        EXPECT_TRUE(server.requests().filter(QStringLiteral("e1e2e3e4430000000301")).size() == 1)
            << qPrintable(server.requests().join('\n'));
    }

    ScriptedDevice server{QStringLiteral("gaming/backoffice.py")};
};

} // namespace

TEST_F(PanelHostGaming, ServerAddressAndPortConnectAndAMembersCardSignsIn)
{
    ASSERT_NO_FATAL_FAILURE(expectSignIn());
}

// The server's sign-in answer (518 bytes) in two TCP reads, the rest 200 ms
// after the first 100 bytes.
TEST_F(PanelHostGaming, ASignInAnswerInTwoReadsSignsTheMemberIn)
{
    ASSERT_TRUE(server.fault(QStringLiteral("split"), 1, {{"at", 100}, {"pause_ms", 200}, {"kind", "0301"}}));
    ASSERT_NO_FATAL_FAILURE(expectSignIn());
}

TEST_F(PanelHostGaming, AServiceCallIsAnswered)
{
    const HostRun run = this->run(QStringList{"--watch", "egm_connected,egm_service_call", "--duration", "2"}
                                  + connectWrites() + QStringList{"--write", "egm_service_call=1"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue("egm_service_call"), QStringLiteral("1")) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(server.requests().filter(QStringLiteral("e1e2e3e4040000000207")).size(), 1)
        << qPrintable(server.requests().join('\n'));
}

// A back office that refuses connections: the link keeps trying, at most
// once a second, and says so each time (in the verbose log).
TEST_F(PanelHostGaming, ARefusingServerIsTriedAtMostOnceASecond)
{
    const quint16 refusingPort = PeerProcess::freeTcpPort();
    QElapsedTimer elapsed;
    elapsed.start();
    QStringList writes{"--write", "egm_ip0=127", "--write", "egm_ip1=0", "--write", "egm_ip2=0",
                       "--write", QStringLiteral("egm_port=%1").arg(refusingPort)};
    // Each write of the address asks for a connection.
    for (int k = 0; k < 20; ++k)
        writes << "--write" << "egm_ip3=1";
    const HostRun run = this->run(QStringList{"--verbose", "--watch", "egm_connected", "--duration", "4"} + writes);
    const qint64 ranMs = elapsed.elapsed();
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue("egm_connected"), QStringLiteral("0")) << qPrintable(run.out.join('\n'));
    const int attempts = run.err.count(QStringLiteral("gaming server link: no connection to 127.0.0.1:%1").arg(refusingPort));
    EXPECT_GE(attempts, 2) << qPrintable(run.err);
    EXPECT_LE(attempts, 1 + ranMs / 1000) << ranMs << " ms\n" << qPrintable(run.err);
}
