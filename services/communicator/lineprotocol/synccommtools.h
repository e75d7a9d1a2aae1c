#ifndef SYNCCOMMTOOLS_H
#define SYNCCOMMTOOLS_H

#include "communicatorcommand.h"
#include "writequeuecommand.h"

#include <QByteArray>
#include <QList>

// The line protocol between tag clients in other threads and a link's poll
// thread. A message is one line of tab-separated fields ended by a line
// feed: a two-digit hexadecimal code, a four-digit hexadecimal sequence
// number, then keys ("address_dataType_length") and data (two hexadecimal
// digits a byte). A failure response carries the request's code + 0x80.
//
// All functions are stateless and safe from any thread.
namespace SyncComm {

enum Code {
    Write = 0x01,
    Read = 0x02,
    WriteOnly = 0x03,
    MultiRead = 0x04,
    MultiWrite = 0x05,
    MultiWriteOnly = 0x06,
    InplaceBmovDirect = 0x07,
    InplaceBmov = 0x08,
    MultiReadCache = 0x09,
    FailureBit = 0x80
};

// Both sides read and answer into buffers of this size; a request line
// must be shorter, line feed included.
constexpr int BufferSize = 32768;

// Results of the client's response checks.
enum CheckResult {
    Success = 0,
    WriteFailed = -2,
    ReadFailed = -4,
    NotFound = -5,
    MultiReadFailed = -6,
    BmovDirectFailed = -7,
    BmovFailed = -8
};

} // namespace SyncComm

// Client side: packing a request. Each writes one whole line into
// `buffer` and returns its length, or -1 (nothing to send) when the line
// does not fit into `size` bytes or the lists do not make a request.
int PackSyncWriteCmd(char *buffer, int size, quint16 sequence, const CommunicatorCommand &command,
                     const QByteArray &data);
int PackSyncReadCmd(char *buffer, int size, quint16 sequence, const CommunicatorCommand &command);
int PackSyncWriteOnlyCmd(char *buffer, int size, quint16 sequence, const CommunicatorCommand &command,
                         const QByteArray &data);
int PackSyncMultiReadCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &commands);
// The commands from `first` up to, not including, `end` (or the list's end).
int PackSyncMultiReadCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &commands,
                         int first, int end);
int PackSyncMultiWriteCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &commands,
                          const QList<QByteArray> &data);
// Shared by codes 05 and 06.
int PackSyncMultiWriteCmd(char *buffer, int size, int code, quint16 sequence,
                          const QList<CommunicatorCommand> &commands, const QList<QByteArray> &data);
int PackSyncMultiWriteOnlyCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &commands,
                              const QList<QByteArray> &data);
int PackSyncInplaceBmovDirectCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &sources,
                                 const QList<CommunicatorCommand> &destinations);
int PackSyncInplaceBmovCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &sources,
                           const QList<CommunicatorCommand> &destinations);
// Shared by codes 07 and 08.
int PackSyncInplaceBmovCmdInternal(char *buffer, int size, int code, quint16 sequence,
                                   const QList<CommunicatorCommand> &sources,
                                   const QList<CommunicatorCommand> &destinations);
int PackSyncMultiReadCacheCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &commands);

// Client side: reading a response. `text` is what the client received so
// far; a line counts only at the start of the text or after a line feed.
// 0 for the success line, `failure` for the failure line, else -5.
int CheckSyncRsp(const QByteArray &text, int code, quint16 sequence, int failure);
int CheckSyncWriteRsp(const QByteArray &text, quint16 sequence);
int CheckSyncWriteOnlyRsp(const QByteArray &text, quint16 sequence);
int CheckSyncMultiWriteRsp(const QByteArray &text, quint16 sequence);
int CheckSyncMultiWriteOnlyRsp(const QByteArray &text, quint16 sequence);
int CheckSyncInplaceBmovDirectRsp(const QByteArray &text, quint16 sequence);
int CheckSyncInplaceBmovRsp(const QByteArray &text, quint16 sequence);
// 0 with the data, -4 for the failure line, else -5.
int SyncReadRspToByteArray(const QByteArray &text, quint16 sequence, QByteArray &data);
// The data when the text begins with the success line of `sequence`;
// otherwise empty.
QByteArray SyncReadRspToByteArray(const QByteArray &text, quint16 sequence);
// 0 with one item appended per field, -6 for the failure line, else -5.
int SyncMultiReadRspToByteArrayList(const QByteArray &text, quint16 sequence, QList<QByteArray> &data);
// As above, but field k replaces item first + k of `data`, which must hold
// at least `end` items; the field count must be end - first.
int SyncMultiReadRspToByteArrayList(const QByteArray &text, quint16 sequence, QList<QByteArray> &data, int first,
                                    int end);

// Server side: parsing a request. `line` starts with the request line.
// Each parser sets `sequence` as soon as it has read it and returns the
// length of the line with its line feed, or -1 for a malformed line.
//
// The code at the start of the line (1 to 9); 0 with ok false otherwise.
int ParseSyncCommand(const QByteArray &line, bool &ok);
// Code 02.
int LineToReadCommand(const QByteArray &line, quint16 &sequence, CommunicatorCommand &command);
// Codes 01 and 03.
int LineToWriteQueueCommand(const QByteArray &line, quint16 &sequence, WriteQueueCommand &entry);
// Codes 04 and 09.
int LineToReadCommandList(const QByteArray &line, quint16 &sequence, QList<CommunicatorCommand> &commands);
// Codes 05 and 06.
int LineToWriteQueueCommandList(const QByteArray &line, quint16 &sequence, QList<WriteQueueCommand> &entries);
// Codes 07 and 08.
int UnpackInplaceBmovCmd(const QByteArray &line, quint16 &sequence, QList<CommunicatorCommand> &sources,
                         QList<CommunicatorCommand> &destinations);
// Address, data type and length of `command` from a key; its other fields
// stay. False when the key has no two numbers after a non-empty address, or
// names more data than a response line can carry.
bool StringKeyToCommCmd(const QByteArray &key, CommunicatorCommand &command);

// Server side: packing a response. Each returns the length of the line,
// or -1 when it does not fit into `size` bytes.
int PackSyncWriteRsp(char *buffer, int size, quint16 sequence, bool success);
// "82" when `data` is empty.
int PackSyncReadRsp(char *buffer, int size, quint16 sequence, const QByteArray &data);
int PackSyncWriteOnlyRsp(char *buffer, int size, quint16 sequence, bool success);
// "84" when `data` is empty.
int PackSyncMultiReadRsp(char *buffer, int size, quint16 sequence, const QList<QByteArray> &data);
int PackSyncMultiWriteRsp(char *buffer, int size, quint16 sequence, bool success);
int PackSyncMultiWriteOnlyRsp(char *buffer, int size, quint16 sequence, bool success);
int PackSyncInplaceBmovDirectRsp(char *buffer, int size, quint16 sequence, bool success);
int PackSyncInplaceBmovRsp(char *buffer, int size, quint16 sequence, bool success);

#endif // SYNCCOMMTOOLS_H
