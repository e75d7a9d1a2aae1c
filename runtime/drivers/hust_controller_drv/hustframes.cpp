#include "hustframes.h"

namespace HustFrames {

namespace {

const char FrameStart[] = {DC2, '%', CR, 0};
const char FrameEnd[] = {'%', DC4, 0};

QByteArray line(const QByteArray &text)
{
    return text + CR;
}

QByteArray program(const QByteArray &body)
{
    return QByteArray(FrameStart) + body + FrameEnd;
}

// A double-word write of the program-transfer word, its value field as the
// controller wants it for these requests (an upper-case "D").
QByteArray programControl(const char *valueField)
{
    return program(line("O9012") + line("N" + QByteArray::number(ProgramControlWord)) + line(valueField));
}

} // namespace

QByteArray shiftedHex(quint32 value)
{
    QByteArray digits(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        digits[i] = char('0' + (value & 0xf));
    return digits;
}

QByteArray readList(const QStringList &keys)
{
    QByteArray body = line("O9000") + line("N0") + line(QByteArray("v") + QByteArray::number(keys.size()).rightJustified(2, '0'));
    for (const QString &key : keys)
        body += line(key.toLatin1());
    return program(body);
}

QByteArray stop()
{
    return program(line("O9000") + line("N1"));
}

QByteArray doubleWordWrite(int number, quint32 value)
{
    return program(line("O9012") + line(QString::asprintf("N%05d", number).toLatin1()) + line("d" + shiftedHex(value)));
}

QByteArray bitWrite(int number, int bit, bool on)
{
    return program(line(on ? "O9013" : "O9014") + line(QString::asprintf("N%05d", number).toLatin1())
                   + line(QString::asprintf("d%02d", bit).toLatin1()));
}

QByteArray programRequest(bool allPrograms)
{
    return programControl(allPrograms ? "D000003?1" : "D000003>:");
}

QByteArray programAnnounce()
{
    return programControl("D000003>9");
}

QByteArray programBody(const QByteArray &text)
{
    return QByteArray(1, DC2) + '%' + text + FrameEnd;
}

QByteArray burn()
{
    return program(line("O9000") + line("N100011") + "G10 P600 L01");
}

QString replyPattern(int keys, bool lenient)
{
    const QString pattern = lenient ? QStringLiteral("((?:H)[0-9,:-?]{5,8}(?:\r))(v[0-9]{2}\r)(d[0-9,:-?]{5,8}(?:\r)){%1}")
                                    : QStringLiteral("(H[0-9,:-?]{8}\r)(v[0-9]{2}\r)(d[0-9,:-?]{8}\r){%1}");
    return pattern.arg(keys);
}

ValueSet decodeReply(const QString &matched, const QString &hCode, const QString &countField, int keys,
                     const QByteArray &previous)
{
    QString text = matched;
    text.remove(hCode);
    text.remove(countField);
    text.remove(QLatin1Char(CR));
    static const char shifted[] = ":;<=>?";
    for (int i = 0; i < 6; ++i)
        text.replace(QLatin1Char(shifted[i]), QLatin1Char("ABCDEF"[i]));
    const QStringList fields = text.split(QLatin1Char('d'), Qt::SkipEmptyParts);
    const bool previousHoldsAll = previous.size() / 4 == keys;

    ValueSet set;
    for (int i = 0; i < keys; ++i) {
        const QString field = fields.value(i);
        if (field.size() < 8) {
            set.complete = false;
            if (previousHoldsAll)
                set.values += previous.mid(4 * i, 4);
            continue;
        }
        bool ok = false;
        quint32 value = field.toUInt(&ok, 16);
        if (!ok)
            value = 0;
        for (int b = 0; b < 4; ++b)
            set.values += char((value >> (8 * b)) & 0xff);
    }
    return set;
}

bool programText(const QByteArray &buffer, QByteArray &text)
{
    const int end = buffer.lastIndexOf(FrameEnd);
    const int start = buffer.lastIndexOf(FrameStart);
    if (end < 0 || start < 0 || start > end)
        return false;
    const int from = start + int(sizeof FrameStart) - 1;
    text = from < end ? buffer.mid(from, end - from) : QByteArray();
    text.replace(DC2, QByteArray()).replace(DC4, QByteArray()).replace('%', QByteArray());
    return true;
}

} // namespace HustFrames
