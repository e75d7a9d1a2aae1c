#ifndef LGXPIPE_H
#define LGXPIPE_H

// The text lines a Logix driver and its EtherNet/IP worker exchange over
// the worker's two local socket pipes. A line is tab-separated fields ended
// by a line feed: a two-digit hexadecimal code, a four-digit hexadecimal
// transaction id (TID), then the command's fields. A reply repeats the
// command's code and TID; a failure reply sets bit 7 of the code and
// carries an error text. Values travel as lowercase hexadecimal, two digits
// a byte, an empty value as "00". Text fields are Latin-1 and may hold
// neither a tab nor a line feed.
//
// Pipe 0 carries reads, writes, array element reads and address changes;
// pipe 1 only the session list. Every function here is stateless.

#include "ciplogix.h"
#include "lgxdatacache.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace LgxPipe {

enum Code {
    SetSession = 0x01,
    Read = 0x02,
    Write = 0x03,
    ReadArrayElements = 0x04,
    IpSettingChanged = 0x05,
    FailureBit = 0x80,
};

enum Pipe { CommandPipe = 0, SessionPipe = 1 };

// Both ends send and receive within buffers of this size. A packed line
// must be shorter than it, its line feed included, so a receiver always
// has room for a terminating zero.
constexpr int BufferSize = 4096;

// Fields of each command line, code and TID included.
constexpr int ReadFieldCount = 4;
constexpr int CompactLogixWriteFieldCount = 7;
constexpr int Micro800WriteFieldCount = 5;
constexpr int ReadArrayElementsFieldCount = 8;
constexpr int IpSettingChangedFieldCount = 4;
// Code, TID and at least one tag with its count.
constexpr int MinSetSessionFieldCount = 4;

// What a decoder says when the text holds neither the success nor the
// failure line of the command.
extern const char *const InvalidResponse;
// The same for the plain checks.
extern const char *const InvalidResponse2;
// The failure text of a command the controller left unanswered, or
// answered damaged, while it answers others: the worker is connected again.
extern const char *const NoAnswer;

} // namespace LgxPipe

// Packers write one whole line into `buffer` and return its length (line
// feed included; a terminating zero follows but is not counted), or -1 when
// the line would not be shorter than `size` or a text field holds a tab or
// a line feed: such a line is never sent.

// Driver side: commands.
int LgxDriverPackSetSessionCmd(char *buffer, int size, quint16 tid, const QList<LgxReadCmd> &list);
int LgxDriverPackReadCmd(char *buffer, int size, quint16 tid, const QString &tag, int count);
int LgxDriverPackCompactLogixWriteCmd(char *buffer, int size, quint16 tid, const QByteArray &tag,
                                      _LGX_Data_Type type, const QByteArray &data, int count, int bitOffset);
int LgxDriverPackMicro800WriteCmd(char *buffer, int size, quint16 tid, const QByteArray &tag, _LGX_Data_Type type,
                                  const QByteArray &data);
int LgxDriverPackMicro800ReadArrayElementsCmd(char *buffer, int size, quint16 tid, const QString &arrayTag,
                                              const QString &elementSuffix, _LGX_Data_Type type, int count,
                                              int arrayCount, int byteOffset);
int LgxDriverPackIpSettingChangedCmd(char *buffer, int size, quint16 tid, const QString &ip, quint16 port);

// Worker side: replies.
int LgxDriverPackSetSessionRsp(char *buffer, int size, quint16 tid, bool accepted);
int LgxDriverPackReadXXXRsp(char *buffer, int size, int code, quint16 tid, const QByteArray &data);
int LgxDriverPackReadRsp(char *buffer, int size, quint16 tid, const QByteArray &data);
int LgxDriverPackReadArrayElementRsp(char *buffer, int size, quint16 tid, const QByteArray &data);
int LgxDriverPackFailRsp(char *buffer, int size, int code, quint16 tid, const QString &error);
int LgxDriverPackReadFailRsp(char *buffer, int size, quint16 tid, const QString &error);
int LgxDriverPackReadArrayElementFailRsp(char *buffer, int size, quint16 tid, const QString &error);
// An empty error text makes the success line.
int LgxDriverPackWriteRsp(char *buffer, int size, quint16 tid, const QByteArray &error = QByteArray());
int LgxDriverPackIpSettingChangedRsp(char *buffer, int size, quint16 tid, const QByteArray &error = QByteArray());

// Driver side: reading a reply. A line counts only where it starts: at the
// start of `text` or right after a line feed, so a stale line of an earlier
// command that timed out may stand before the expected one.
//
// True when the line "01, tid" stands in the text.
bool LgxDriverCheckSetSessionRsp(const QByteArray &text, quint16 tid);
// True when the success line of `code` and `tid`, with no field after the
// TID, stands in the text; otherwise false with the failure line's text
// trimmed, or InvalidResponse2 when there is no failure line either.
// `error` is left alone on success.
bool LgxDriverCheckRsp(const QByteArray &text, int code, quint16 tid, QString &error);
bool LgxDriverCheckReadRsp(const QByteArray &text, quint16 tid, QString &error);
bool LgxDriverCheckWriteRsp(const QByteArray &text, quint16 tid, QString &error);
bool LgxDriverCheckIpSettingChangedRsp(const QByteArray &text, quint16 tid, QString &error);
// The value of the success line of `code` and `tid`, decoded from that line
// alone up to its line feed (a line without one is not a reply yet);
// otherwise empty, with the failure line's text trimmed or InvalidResponse
// (also for a success line without a single digit, so that no empty value
// passes for one read).
QByteArray LgxDriverReadXXXRspToByteArray(const QByteArray &text, int code, quint16 tid, QString &error);
QByteArray LgxDriverReadRspToByteArray(const QByteArray &text, quint16 tid, QString &error);
QByteArray LgxDriverReadArrayElementRspToByteArray(const QByteArray &text, quint16 tid, QString &error);

#endif // LGXPIPE_H
