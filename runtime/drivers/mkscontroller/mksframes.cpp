#include "mksframes.h"

#include "checksum.h"

namespace Mks {

namespace {

constexpr int ParameterDigits = 4;
constexpr int ValueOffset = 8;
// STX, "!", the parameter and EOT.
constexpr int EmptyReplySize = 2 + ParameterDigits + 1;

} // namespace

bool parameterOf(const QString &address, QByteArray &parameter)
{
    const QByteArray digits = address.mid(2).toUpper().toLatin1();
    if (digits.isEmpty() || digits.size() > ParameterDigits)
        return false;
    for (char c : digits) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    parameter = digits.rightJustified(ParameterDigits, '0');
    return true;
}

char blockCheck(const QByteArray &parameter, const QByteArray &value)
{
    const QByteArray covered = '!' + parameter + value + Etx;
    return char(XorUInt8CheckSum(reinterpret_cast<const unsigned char *>(covered.constData()), covered.size()));
}

QByteArray pollRequest(int station, const QByteArray &parameter)
{
    return Eot + QByteArray::number(station) + '!' + parameter + "00" + Enq;
}

QByteArray selectRequest(int station, const QByteArray &parameter, qint32 value)
{
    const QByteArray text = QByteArray::number(value);
    return Eot + QByteArray::number(station) + Stx + '!' + parameter + "00" + text + Etx
        + blockCheck(parameter, text);
}

int bytesDue(const QByteArray &bytes)
{
    const int n = bytes.size();
    const int etx = bytes.indexOf(Etx);
    if (etx >= 0)
        return qMin(etx + 2, ReplySize) - qMin(n, etx + 2);
    if (n >= ReplySize || (n >= 1 && bytes.at(n - 1) == Eot))
        return 0;
    // The message with no value ends in EOT after the parameter; any other
    // has its ETX and check byte still to come.
    return n < EmptyReplySize ? EmptyReplySize - n : 2;
}

QString parseDataReply(const QByteArray &reply, const QByteArray &parameter, qint32 &value)
{
    if (reply.isEmpty())
        return QStringLiteral("Device not connect..");
    if (reply.size() < 2 || reply.at(0) != Stx || reply.at(1) != '!')
        return QStringLiteral("invalid read format");
    if (reply.mid(2, ParameterDigits) != parameter)
        return QStringLiteral("invalid read address");
    const int etx = reply.indexOf(Etx);
    // A message with no value ends in EOT after the parameter; a data
    // message's check byte can be EOT too (P0000 = -29), so only a reply
    // without ETX is the empty one.
    if (etx < 0 && reply.endsWith(Eot)) {
        value = 0;
        return QString();
    }
    if (etx <= ValueOffset - 1)
        return QStringLiteral("invalid read format");
    const QByteArray text = reply.mid(ValueOffset, etx - ValueOffset);
    // A message cut after its ETX has no check to match.
    if (etx + 1 >= reply.size() || reply.at(etx + 1) != blockCheck(parameter, text))
        return QStringLiteral("BCC value error");
    bool ok = false;
    const qint32 number = text.toInt(&ok, 10);
    if (!ok)
        return QStringLiteral("data error");
    value = number;
    return QString();
}

} // namespace Mks
