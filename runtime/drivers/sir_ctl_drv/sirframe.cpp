#include "sirframe.h"

#include "checksum.h"

namespace SirFrame {

namespace {

QByteArray head(int dataBytes, Command command)
{
    QByteArray bytes("\xFF\xEE", 2);
    bytes += char(dataBytes);
    bytes += char(command);
    return bytes;
}

QByteArray withSum(const QByteArray &bytes)
{
    return bytes + checkSum(bytes);
}

} // namespace

QByteArray checkSum(const QByteArray &bytes)
{
    const unsigned short sum =
        UShortCheckSum(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    QByteArray sumBytes;
    sumBytes += char(sum & 0xFF);
    sumBytes += char(sum >> 8);
    return sumBytes;
}

QByteArray frame(Command command, const QByteArray &data)
{
    return withSum(head(data.size(), command) + data);
}

QByteArray setParameters(const QByteArray &parameters)
{
    return frame(SetParameters, parameters.left(ParameterBytes));
}

QByteArray query(Command command)
{
    return withSum(frame(command));
}

QByteArray acknowledgement(Command command)
{
    return withSum(head(1, command) + '\x01');
}

int answerSize(Command command)
{
    switch (command) {
    case ReadParameters:
        return HeadBytes + ParameterBytes + SumBytes;
    case ReadCountdown:
        return HeadBytes + CountdownBytes + SumBytes;
    default:
        return HeadBytes + 1 + SumBytes;
    }
}

QByteArray answerData(const QByteArray &answer, Command command, int dataBytes)
{
    const int size = HeadBytes + dataBytes + SumBytes;
    if (answer.size() != size || !answer.startsWith(head(dataBytes, command)))
        return QByteArray();
    if (!sumHolds(answer))
        return QByteArray();
    return answer.mid(HeadBytes, dataBytes);
}

bool sumHolds(const QByteArray &answer)
{
    return answer.size() > SumBytes && checkSum(answer.left(answer.size() - SumBytes)) == answer.right(SumBytes);
}

} // namespace SirFrame
