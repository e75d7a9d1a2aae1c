#ifndef LOGINTESTING_H
#define LOGINTESTING_H

#include "communicatorcommand.h"
#include "khost.h"
#include "projectdatabase.h"
#include "securityservice.h"
#include "setclock.h"
#include "systemtagaccess.h"
#include "testhost.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

// The system tags of a running project as far as the security service
// writes them: each write as "name=text", in order.
class RecordingSystemTags : public SystemTagAccess
{
public:
    RecordingSystemTags() { SystemTagAccess::setInstance(this); }
    ~RecordingSystemTags() override { SystemTagAccess::setInstance(nullptr); }

    bool isSystemTagAddress(const QString &address) const override { return address.startsWith("S>"); }
    bool write(const CommunicatorCommand *command, const QByteArray &data) override
    {
        writes << command->address + '=' + QString::fromUtf8(data);
        return true;
    }

    QStringList writes;
};

// A project with an operator, an administrator and a hidden service user,
// run as the panel runtime with a test host; the security service is the
// project's instance, as the dialogs find it.
class LoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.open());
        KHost::setCurrentProject(db.key());
        QCoreApplication::instance()->setProperty("wxr_env", true);
        SecurityService *setup = SecurityService::instance(db.key());
        setup->insertGroupData("Operators", "");
        setup->insertGroupData("Admins", "");
        setup->insertUserData("op", "1111", "Operators", false);
        setup->insertUserData("admin", "admin", "Operators/Admins", false);
        setup->insertUserData("service", "s3rv", "Admins", true);
        SecurityService::drop();
        tags.writes.clear();
    }
    void TearDown() override
    {
        SecurityService::drop();
        QCoreApplication::instance()->setProperty("wxr_env", QVariant());
    }

    // The service with the given settings (text values by key).
    SecurityService *service(const QMap<QString, QString> &settings = {})
    {
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            db.sqlite(QStringLiteral("UPDATE security_config SET value = '%1' WHERE security_field = '%2';")
                          .arg(it.value(), it.key()));
        SecurityService *security = SecurityService::instance(db.key());
        security->setScreenController(&host.controller());
        security->setPanelSize(QSize(host.controller().panelWidth(), host.controller().panelHeight()));
        return security;
    }

    ProjectDatabase db;
    TestHost host;
    SetClock clock;
    RecordingSystemTags tags;
};

#endif // LOGINTESTING_H
