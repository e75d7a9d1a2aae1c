/*
 * Gives the CSV tests a folder of their own, byte-exact file access, a worker thread and a check
 * on recorded message boxes. SetUp runs before each test and clears the recorder, so a count of
 * boxes covers one test.
 */
#include "csvtestfiles.h"

#include "messageboxrecorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QThread>

#include <memory>

#include <gtest/gtest.h>

void CsvFileTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("hmi-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("csv"));
    // setPath does not reach QSettings objects that already exist, so it comes before the test
    // makes one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path(QStringLiteral("settings")));
    MessageBoxRecorder::clear();
}

QByteArray utf16le(const QString &text, bool byteOrderMark)
{
    QByteArray bytes = byteOrderMark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void runInWorkerThread(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    thread->wait();
}

void expectOneBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    const auto requests = MessageBoxRecorder::requests();
    // The fatal assertion keeps first() off an empty list; it leaves only this helper, and the
    // calling test runs on.
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.first().icon, icon);
    EXPECT_EQ(requests.first().title, title);
    EXPECT_EQ(requests.first().text, text);
}
