#include "xgs600frames.h"

namespace Xgs600 {

QByteArray command(int station, int code)
{
    return QByteArray("#") + QByteArray::number(station & 0xFF, 16).rightJustified(2, '0').toUpper()
        + QByteArray::number(code & 0xFF, 16).rightJustified(2, '0').toUpper() + Cr;
}

StationFrameBounds answerBounds()
{
    return StationFrameBounds{QByteArrayLiteral(">?"), Cr};
}

QByteArray replyData(const QByteArray &reply, QString &error)
{
    error.clear();
    if (reply.isEmpty()) {
        error = QStringLiteral("no response");
        return QByteArray();
    }
    // A CR before the end: two answers read as one, a late one first.
    if (reply.at(0) != '>' || reply.indexOf(Cr) != reply.size() - 1) {
        error = QStringLiteral("invalid response0");
        return QByteArray();
    }
    return reply.mid(1).trimmed();
}

} // namespace Xgs600
