// A process that saves the settings over and over is killed (SIGKILL) at
// chosen moments; the FRAM file, read back by Python, holds one save whole.

#include "filefram.h"
#include "ksetting.h"
#include "messagecapture.h"
#include "tempappdir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// The number of the last "saved <n>" line in the output.
int lastSaved(const QByteArray &output)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->startsWith("saved "))
            return it->mid(6).toInt();
    }
    return 0;
}

// Kills the child once it has reported `saves` saves; gives the last one.
int saveAndKill(const QString &framPath, int saves)
{
    QProcess child;
    child.start(QStringLiteral(SETTINGS_SAVE_CHILD), {framPath});
    EXPECT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    while (lastSaved(output) < saves && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    child.kill();
    child.waitForFinished(10000);
    output += child.readAllStandardOutput();
    return lastSaved(output);
}

QJsonObject recordByPython(const QString &framPath)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SETTINGS_TEST_DIR "/settingsrecord.py"), framPath});
    python.waitForFinished(10000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

TEST(KSettingPowerCutTest, AKilledSaveLeavesOneWholeRecord)
{
    for (int saves : {1, 7, 60, 333, 1200}) {
        SCOPED_TRACE(saves);
        TempAppDir app;
        const QString framPath = app.filePath("fram");
        const int reported = saveAndKill(framPath, saves);
        ASSERT_GE(reported, saves);

        const QJsonObject record = recordByPython(framPath);
        EXPECT_EQ(record.value("checksum").toInt(), record.value("sum").toInt());
        const QJsonArray values = record.value("values").toArray();
        ASSERT_EQ(values.size(), KSetting::ValueCount);
        // The save the child reported last, or the one it was making.
        const int stored = values.at(0).toInt();
        EXPECT_TRUE(stored == reported % 3 + 1 || stored == (reported + 1) % 3 + 1) << stored;
        for (const QJsonValue &value : values)
            EXPECT_EQ(value.toInt(), stored);

        FileFram fram(framPath);
        PFram::setInstance(&fram);
        MessageCapture log;
        KSetting *settings = KSetting::getInstance();
        EXPECT_FALSE(log.contains("does not match"));
        for (int i = 0; i < KSetting::ValueCount; ++i)
            EXPECT_EQ(settings->getSettingValue(i), stored) << i;
        KSetting::drop();
        PFram::setInstance(nullptr);
    }
}
