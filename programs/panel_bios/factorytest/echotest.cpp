/*
 * Builds the text a port test sends, turns received bytes into text and writes the verdict. The
 * caller compares the two texts itself, as nothing is kept here between calls.
 */
#include "echotest.h"

#include <QIODevice>
#include <QTextEdit>

namespace EchoTest {

namespace {

const int chunkBytes = 1024;
const int hyphenLineLength = 38;

} // namespace

QString testPattern()
{
    return QStringLiteral("1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

QString message(const QString &first, const QString &second, const QString &pattern)
{
    return QStringLiteral("%1:%2:%3").arg(first, second, pattern);
}

QString readChunk(QIODevice *device)
{
    const QByteArray bytes = device->read(chunkBytes);
    // A failed read leaves an empty array and gives an empty string; the size bounds the count
    // when no zero byte was received.
    return QString::fromLatin1(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

void appendVerdict(QTextEdit *view, bool passed)
{
    view->append(QString(hyphenLineLength, QLatin1Char('-')));
    view->append(passed ? QStringLiteral("Test Ok!") : QStringLiteral("Test Fail!"));
}

Address parseAddress(const QString &text)
{
    Address address;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2) {
        address.fault = QStringLiteral("The address \"%1\" has no port: write it as host:port.").arg(text);
        return address;
    }
    bool isNumber = false;
    const uint port = parts.at(1).toUInt(&isNumber);
    // Checked before the narrowing to quint16, which would turn 65536 into 0.
    if (!isNumber || port < 1 || port > 65535) {
        address.fault = QStringLiteral("The port \"%1\" is not a number from 1 to 65535.").arg(parts.at(1));
        return address;
    }
    address.host = parts.at(0);
    address.port = quint16(port);
    return address;
}

} // namespace EchoTest
