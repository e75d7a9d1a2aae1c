#ifndef CSVTESTFILES_H
#define CSVTESTFILES_H

#include <QByteArray>
#include <QMessageBox>
#include <QString>

#include <functional>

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
