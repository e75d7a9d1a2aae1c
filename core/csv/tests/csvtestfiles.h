#ifndef CSVTESTFILES_H
#define CSVTESTFILES_H

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

// A test in a temporary folder that also holds the application's settings,
// with no message box asked yet.
class CsvFileTest : public ::testing::Test
{
protected:
    void SetUp() override;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// UTF-16LE bytes of a text, with the byte-order mark FF FE in front when asked.
QByteArray utf16le(const QString &text, bool byteOrderMark = true);

QByteArray readAll(const QString &fileName);
bool writeAll(const QString &fileName, const QByteArray &bytes);

// Expects exactly one message box asked so far, with this icon, title and
// text.
void expectOneBox(QMessageBox::Icon icon, const QString &title, const QString &text);

// Runs `work` in a thread of its own and waits for it: objects made there
// live outside the application thread.
void runInWorkerThread(const std::function<void()> &work);

#endif // CSVTESTFILES_H
