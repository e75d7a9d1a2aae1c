#include "kresourceclient.h"
#include "kresourceendpoint.h"
#include "peerprocess.h"
#include "resourcetesting.h"
#include "waituntil.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace ResourceTesting;

namespace {

class ResourceServerProgramsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        showKernelSocketTable();
        useOwnPort();
        ASSERT_TRUE(m_app.isValid());
    }

    // A program of the pair with this test's port and short waits.
    std::unique_ptr<QProcess> program(const QString &path, const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HMI_RESOURCE_PORT", QString::number(KResourceEndpoint::port()));
        environment.insert("HMI_RESOURCE_CONNECT_TRIES", "3");
        environment.insert("HMI_RESOURCE_CONNECT_WAIT_MS", "500");
        environment.insert("HMI_RESOURCE_REPLY_WAIT_MS", "500");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(environment);
        process->start(path, arguments);
        return process;
    }

    // The server on the test's application folder, once it serves.
    std::unique_ptr<QProcess> startServer(const QStringList &extra = {})
    {
        auto server = program(HMI_RESOURCE_SERVER, QStringList{"--app-dir", m_app.path()} + extra);
        const bool serving = waitUntil(
            [&] {
                m_serverOutput += server->readAllStandardOutput();
                return m_serverOutput.contains("serving") || server->state() == QProcess::NotRunning;
            },
            10000);
        EXPECT_TRUE(serving && m_serverOutput.contains("serving")) << m_serverOutput.constData();
        return server;
    }

    static bool finishes(QProcess &process, int waitMs = 10000)
    {
        return waitUntil([&] { return process.state() == QProcess::NotRunning; }, waitMs);
    }

    QTemporaryDir m_app;
    QByteArray m_serverOutput;
};

} // namespace

TEST_F(ResourceServerProgramsTest, ServesTheFoldersStoreUntilTheStopProgramEndsIt)
{
    auto server = startServer();
    EXPECT_TRUE(m_serverOutput.contains(m_app.filePath("pirel.res").toUtf8()));
    {
        KResourceClient client;
        ASSERT_TRUE(client.connect(QString()));
        EXPECT_TRUE(client.setValue("kept", QStringLiteral("across the stop")));
    }

    auto stop = program(HMI_RESOURCE_SERVER_STOP, {});
    ASSERT_TRUE(finishes(*stop));
    EXPECT_EQ(stop->exitCode(), 0) << stop->readAllStandardError().constData();
    ASSERT_TRUE(finishes(*server, 5000));
    EXPECT_EQ(server->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->exitCode(), 0);
    EXPECT_EQ(sqlite3(m_app.filePath("pirel.res"), "SELECT value FROM ZQEDITOR_RESOURCE_TABLE WHERE id = 'kept';"),
              "across the stop");
}

TEST_F(ResourceServerProgramsTest, TheStopProgramWithoutAServerSaysSoWithinSeconds)
{
    auto stop = program(HMI_RESOURCE_SERVER_STOP, {});
    ASSERT_TRUE(finishes(*stop, 10000));
    const QByteArray log = stop->readAllStandardError();
    EXPECT_TRUE(log.contains("connect server Error")) << log.constData();
    EXPECT_TRUE(log.contains("Error in opening database. Please restart the editor")) << log.constData();
    EXPECT_EQ(stop->exitCode(), 255) << "the event loop ends with -1";
}

TEST_F(ResourceServerProgramsTest, TheStopProgramWithoutADisplayEndsWithAMessage)
{
    auto stop = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("HMI_RESOURCE_PORT", QString::number(KResourceEndpoint::port()));
    stop->setProcessEnvironment(environment);
    stop->start(HMI_RESOURCE_SERVER_STOP, QStringList());
    ASSERT_TRUE(finishes(*stop, 10000));
    EXPECT_EQ(stop->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stop->exitCode(), 1);
    const QByteArray log = stop->readAllStandardError();
    EXPECT_TRUE(log.contains("resource_server_stop: no display")) << log.constData();
}

TEST_F(ResourceServerProgramsTest, ASecondServerLeavesTheFirstRunning)
{
    auto first = startServer();
    auto second = program(HMI_RESOURCE_SERVER, {"--app-dir", m_app.path()});
    ASSERT_TRUE(finishes(*second));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAllStandardOutput().contains("another server running"));

    KResourceClient client;
    ASSERT_TRUE(client.connect(QString()));
    EXPECT_EQ(client.getServerVersion(), "Pirel Editor Server version 2.0.1");
    client.shutdownServer();
    EXPECT_TRUE(finishes(*first));
}

TEST_F(ResourceServerProgramsTest, AnotherProgramOnThePortMakesItFail)
{
    struct Case
    {
        const char *name;
        QByteArray answer;
    };
    const QList<Case> cases{
        {"silent", {}},
        {"speaks another protocol", "HTTP/1.0 400 Bad Request\r\n\r\n"},
        {"answers another version", QByteArray::fromHex("0300" "0e000000" "0000000a" "006f007400680065" "0072")},
    };
    for (const Case &c : cases) {
        useOwnPort();
        QTcpServer foreign;
        ASSERT_TRUE(foreign.listen(QHostAddress::LocalHost, KResourceEndpoint::port()));
        QObject::connect(&foreign, &QTcpServer::newConnection, [&] {
            QTcpSocket *peer = foreign.nextPendingConnection();
            peer->setParent(&foreign);
            peer->write(c.answer);
        });
        auto server = program(HMI_RESOURCE_SERVER, {"--app-dir", m_app.path()});
        ASSERT_TRUE(finishes(*server)) << c.name;
        EXPECT_EQ(server->exitCode(), 1) << c.name;
        EXPECT_TRUE(server->readAllStandardError().contains("is taken by another program")) << c.name;
        EXPECT_FALSE(QFile::exists(m_app.filePath("pirel.res"))) << c.name;
    }
}

TEST_F(ResourceServerProgramsTest, AMissingFolderIsRefused)
{
    auto server = program(HMI_RESOURCE_SERVER, {"--app-dir", m_app.filePath("missing")});
    ASSERT_TRUE(finishes(*server));
    EXPECT_EQ(server->exitCode(), 1);
    EXPECT_TRUE(server->readAllStandardError().contains("no such folder"));
}

TEST_F(ResourceServerProgramsTest, OpensAProjectWithTheNamedDesignerProgram)
{
    const QString designer = m_app.filePath("designer.sh");
    const QString opened = m_app.filePath("opened.txt");
    QFile script(designer);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString project = m_app.filePath("panel.wxr");
    QFile(project).open(QIODevice::WriteOnly);

    auto server = startServer({"--designer", designer});
    KResourceClient client;
    ASSERT_TRUE(client.connect(QString()));
    QString path = project;
    client.openWXR(path);
    const auto openedPath = [&] {
        QFile result(opened);
        return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
    };
    EXPECT_TRUE(waitUntil([&] { return openedPath() == project.toUtf8(); }, 10000)) << openedPath().constData();
    client.shutdownServer();
    EXPECT_TRUE(finishes(*server));
}
