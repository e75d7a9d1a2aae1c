#ifndef ECHOTEST_H
#define ECHOTEST_H

#include <QString>

class QIODevice;
class QTextEdit;

// What the RS-232 and Ethernet tests share: the message they send, how
// they take in the echo and how they give their verdict.
namespace EchoTest {

// The 62 characters every test message carries: 1 to 9 and 0, a to z, A to Z.
QString testPattern();

// The message "first:second:pattern", sent as Latin-1 without a line end.
QString message(const QString &first, const QString &second, const QString &pattern);

// Up to 1024 bytes that the device holds, as Latin-1 text up to the first
// zero byte; empty when the read fails.
QString readChunk(QIODevice *device);

// Under what `view` shows: a line of 38 hyphens, then "Test Ok!" or
// "Test Fail!".
void appendVerdict(QTextEdit *view, bool passed);

// The echo server's address as the operator typed it, "host:port".
struct Address
{
    QString host;
    quint16 port = 0;
    // Why the text names no server; empty when it does.
    QString fault;
};
// The text before the first ":" is the host, the text after it up to a
// further ":" the port: a decimal number from 1 to 65535.
Address parseAddress(const QString &text);

} // namespace EchoTest

#endif // ECHOTEST_H
