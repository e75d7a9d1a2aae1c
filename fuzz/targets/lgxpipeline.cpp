// The lines between a Logix driver and its worker: the worker's end takes
// command lines from its pipe and hands over every kind of pending
// command (answering session lists and cached reads), and the driver's
// checks and decoders read reply texts. Input: a choice byte (pipe in bit
// 0, reply code in the bits above), the TID the driver expects, then the
// bytes on the pipe.
#include "cipplcdrivercallback.h"
#include "fuzzinput.h"
#include "lgxpipe.h"

namespace {

void serveLines(int pipe, const QByteArray &bytes)
{
    CipPlcDriverCallback worker;
    worker.cacheInsert(LgxDataCache::keyFrom("Speed", 1), QByteArray::fromHex("01020304"));
    if (worker.sendClientPipe(pipe, bytes.constData(), bytes.size()) != bytes.size())
        return;
    // One receive takes up to a buffer; the input may fill two.
    for (int i = 0; i < 3; ++i)
        worker.serverPipeOnReceive(pipe);

    bool ok = false;
    worker.driverSetSessionCmd(&ok);
    worker.driverSetSessionCmd2(&ok);
    int fromPipe = 0;
    quint16 tid = 0;
    worker.driverReadCmd(fromPipe, tid, &ok);
    QString array, suffix, ip;
    _LGX_Data_Type type = LGX_BOOL;
    int count = 0, arrayCount = 0, offset = 0;
    worker.driverReadArrayElementsCmd(fromPipe, tid, array, suffix, type, count, arrayCount, offset);
    quint16 port = 0;
    worker.driverIpSettingChangedCmd(fromPipe, tid, ip, port);
}

void decodeReply(int code, quint16 tid, const QByteArray &text)
{
    LgxDriverCheckSetSessionRsp(text, tid);
    QString error;
    LgxDriverCheckRsp(text, code, tid, error);
    const QByteArray value = LgxDriverReadXXXRspToByteArray(text, code, tid, error);
    // A value comes from the digits of one line, two a byte.
    if (value.size() > text.size() / 2)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzInput input(data, size);
    const uint8_t choice = input.takeByte();
    const quint16 tid = input.takeWord();
    const QByteArray bytes = input.rest();
    serveLines(choice & 1, bytes);
    decodeReply(choice >> 1, tid, bytes);
    return 0;
}
