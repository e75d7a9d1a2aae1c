// The host end to end on the gaming machine link (testing/fixtures/
// sample_gaming.json): the link's COM port is one end of a socat pty pair
// below the host's root folder with the scripted board on the other, and
// the scripted back-office server listens on 127.0.0.1. The server's
// address and port are written as tags, a member's card is inserted on the
// board, and the sign-in, the card and a service call are watched. Behind the
// line relay, the board's EGM data reaches the server whatever the line adds
// around it.
#include "heldport.h"
#include "serialsamplehost.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class PanelHostGaming : public SerialSampleHost
{
protected:
    PanelHostGaming(const QString &lifeMs = QStringLiteral("200"), Line line = Line::Direct)
        : SerialSampleHost(HMI_GAMING_SAMPLE, "ttyO0", "gaming_mcu_drv", QStringLiteral("gaming/egmboard.py"),
                           {QStringLiteral("--life-ms"), lifeMs}, line)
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
                                      .arg(carouselPort.port())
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
    const HeldPort carouselPort;
};

// The board behind the line relay, without signs of life: what the relay
// does falls on the frames the test has the board send.
class PanelHostGamingLine : public PanelHostGaming
{
protected:
    PanelHostGamingLine()
        : PanelHostGaming(QStringLiteral("0"), Line::BehindRelay)
    {
    }

    // Whether the server has had `frame` (hex).
    bool serverHas(const QString &frame) { return server.requests().contains(frame); }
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
    const HeldPort refusing;
    const quint16 refusingPort = refusing.port();
    QElapsedTimer elapsed;
    elapsed.start();
    QStringList writes{"--write", "egm_ip0=127", "--write", "egm_ip1=0", "--write", "egm_ip2=0",
                       "--write", QStringLiteral("egm_port=%1").arg(refusingPort)};
    // Each write of the address asks for a connection.
    for (int k = 0; k < 20; ++k)
        writes << "--write" << "egm_ip3=1";
    // The check that retries comes once a second and may just miss the pace,
    // so a second try can come two seconds after the first; the run leaves
    // room for that after a slow start.
    const HostRun run = this->run(QStringList{"--verbose", "--watch", "egm_connected", "--duration", "7"} + writes);
    const qint64 ranMs = elapsed.elapsed();
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue("egm_connected"), QStringLiteral("0")) << qPrintable(run.out.join('\n'));
    const int attemptsAtTheAddress
        = run.err.count(QStringLiteral("gaming server link: no connection to 127.0.0.1:%1").arg(refusingPort));
    EXPECT_GE(attemptsAtTheAddress, 2) << qPrintable(run.err);
    // The address's earlier halves were tried too, under the same pace.
    const int attempts = run.err.count(QStringLiteral("gaming server link: no connection to"));
    EXPECT_LE(attempts, 1 + ranMs / 1000) << ranMs << " ms\n" << qPrintable(run.err);
}

// Runs of EGM data 50 ms apart behind a stray byte and behind a 4000-byte
// noise burst, and a frame in pieces of 1 to 5 bytes: each frame goes on to
// the server, the first behind the noise as soon as it is whole.
TEST_F(PanelHostGamingLine, EveryEgmDataFrameReachesTheServerWhateverTheLineAddsAroundIt)
{
    const struct
    {
        const char *name;
        QByteArray noise;
        int smallestPiece;
        int largestPiece;
        int frames;
    } cases[] = {
        {"a stray byte before a run 50 ms apart", QByteArray(1, '\0'), 0, 0, 3},
        {"a noise burst before a run 50 ms apart", lineNoise(4000), 0, 0, 3},
        {"a frame in pieces", {}, 1, 5, 1},
    };
    HostRootFolder hostRoot(root.path());
    RunningHost host(QStringList{"--project", app.path(), "--watch", "egm_connected", "--duration", "10"}
                     + connectWrites());
    ASSERT_TRUE(host.waitForValue("egm_connected", "1"));
    int data = 0x10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineRelay::Shape shape;
        shape.noise = c.noise;
        shape.smallestPiece = c.smallestPiece;
        shape.largestPiece = c.largestPiece;
        shape.pauseMs = 3;
        ASSERT_TRUE(relay.shape(shape));
        QStringList frames;
        QElapsedTimer sinceFirst;
        for (int k = 0; k < c.frames; ++k, ++data) {
            if (k > 0)
                QThread::msleep(50);
            // The magic, the length 41, class 01 and 40 bytes of its own.
            const QByteArray payload = QByteArray(40, char(data));
            frames << QStringLiteral("e1e2e3e42900000001") + QString::fromLatin1(payload.toHex());
            ASSERT_TRUE(device.control({{"op", "egm"}, {"hex", QString::fromLatin1(payload.toHex())}})
                            .value("ok")
                            .toBool());
            if (k == 0)
                sinceFirst.start();
        }
        // The run's own time, the relay's pause, the way through the pty and
        // the server link, and little more.
        ASSERT_TRUE(waitUntil([&] { return serverHas(frames.first()); }, 8000));
        EXPECT_LT(sinceFirst.elapsed(), 50 * (c.frames - 1) + 1000);
        for (const QString &frame : frames)
            EXPECT_TRUE(waitUntil([&] { return serverHas(frame); }, 8000)) << qPrintable(frame);
    }
    const HostRun run = host.finish();
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.lastValue("egm_connected"), QStringLiteral("1")) << qPrintable(run.out.join('\n'));
}
