#ifndef FTPTESTING_H
#define FTPTESTING_H

#include "commandrunner.h"
#include "fakestorage.h"
#include "ftpservice.h"
#include "ftpsettingstream.h"
#include "kglobalpath.h"
#include "machinechanges.h"
#include "privatejsonfile.h"
#include "rootfolder.h"
#include "securitytables.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <ostream>

// Texts as text in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// An FTP service of its own for each test, in a temporary application
// folder and root, with the project database open as "WXR" and the FTP
// passwords of the project beside it. Outside programs are recorded unless
// the test lets them run; the service runs as a panel's firmware, whose
// mounts reach the recorder (on a PC they are told as simulated).
class FtpServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid() && storage.isValid());
        ASSERT_TRUE(QDir().mkpath(RootFolder::path(QStringLiteral("/ftp"))));
        layServerScripts();
        app.mkpath(COMPILE_PATH);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("WXR"));
        db.setDatabaseName(app.filePath("project.db"));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(SecurityTables::createOrUpgrade(db));
    }
    void TearDown() override
    {
        FtpService::drop();
        QSqlDatabase::database(QStringLiteral("WXR")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("WXR"));
    }

    // The FTP server's scripts of the panel kind, so that the panel has a server.
    static void layServerScripts()
    {
        for (const QString &script : {FtpService::startScript(), FtpService::stopScript()}) {
            QDir().mkpath(QFileInfo(script).path());
            QFile file(script);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    FtpService *service()
    {
        if (!m_service) {
            m_service = FtpService::getInstance();
            m_messages = std::make_unique<QSignalSpy>(m_service, &FtpService::showMessage);
        }
        return m_service;
    }
    // Drops the service; the next service() makes a new one.
    void dropService()
    {
        FtpService::drop();
        m_service = nullptr;
        m_messages.reset();
    }
    // The operator messages so far.
    QStringList messages() const
    {
        QStringList texts;
        for (const QList<QVariant> &message : *m_messages) {
            EXPECT_EQ(message.at(0).toString(), "FTP");
            texts << message.at(1).toString();
        }
        return texts;
    }
    void addUser(const QString &id, const QString &groups)
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("WXR")));
        query.prepare(QStringLiteral("INSERT INTO security_users (userid, password, groupname) VALUES (?, ?, ?)"));
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("pbkdf2$digest"));
        query.addBindValue(groups);
        ASSERT_TRUE(query.exec());
    }
    void setFtpPasswords(const QJsonObject &passwords)
    {
        ASSERT_TRUE(PrivateJsonFile::write(app.filePath(COMPILE_PATH + "/" + FTP_ACCOUNTS_FILE), passwords, nullptr));
    }
    void applySetting(const FtpSettingStream &stream)
    {
        service()->loadProjectSetting(stream.bytes());
        service()->applySetting();
    }

    TempAppDir app;
    FakeStorage storage;
    MachineChanges::Scope panelFirmware{true};
    RecordingCommandRunner runner;

private:
    FtpService *m_service = nullptr;
    std::unique_ptr<QSignalSpy> m_messages;
};

#endif // FTPTESTING_H
