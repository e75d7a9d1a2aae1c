#include "lgxpipe.h"

#include <cstring>

const char *const LgxPipe::InvalidResponse = "invalid response(internal error)";
const char *const LgxPipe::InvalidResponse2 = "invalid response(internal error2)";
const char *const LgxPipe::NoAnswer = "did not answer";

namespace {

QByteArray hexField(int value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

QByteArray header(int code, quint16 tid)
{
    return hexField(code & 0xFF, 2) + '\t' + hexField(tid, 4);
}

// One line, field by field. A text field with a tab or a line feed would
// move every field after it, so such a line is never emitted.
class LineBuilder
{
public:
    LineBuilder(int code, quint16 tid)
        : m_line(header(code, tid))
    {
    }

    LineBuilder &text(const QByteArray &field)
    {
        if (field.contains('\t') || field.contains('\n'))
            m_valid = false;
        return raw(field);
    }
    LineBuilder &text(const QString &field) { return text(field.toLatin1()); }
    LineBuilder &decimal(int value) { return raw(QByteArray::number(value)); }
    LineBuilder &type(_LGX_Data_Type type) { return raw(hexField(int(type) & 0xFF, 2)); }
    // An empty value goes as "00", like a single zero byte.
    LineBuilder &data(const QByteArray &value) { return raw(value.isEmpty() ? QByteArray("00") : value.toHex()); }

    int emit(char *buffer, int size) const
    {
        const int length = m_line.size() + 1;
        if (!m_valid || length >= size)
            return -1;
        std::memcpy(buffer, m_line.constData(), size_t(m_line.size()));
        buffer[length - 1] = '\n';
        buffer[length] = '\0';
        return length;
    }

private:
    LineBuilder &raw(const QByteArray &field)
    {
        m_line += '\t';
        m_line += field;
        return *this;
    }

    QByteArray m_line;
    bool m_valid = true;
};

// Where `head` stands at the start of a line of `text`, -1 when it does
// nowhere; every occurrence is looked at, not only the first.
int lineStartOf(const QByteArray &text, const QByteArray &head)
{
    for (int at = text.indexOf(head); at >= 0; at = text.indexOf(head, at + 1)) {
        if (at == 0 || text.at(at - 1) == '\n')
            return at;
    }
    return -1;
}

// The failure line's text, or `invalid` when there is no failure line.
QString failureText(const QByteArray &text, int code, quint16 tid, const char *invalid)
{
    const QByteArray head = header(code | LgxPipe::FailureBit, tid) + '\t';
    const int at = lineStartOf(text, head);
    if (at < 0)
        return QString::fromLatin1(invalid);
    return QString::fromLatin1(text.mid(at + head.size()).trimmed());
}

} // namespace

int LgxDriverPackSetSessionCmd(char *buffer, int size, quint16 tid, const QList<LgxReadCmd> &list)
{
    if (list.isEmpty())
        return -1;
    LineBuilder line(LgxPipe::SetSession, tid);
    for (const LgxReadCmd &entry : list)
        line.text(entry.tag).decimal(entry.count);
    return line.emit(buffer, size);
}

int LgxDriverPackReadCmd(char *buffer, int size, quint16 tid, const QString &tag, int count)
{
    return LineBuilder(LgxPipe::Read, tid).text(tag).decimal(count).emit(buffer, size);
}

int LgxDriverPackCompactLogixWriteCmd(char *buffer, int size, quint16 tid, const QByteArray &tag,
                                      _LGX_Data_Type type, const QByteArray &data, int count, int bitOffset)
{
    return LineBuilder(LgxPipe::Write, tid)
        .text(tag)
        .type(type)
        .data(data)
        .decimal(count)
        .decimal(bitOffset)
        .emit(buffer, size);
}

int LgxDriverPackMicro800WriteCmd(char *buffer, int size, quint16 tid, const QByteArray &tag, _LGX_Data_Type type,
                                  const QByteArray &data)
{
    return LineBuilder(LgxPipe::Write, tid).text(tag).type(type).data(data).emit(buffer, size);
}

int LgxDriverPackMicro800ReadArrayElementsCmd(char *buffer, int size, quint16 tid, const QString &arrayTag,
                                              const QString &elementSuffix, _LGX_Data_Type type, int count,
                                              int arrayCount, int byteOffset)
{
    return LineBuilder(LgxPipe::ReadArrayElements, tid)
        .text(arrayTag)
        .text(elementSuffix)
        .type(type)
        .decimal(count)
        .decimal(arrayCount)
        .decimal(byteOffset)
        .emit(buffer, size);
}

int LgxDriverPackIpSettingChangedCmd(char *buffer, int size, quint16 tid, const QString &ip, quint16 port)
{
    return LineBuilder(LgxPipe::IpSettingChanged, tid).text(ip).decimal(port).emit(buffer, size);
}

int LgxDriverPackSetSessionRsp(char *buffer, int size, quint16 tid, bool accepted)
{
    const int code = accepted ? LgxPipe::SetSession : LgxPipe::SetSession | LgxPipe::FailureBit;
    return LineBuilder(code, tid).emit(buffer, size);
}

int LgxDriverPackReadXXXRsp(char *buffer, int size, int code, quint16 tid, const QByteArray &data)
{
    return LineBuilder(code, tid).data(data).emit(buffer, size);
}

int LgxDriverPackReadRsp(char *buffer, int size, quint16 tid, const QByteArray &data)
{
    return LgxDriverPackReadXXXRsp(buffer, size, LgxPipe::Read, tid, data);
}

int LgxDriverPackReadArrayElementRsp(char *buffer, int size, quint16 tid, const QByteArray &data)
{
    return LgxDriverPackReadXXXRsp(buffer, size, LgxPipe::ReadArrayElements, tid, data);
}

int LgxDriverPackFailRsp(char *buffer, int size, int code, quint16 tid, const QString &error)
{
    return LineBuilder(code | LgxPipe::FailureBit, tid).text(error).emit(buffer, size);
}

int LgxDriverPackReadFailRsp(char *buffer, int size, quint16 tid, const QString &error)
{
    return LgxDriverPackFailRsp(buffer, size, LgxPipe::Read, tid, error);
}

int LgxDriverPackReadArrayElementFailRsp(char *buffer, int size, quint16 tid, const QString &error)
{
    return LgxDriverPackFailRsp(buffer, size, LgxPipe::ReadArrayElements, tid, error);
}

int LgxDriverPackWriteRsp(char *buffer, int size, quint16 tid, const QByteArray &error)
{
    if (error.isEmpty())
        return LineBuilder(LgxPipe::Write, tid).emit(buffer, size);
    return LgxDriverPackFailRsp(buffer, size, LgxPipe::Write, tid, QString::fromLatin1(error));
}

int LgxDriverPackIpSettingChangedRsp(char *buffer, int size, quint16 tid, const QByteArray &error)
{
    if (error.isEmpty())
        return LineBuilder(LgxPipe::IpSettingChanged, tid).emit(buffer, size);
    return LgxDriverPackFailRsp(buffer, size, LgxPipe::IpSettingChanged, tid, QString::fromLatin1(error));
}

bool LgxDriverCheckSetSessionRsp(const QByteArray &text, quint16 tid)
{
    return lineStartOf(text, header(LgxPipe::SetSession, tid) + '\n') >= 0;
}

bool LgxDriverCheckRsp(const QByteArray &text, int code, quint16 tid, QString &error)
{
    if (lineStartOf(text, header(code, tid) + '\n') >= 0)
        return true;
    error = failureText(text, code, tid, LgxPipe::InvalidResponse2);
    return false;
}

bool LgxDriverCheckReadRsp(const QByteArray &text, quint16 tid, QString &error)
{
    return LgxDriverCheckRsp(text, LgxPipe::Read, tid, error);
}

bool LgxDriverCheckWriteRsp(const QByteArray &text, quint16 tid, QString &error)
{
    return LgxDriverCheckRsp(text, LgxPipe::Write, tid, error);
}

bool LgxDriverCheckIpSettingChangedRsp(const QByteArray &text, quint16 tid, QString &error)
{
    return LgxDriverCheckRsp(text, LgxPipe::IpSettingChanged, tid, error);
}

QByteArray LgxDriverReadXXXRspToByteArray(const QByteArray &text, int code, quint16 tid, QString &error)
{
    const QByteArray head = header(code, tid) + '\t';
    const int at = lineStartOf(text, head);
    const int from = at + head.size();
    const int end = at < 0 ? -1 : text.indexOf('\n', from);
    if (end >= 0) {
        // Digits of either case in pairs, anything else skipped; an odd
        // leftover digit is the low half of the first byte.
        const QByteArray value = QByteArray::fromHex(text.mid(from, end - from));
        if (!value.isEmpty())
            return value;
        // A worker sends "00" for an empty value; a line with no digit at
        // all is no value, and an empty result always comes with a reason.
        error = QString::fromLatin1(LgxPipe::InvalidResponse);
        return QByteArray();
    }
    error = failureText(text, code, tid, LgxPipe::InvalidResponse);
    return QByteArray();
}

QByteArray LgxDriverReadRspToByteArray(const QByteArray &text, quint16 tid, QString &error)
{
    return LgxDriverReadXXXRspToByteArray(text, LgxPipe::Read, tid, error);
}

QByteArray LgxDriverReadArrayElementRspToByteArray(const QByteArray &text, quint16 tid, QString &error)
{
    return LgxDriverReadXXXRspToByteArray(text, LgxPipe::ReadArrayElements, tid, error);
}
