// The line protocol between tag clients and a link's poll thread: the
// server's request parsers and the client's response checks, over lines
// from other threads. Input: a sequence number, then the line.
#include "fuzzinput.h"
#include "synccommtools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const quint16 expected = input.takeWord();
    const QByteArray line = input.rest();

    bool ok = false;
    ParseSyncCommand(line, ok);
    quint16 sequence = 0;
    CommunicatorCommand command;
    LineToReadCommand(line, sequence, command);
    WriteQueueCommand entry;
    LineToWriteQueueCommand(line, sequence, entry);
    QList<CommunicatorCommand> commands;
    LineToReadCommandList(line, sequence, commands);
    QList<WriteQueueCommand> entries;
    LineToWriteQueueCommandList(line, sequence, entries);
    QList<CommunicatorCommand> sources;
    QList<CommunicatorCommand> destinations;
    UnpackInplaceBmovCmd(line, sequence, sources, destinations);
    StringKeyToCommCmd(line, command);

    CheckSyncWriteRsp(line, expected);
    CheckSyncWriteOnlyRsp(line, expected);
    CheckSyncMultiWriteRsp(line, expected);
    CheckSyncMultiWriteOnlyRsp(line, expected);
    CheckSyncInplaceBmovDirectRsp(line, expected);
    CheckSyncInplaceBmovRsp(line, expected);
    QByteArray read;
    SyncReadRspToByteArray(line, expected, read);
    QList<QByteArray> reads;
    SyncMultiReadRspToByteArrayList(line, expected, reads);
    QList<QByteArray> window;
    for (int i = 0; i < 8; ++i)
        window.append(QByteArray());
    SyncMultiReadRspToByteArrayList(line, expected, window, 2, 6);
    return 0;
}
