#ifndef CSVTESTFILES_H
#define CSVTESTFILES_H

#include <QByteArray>
#include <QString>

#include <functional>

// UTF-16LE bytes of a text, with the byte-order mark FF FE in front when asked.
QByteArray utf16le(const QString &text, bool byteOrderMark = true);

QByteArray readAll(const QString &fileName);
bool writeAll(const QString &fileName, const QByteArray &bytes);

// Runs `work` in a thread of its own and waits for it: objects made there
// live outside the application thread.
void runInWorkerThread(const std::function<void()> &work);

#endif // CSVTESTFILES_H
