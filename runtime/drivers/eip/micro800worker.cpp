#include "micro800worker.h"

#include "drivertools.h"
#include "lgxpipe.h"

namespace {

const char *const InvalidDataSize = "invalid data size";

// Elements the data make of the type: whole elements only; 0 when they
// make none.
int elementCount(_LGX_Data_Type type, const QByteArray &data)
{
    const int size = _GetLGXDataSize(type);
    if (size <= 0 || data.isEmpty() || data.size() % size != 0)
        return 0;
    return data.size() / size;
}

} // namespace

Micro800DriverCallback::Micro800DriverCallback()
    : LgxWriteDriverCallback(LgxPipe::Micro800WriteFieldCount)
{
}

Micro800DriverCallback::~Micro800DriverCallback() = default;

LgxMicro800WriteCmd Micro800DriverCallback::driverWriteCmd(int &pipe, unsigned short &tid, bool *ok) const
{
    LgxMicro800WriteCmd write;
    const bool parsed = parseWriteHead(pipe, tid, write.tag, write.type, write.data);
    if (ok)
        *ok = parsed;
    return parsed ? write : LgxMicro800WriteCmd();
}

class Micro800Worker::Impl
{
public:
    const QRegularExpression arrayElement{QStringLiteral("^(\\w+)\\[\\d+(?:,\\d+){0,2}\\]$"),
                                          QRegularExpression::CaseInsensitiveOption};
    Micro800DriverCallback pipes;
};

Micro800Worker::Micro800Worker(const QString &ip, unsigned short port, unsigned long timeoutMs)
    : EipWorker(nullptr, ip, port, timeoutMs)
    , d(new Impl)
{
    setCPDC(&d->pipes);
    setClientPipeTimeouts(timeoutMs + timeoutMs / 2);
}

Micro800Worker::~Micro800Worker()
{
    d.reset();
}

bool Micro800Worker::processDriverWriteCmd(QString *servedTag, bool *lost)
{
    startCommand(lost, servedTag);
    int pipe = 0;
    quint16 tid = 0;
    bool ok = false;
    const LgxMicro800WriteCmd write = d->pipes.driverWriteCmd(pipe, tid, &ok);
    d->pipes.clearDriverWriteCmd();
    if (!ok || !connectForWrite(pipe, tid, lost))
        return false;
    // A string carries its own characters, those before the zero that ends
    // the text, so that the controller's length is the text's.
    const bool text = write.type == LGX_STRING;
    const QByteArray data = text ? textBeforeZero(write.data) : write.data;
    const int count = text ? data.size() : elementCount(write.type, data);
    if ((!text && count <= 0) || count > 0xFFFF) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, QString::fromLatin1(InvalidDataSize));
        return false;
    }
    if (!writeToPLC(write.tag, write.type, data, quint16(count), lost)) {
        d->pipes.sendDriverWriteFailRsp(pipe, tid, errStr());
        return false;
    }
    sleep(1);
    return refreshAfterWrite(pipe, tid, write.tag, d->arrayElement, servedTag, lost);
}
