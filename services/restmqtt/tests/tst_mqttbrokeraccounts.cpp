// The MQTT works' broker logins: written owner-only, and not read when
// others may read them.

#include "mqttbrokeraccounts.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <QFile>

// Saves broker logins as JSON with MqttBrokerAccounts::save and loads them back into a hash of
// MqttBrokerOptions keyed by the same names. The first test goes from a missing file through a
// save to a full comparison; the second spoils a saved file, first by its permissions and then by
// its content, and expects load to fail and leave the hash empty.
TEST(MqttBrokerAccounts, SavedOwnerOnlyAndReadBack)
{
    TempAppDir app;
    const QString path = app.filePath("mqttbrokers");
    QString error;
    QHash<QString, MqttBrokerOptions> accounts;
    ASSERT_TRUE(MqttBrokerAccounts::load(path, accounts, &error)) << "a missing file gives no logins";
    EXPECT_TRUE(accounts.isEmpty());

    const QJsonObject logins{{"Pub", QJsonObject{{"user", "panel"}, {"password", "s3cret"}, {"tls", true},
                                                 {"caFile", "/etc/ca.pem"}}},
                             {"Sub", QJsonObject{{"user", "reader"}}}};
    ASSERT_TRUE(MqttBrokerAccounts::save(path, logins, &error)) << qPrintable(error);
    // For a file of the user running the test, Qt on Unix reports the owner's rights twice, as
    // Owner and as User flags. Mode 0600 therefore reads back as these four, and one more bit for
    // group or others breaks the equality.
    EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                            | QFileDevice::WriteUser);
    ASSERT_TRUE(MqttBrokerAccounts::load(path, accounts, &error)) << qPrintable(error);
    MqttBrokerOptions pub;
    pub.userName = "panel";
    pub.password = "s3cret";
    pub.tls = true;
    pub.caFile = "/etc/ca.pem";
    MqttBrokerOptions sub;
    sub.userName = "reader";
    EXPECT_EQ(accounts.value("Pub"), pub);
    EXPECT_EQ(accounts.value("Sub"), sub);
    EXPECT_EQ(accounts.size(), 2);
}

TEST(MqttBrokerAccounts, AFileOthersMayReadOrAMalformedOneIsRefused)
{
    TempAppDir app;
    const QString path = app.filePath("mqttbrokers");
    QString error;
    ASSERT_TRUE(MqttBrokerAccounts::save(path, QJsonObject{{"Pub", QJsonObject{{"password", "x"}}}}, &error));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
    // The old entry shows that a refused load empties the hash instead of leaving earlier logins
    // in it.
    QHash<QString, MqttBrokerOptions> accounts{{"old", MqttBrokerOptions()}};
    EXPECT_FALSE(MqttBrokerAccounts::load(path, accounts, &error));
    EXPECT_TRUE(error.contains("others may read it")) << qPrintable(error);
    EXPECT_TRUE(accounts.isEmpty());

    QFile file(path);
    // Owner-only again, so that the next load can fail only over the cut-off JSON.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"Pub\": ");
    file.close();
    EXPECT_FALSE(MqttBrokerAccounts::load(path, accounts, &error));
    EXPECT_TRUE(accounts.isEmpty());
}
