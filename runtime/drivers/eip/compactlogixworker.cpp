#include "compactlogixworker.h"

#include "drivertools.h"
#include "lgxpipe.h"
#include "lgxpipefields.h"

namespace {

const char *const InvalidDataType = "invalid data type";
const char *const InvalidDataSize = "invalid data size";

// The string's length: its bytes before the first zero.
QByteArray lengthValue(const QByteArray &characters)
{
    const quint32 length = quint32(textBeforeZero(characters).size());
    QByteArray value(4, '\0');
    for (int i = 0; i < 4; ++i)
        value[i] = char((length >> (8 * i)) & 0xFF);
    return value;
}

} // namespace

CompactLogixDriverCallback::CompactLogixDriverCallback()
    : LgxWriteDriverCallback(LgxPipe::CompactLogixWriteFieldCount)
{
}

CompactLogixDriverCallback::~CompactLogixDriverCallback() = default;

LgxCompactWriteCmd CompactLogixDriverCallback::driverWriteCmd(int &pipe, unsigned short &tid, bool *ok) const
{
    LgxCompactWriteCmd write;
    const bool parsed = parseWriteHead(pipe, tid, write.tag, write.type, write.data)
                        && LgxPipeField::parseDecimal(pendingWrite().at(5), write.count)
                        && LgxPipeField::parseDecimal(pendingWrite().at(6), write.bitOffset);
    if (ok)
        *ok = parsed;
    return parsed ? write : LgxCompactWriteCmd();
}

class CompactLogixWorker::Impl
{
public:
    const QRegularExpression arrayElement{QStringLiteral("^([\\w:.\\[\\]]+)\\[\\d+(?:,\\d+){0,2}\\]$")};
    CompactLogixDriverCallback pipes;
};

CompactLogixWorker::CompactLogixWorker(const QString &ip, unsigned short port, unsigned long timeoutMs,
                                       const std::vector<unsigned char> &routePath)
    : EipWorker(nullptr, ip, port, timeoutMs, routePath)
    , d(new Impl)
{
    setCPDC(&d->pipes);
    setClientPipeTimeouts(timeoutMs + timeoutMs / 2);
}

CompactLogixWorker::~CompactLogixWorker()
{
    d.reset();
}

bool CompactLogixWorker::processDriverWriteCmd(QString *servedTag, bool *lost)
{
    startCommand(lost, servedTag);
    int pipe = 0;
    quint16 tid = 0;
    bool ok = false;
    const LgxCompactWriteCmd write = d->pipes.driverWriteCmd(pipe, tid, &ok);
    d->pipes.clearDriverWriteCmd();
    if (!ok || !connectForWrite(pipe, tid, lost))
        return false;
    if (write.type == LGX_STRING)
        return writeString(pipe, tid, write, lost);
    if (write.bitOffset >= 0)
        return writeBits(pipe, tid, write, servedTag, lost);
    if (!writeToPLC(write.tag, write.type, write.data, quint16(write.count), lost)) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, errStr());
        return false;
    }
    sleep(1);
    return refreshAfterWrite(pipe, tid, write.tag, d->arrayElement, servedTag, lost);
}

QString CompactLogixWorker::lengthTagOf(const QString &charactersTag)
{
    const int dot = charactersTag.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : charactersTag.left(dot) + QStringLiteral(".LEN");
}

// The characters go to the member the tag names as SINTs, then their count
// to the LEN member beside it.
bool CompactLogixWorker::writeString(int pipe, quint16 tid, const LgxCompactWriteCmd &write, bool *lost)
{
    if (!writeToPLC(write.tag, LGX_SINT, write.data, quint16(write.count), lost)) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, errStr());
        return false;
    }
    sleep(1);
    if (!updateCacheAfterWriteWithoutReply(pipe, write.tag, lost)) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, errStr());
        return false;
    }
    const QString lengthTag = lengthTagOf(write.tag);
    if (lengthTag.isEmpty())
        return replyWriteOk(pipe, tid);
    sleep(1);
    if (!writeToPLC(lengthTag, LGX_DINT, lengthValue(write.data), 1, lost)) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, errStr());
        return false;
    }
    sleep(1);
    if (!updateCacheAfterWriteWithoutReply(pipe, lengthTag, lost)) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, errStr());
        return false;
    }
    return replyWriteOk(pipe, tid);
}

// Reads the whole elements the bits span, changes the bits and writes the
// elements back, so that the other bits keep the controller's values.
bool CompactLogixWorker::writeBits(int pipe, quint16 tid, const LgxCompactWriteCmd &write, QString *servedTag,
                                   bool *lost)
{
    const int size = _GetLGXDataSize(write.type);
    if (size <= 0) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, QString::fromLatin1(InvalidDataType));
        return false;
    }
    // Every bit to set must come with the command, and the elements must
    // fit one request.
    if (write.count <= 0 || write.count > write.data.size() * 8) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, QString::fromLatin1(InvalidDataSize));
        return false;
    }
    const int bytes = int(NumOfBitsToNumOfBytes(uint(write.bitOffset), uint(write.count)));
    const int elements = bytes <= size ? 1 : (bytes + size - 1) / size;
    if (bytes <= 0 || elements > LgxPipe::BufferSize) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, QString::fromLatin1(InvalidDataSize));
        return false;
    }
    QByteArray value = readFromPLC(write.tag, elements, lost);
    if (value.isEmpty()) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, errStr());
        return false;
    }
    // A value shorter than asked would grow under the bits and be written
    // back with zeros the controller never held.
    if (value.size() < bytes) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, QString::fromLatin1(InvalidDataSize));
        return false;
    }
    sleep(1);
    for (int i = 0; i < write.count; ++i)
        setBit(value, write.bitOffset + i, getBit(write.data, i));
    if (!writeToPLC(write.tag, write.type, value, quint16(elements), lost)) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, errStr());
        return false;
    }
    sleep(1);
    return refreshAfterWrite(pipe, tid, write.tag, d->arrayElement, servedTag, lost);
}
