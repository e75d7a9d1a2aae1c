/*
 * Turns line-protocol requests and responses into text and back, for client and server alike. A
 * line is a two-digit hexadecimal code, a tab, a four-digit hexadecimal sequence number, then
 * fields led by tabs, and a line feed at the end. Packers build the line in a byte array and copy
 * it out through emitLine, giving its length or -1. Client checkers search received text for the
 * head they expect, while server parsers return the length of the line they consumed or -1. The
 * functions keep no state between calls, so the sequence number passed in is what links a response
 * to its request.
 */
#include "synccommtools.h"

#include <cstring>

namespace {

// Gives -1 for anything that is not a hexadecimal digit; both letter cases are accepted.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray hexField(int value, int digits)
{
    // Pads but does not cut: 26 in four digits becomes "001A". The upper case matters, because the
    // checkers compare heads as text.
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

QByteArray head(int code, quint16 sequence)
{
    // Code 2 with sequence 26 gives "02\t001A". Requests, responses and checkers all build their
    // heads here, so a change of format reaches them together.
    return hexField(code, 2) + '\t' + hexField(sequence, 4);
}

// A key with a tab or a line feed in its address would break the line.
bool appendKey(QByteArray &line, const CommunicatorCommand &command)
{
    // The key is the text that StringKeyToCommCmd takes apart again on the server.
    const QByteArray key = command.stringKey().toLatin1();
    if (key.contains('\t') || key.contains('\n'))
        return false;
    line += '\t' + key;
    return true;
}

bool appendKeys(QByteArray &line, const QList<CommunicatorCommand> &commands)
{
    for (const CommunicatorCommand &command : commands) {
        if (!appendKey(line, command))
            return false;
    }
    return true;
}

int emitLine(QByteArray line, char *buffer, int size)
{
    line += '\n';
    // The line feed counts towards the size, and a line of exactly size bytes still fits. No
    // terminating zero is written, so callers must go by the returned length.
    if (line.size() > size)
        return -1;
    std::memcpy(buffer, line.constData(), size_t(line.size()));
    return line.size();
}

// Exactly two hexadecimal digits a byte.
bool decodeStrictHex(const QByteArray &text, QByteArray &out)
{
    // Checked before out is cleared, so empty text or an odd length leaves out as it was; a bad
    // digit further on leaves the bytes decoded up to there.
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    out.clear();
    for (int i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text.at(i));
        const int low = hexValue(text.at(i + 1));
        if (high < 0 || low < 0)
            return false;
        // "A5" gives 10 << 4 | 5, which is 165.
        out.append(char(high << 4 | low));
    }
    return true;
}

// Skips what is not a digit; an odd count makes the first digit a byte alone.
QByteArray decodeLenientHex(const QByteArray &text)
{
    QByteArray digits;
    for (char c : text) {
        if (hexValue(c) >= 0)
            digits.append(c);
    }
    // "ABC" becomes "0ABC" and decodes to the bytes 0A and BC.
    if (digits.size() % 2 != 0)
        digits.prepend('0');
    QByteArray out;
    // The result needs no test: the digits are filtered and even in number, and with none at all
    // out simply stays empty.
    decodeStrictHex(digits, out);
    return out;
}

// Where `needle` first occurs, if that is at the start of a line.
int lineStart(const QByteArray &text, const QByteArray &needle)
{
    const int at = text.indexOf(needle);
    return (at == 0 || (at > 0 && text.at(at - 1) == '\n')) ? at : -1;
}

// The rest of the line from `from`, without its line feed.
QByteArray restOfLine(const QByteArray &text, int from)
{
    int end = text.indexOf('\n', from);
    // Text without a line feed is taken to its end.
    if (end < 0)
        end = text.size();
    return text.mid(from, end - from);
}

// Reads the hexadecimal sequence number that starts at `from` (low 16
// bits; no digit reads as 0) and returns the index of the separator.
int readSequence(const QByteArray &text, int from, int end, quint16 &sequence)
{
    quint32 value = 0;
    int at = from;
    // For "02\t001A\t" read from index 3 this stops at index 7 with the value 26.
    while (at < end && hexValue(text.at(at)) >= 0)
        value = (value << 4) | quint32(hexValue(text.at(at++)));
    sequence = quint16(value);
    return at;
}

// The fields of a request after its code and sequence number.
struct RequestLine
{
    QByteArray body;
    // Stays -1 until the line proves well formed; callers test it before they trust the body.
    int length = -1;
};

// Splits off what follows the sequence number, up to the first line feed. For "02\t0001\tM_0_1\n"
// the separator is at 7, the body is "M_0_1" and the length is 14, line feed included.
RequestLine requestBody(const QByteArray &line, quint16 &sequence)
{
    RequestLine request;
    const int end = line.indexOf('\n');
    if (end < 0)
        return request;
    // Index 3 is the first character after the two code digits and their tab.
    const int separator = readSequence(line, 3, end, sequence);
    // When the digits run right up to the line feed there is no separator, and the request is
    // refused. A separator with nothing after it passes with an empty body, which the callers
    // judge.
    if (separator + 1 > end)
        return request;
    request.body = line.mid(separator + 1, end - separator - 1);
    request.length = end + 1;
    return request;
}

bool parseDecimal(const QByteArray &text, int &value)
{
    if (text.isEmpty())
        return false;
    // toInt alone would also take a sign or surrounding blanks, so only plain digits get that far.
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    bool ok = false;
    // A number too large for an int clears ok and is refused.
    value = text.toInt(&ok, 10);
    return ok;
}

// Stops at the first bad key with the earlier commands already appended, so callers pass a fresh
// list and take it over only on success.
bool keysToCommands(const QList<QByteArray> &keys, QList<CommunicatorCommand> &commands)
{
    for (const QByteArray &key : keys) {
        CommunicatorCommand command;
        if (key.isEmpty() || !StringKeyToCommCmd(key, command))
            return false;
        commands.append(command);
    }
    return true;
}

int packResult(char *buffer, int size, int code, quint16 sequence, bool success)
{
    // The failure bit in the code is the only difference between the two answers, and CheckSyncRsp
    // looks for both forms.
    return emitLine(head(success ? code : code | SyncComm::FailureBit, sequence), buffer, size);
}

int packSingleWrite(char *buffer, int size, int code, quint16 sequence, const CommunicatorCommand &command,
                    const QByteArray &data)
{
    QByteArray line = head(code, sequence);
    // Empty data is refused here because the server's strict decoder would reject the line and the
    // client would wait in vain.
    if (data.isEmpty() || !appendKey(line, command))
        return -1;
    return emitLine(line + '\t' + data.toHex(), buffer, size);
}

} // namespace

// ---- client: requests ----------------------------------------------------

int PackSyncWriteCmd(char *buffer, int size, quint16 sequence, const CommunicatorCommand &command,
                     const QByteArray &data)
{
    return packSingleWrite(buffer, size, SyncComm::Write, sequence, command, data);
}

int PackSyncReadCmd(char *buffer, int size, quint16 sequence, const CommunicatorCommand &command)
{
    QByteArray line = head(SyncComm::Read, sequence);
    return appendKey(line, command) ? emitLine(line, buffer, size) : -1;
}

int PackSyncWriteOnlyCmd(char *buffer, int size, quint16 sequence, const CommunicatorCommand &command,
                         const QByteArray &data)
{
    return packSingleWrite(buffer, size, SyncComm::WriteOnly, sequence, command, data);
}

int PackSyncMultiReadCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &commands)
{
    // An empty list gives the range 0 to 0, which the overload below refuses.
    return PackSyncMultiReadCmd(buffer, size, sequence, commands, 0, commands.size());
}

int PackSyncMultiReadCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &commands,
                         int first, int end)
{
    // The range is cut to the list: with 5 commands, first 3 and end 9, the commands at 3 and 4
    // are packed. A range with nothing left gives -1.
    first = qMax(first, 0);
    end = qMin(end, commands.size());
    if (first >= end)
        return -1;
    QByteArray line = head(SyncComm::MultiRead, sequence);
    return appendKeys(line, commands.mid(first, end - first)) ? emitLine(line, buffer, size) : -1;
}

int PackSyncMultiWriteCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &commands,
                          const QList<QByteArray> &data)
{
    return PackSyncMultiWriteCmd(buffer, size, SyncComm::MultiWrite, sequence, commands, data);
}

int PackSyncMultiWriteCmd(char *buffer, int size, int code, quint16 sequence,
                          const QList<CommunicatorCommand> &commands, const QList<QByteArray> &data)
{
    // Each command needs its own data. Surplus data items are ignored.
    if (commands.isEmpty() || data.size() < commands.size())
        return -1;
    QByteArray line = head(code, sequence);
    for (int i = 0; i < commands.size(); ++i) {
        if (data.at(i).isEmpty() || !appendKey(line, commands.at(i)))
            return -1;
        // Keys and data alternate, so the server can pair the fields by position.
        line += '\t' + data.at(i).toHex();
    }
    return emitLine(line, buffer, size);
}

int PackSyncMultiWriteOnlyCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &commands,
                              const QList<QByteArray> &data)
{
    return PackSyncMultiWriteCmd(buffer, size, SyncComm::MultiWriteOnly, sequence, commands, data);
}

int PackSyncInplaceBmovDirectCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &sources,
                                 const QList<CommunicatorCommand> &destinations)
{
    return PackSyncInplaceBmovCmdInternal(buffer, size, SyncComm::InplaceBmovDirect, sequence, sources, destinations);
}

int PackSyncInplaceBmovCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &sources,
                           const QList<CommunicatorCommand> &destinations)
{
    return PackSyncInplaceBmovCmdInternal(buffer, size, SyncComm::InplaceBmov, sequence, sources, destinations);
}

int PackSyncInplaceBmovCmdInternal(char *buffer, int size, int code, quint16 sequence,
                                   const QList<CommunicatorCommand> &sources,
                                   const QList<CommunicatorCommand> &destinations)
{
    if (sources.isEmpty() || destinations.isEmpty())
        return -1;
    // The two counts are decimal, unlike the code and the sequence number. They tell the server
    // where the sources end: two sources and one destination give "2", "1" and then three keys.
    QByteArray line = head(code, sequence) + '\t' + QByteArray::number(sources.size()) + '\t'
                      + QByteArray::number(destinations.size());
    if (!appendKeys(line, sources) || !appendKeys(line, destinations))
        return -1;
    return emitLine(line, buffer, size);
}

// The server answers this with the plain multi-read code, so the response is read with
// SyncMultiReadRspToByteArrayList.
int PackSyncMultiReadCacheCmd(char *buffer, int size, quint16 sequence, const QList<CommunicatorCommand> &commands)
{
    if (commands.isEmpty())
        return -1;
    QByteArray line = head(SyncComm::MultiReadCache, sequence);
    return appendKeys(line, commands) ? emitLine(line, buffer, size) : -1;
}

// ---- client: responses ---------------------------------------------------

int CheckSyncRsp(const QByteArray &text, int code, quint16 sequence, int failure)
{
    // The line feed is part of the search, so only a response without further fields matches.
    if (lineStart(text, head(code, sequence) + '\n') >= 0)
        return SyncComm::Success;
    // failure is the caller's own code for a refusal. It must differ from NotFound, which makes
    // the client go on waiting.
    if (lineStart(text, head(code | SyncComm::FailureBit, sequence) + '\n') >= 0)
        return failure;
    return SyncComm::NotFound;
}

int CheckSyncWriteRsp(const QByteArray &text, quint16 sequence)
{
    return CheckSyncRsp(text, SyncComm::Write, sequence, SyncComm::WriteFailed);
}

int CheckSyncWriteOnlyRsp(const QByteArray &text, quint16 sequence)
{
    return CheckSyncRsp(text, SyncComm::WriteOnly, sequence, SyncComm::WriteFailed);
}

int CheckSyncMultiWriteRsp(const QByteArray &text, quint16 sequence)
{
    return CheckSyncRsp(text, SyncComm::MultiWrite, sequence, SyncComm::WriteFailed);
}

int CheckSyncMultiWriteOnlyRsp(const QByteArray &text, quint16 sequence)
{
    return CheckSyncRsp(text, SyncComm::MultiWriteOnly, sequence, SyncComm::WriteFailed);
}

int CheckSyncInplaceBmovDirectRsp(const QByteArray &text, quint16 sequence)
{
    return CheckSyncRsp(text, SyncComm::InplaceBmovDirect, sequence, SyncComm::BmovDirectFailed);
}

int CheckSyncInplaceBmovRsp(const QByteArray &text, quint16 sequence)
{
    return CheckSyncRsp(text, SyncComm::InplaceBmov, sequence, SyncComm::BmovFailed);
}

int SyncReadRspToByteArray(const QByteArray &text, quint16 sequence, QByteArray &data)
{
    const QByteArray prefix = head(SyncComm::Read, sequence) + '\t';
    const int at = lineStart(text, prefix);
    if (at >= 0) {
        // data is set only when the response is found; the other results leave it alone.
        data = decodeLenientHex(restOfLine(text, at + prefix.size()));
        return SyncComm::Success;
    }
    if (lineStart(text, head(SyncComm::Read | SyncComm::FailureBit, sequence) + '\n') >= 0)
        return SyncComm::ReadFailed;
    return SyncComm::NotFound;
}

// Looks only at the start of the text and compares the sequence as a number, so leading zeros do
// not matter. An empty result stands for every kind of mismatch.
QByteArray SyncReadRspToByteArray(const QByteArray &text, quint16 sequence)
{
    if (!text.startsWith("02\t"))
        return QByteArray();
    quint16 received = 0;
    const int separator = readSequence(text, 3, text.size(), received);
    if (received != sequence || separator >= text.size())
        return QByteArray();
    return decodeLenientHex(restOfLine(text, separator + 1));
}

int SyncMultiReadRspToByteArrayList(const QByteArray &text, quint16 sequence, QList<QByteArray> &data)
{
    const QByteArray prefix = head(SyncComm::MultiRead, sequence) + '\t';
    const int at = lineStart(text, prefix);
    if (at >= 0) {
        const QByteArray fields = restOfLine(text, at + prefix.size());
        if (fields.isEmpty())
            return SyncComm::NotFound;
        // An empty field between two tabs is kept as an empty value, so "A1\t\tB2" gives three
        // values and later ones stay matched to their commands. Values are appended to whatever
        // data already holds.
        for (const QByteArray &field : fields.split('\t'))
            data.append(decodeLenientHex(field));
        return SyncComm::Success;
    }
    if (lineStart(text, head(SyncComm::MultiRead | SyncComm::FailureBit, sequence) + '\n') >= 0)
        return SyncComm::MultiReadFailed;
    return SyncComm::NotFound;
}

// Fills the part of data from first up to but not including end, for a response to a request
// packed with the same range. data must already be that long.
int SyncMultiReadRspToByteArrayList(const QByteArray &text, quint16 sequence, QList<QByteArray> &data, int first,
                                    int end)
{
    if (first < 0 || first > end || data.size() < end)
        return SyncComm::NotFound;
    QList<QByteArray> fields;
    const int result = SyncMultiReadRspToByteArrayList(text, sequence, fields);
    if (result != SyncComm::Success)
        return result;
    // The count must fit the range exactly: first 2 and end 5 need three fields, which go to
    // indexes 2, 3 and 4. On any failure data is unchanged.
    if (fields.size() != end - first)
        return SyncComm::NotFound;
    for (int k = 0; k < fields.size(); ++k)
        data[first + k] = fields.at(k);
    return SyncComm::Success;
}

// ---- server: requests ----------------------------------------------------

int ParseSyncCommand(const QByteArray &line, bool &ok)
{
    ok = false;
    // The code is exactly two digits followed by a tab, and the size test keeps the three index
    // reads in bounds.
    if (line.size() < 3 || line.at(2) != '\t')
        return 0;
    const int high = hexValue(line.at(0));
    const int low = hexValue(line.at(1));
    if (high < 0 || low < 0)
        return 0;
    const int code = high << 4 | low;
    // Limits the code to the range that the server's handler table covers. A failure-marked
    // response code is no request.
    if (code < SyncComm::Write || code > SyncComm::MultiReadCache)
        return 0;
    ok = true;
    return code;
}

// Splits a key from the right into length, data type and address, so the address may itself
// contain underscores: "A_B_3_2" gives length 2, type 3 and address "A_B".
bool StringKeyToCommCmd(const QByteArray &key, CommunicatorCommand &command)
{
    const int last = key.lastIndexOf('_');
    int length = 0;
    if (last < 0 || !parseDecimal(key.mid(last + 1), length))
        return false;
    // Filled in step by step, so after a false return the command may hold a length or type
    // without an address.
    command.length = length;
    // For a key such as "_5" last is 0, and a start index of -1 would make lastIndexOf search from
    // the end and find the same underscore again.
    const int previous = last > 0 ? key.lastIndexOf('_', last - 1) : -1;
    int dataType = 0;
    if (previous < 0 || !parseDecimal(key.mid(previous + 1, last - previous - 1), dataType)
        || dataType > CommunicatorCommand::InvalidType)
        return false;
    command.dataType = CommunicatorCommand::DataType(dataType);
    // An underscore at index 0 leaves no address in front of the type.
    if (previous == 0)
        return false;
    // Data no response line could carry (two digits a byte) is never asked
    // of the device. No type takes more than 8 bytes an item: the first test
    // keeps the data size from overflowing and lets every bit through.
    if (length > 8 * SyncComm::BufferSize || command.getDataSize() > SyncComm::BufferSize / 2)
        return false;
    command.address = QString::fromLatin1(key.left(previous));
    return true;
}

int LineToReadCommand(const QByteArray &line, quint16 &sequence, CommunicatorCommand &command)
{
    const RequestLine request = requestBody(line, sequence);
    // Trimming lets a carriage return or blanks before the line feed pass.
    const QByteArray key = request.body.trimmed();
    if (request.length < 0 || key.isEmpty() || !StringKeyToCommCmd(key, command))
        return -1;
    return request.length;
}

int LineToWriteQueueCommand(const QByteArray &line, quint16 &sequence, WriteQueueCommand &entry)
{
    const RequestLine request = requestBody(line, sequence);
    const int tab = request.body.indexOf('\t');
    // Refuses a body without a data field, and one whose key is empty because the tab comes first.
    if (request.length < 0 || tab <= 0)
        return -1;
    CommunicatorCommand command;
    QByteArray data;
    // Strict decoding also refuses a further field, since the tab in front of it is not a digit.
    if (!StringKeyToCommCmd(request.body.left(tab), command) || !decodeStrictHex(request.body.mid(tab + 1), data))
        return -1;
    entry.setWriteCommand(command, data);
    return request.length;
}

int LineToReadCommandList(const QByteArray &line, quint16 &sequence, QList<CommunicatorCommand> &commands)
{
    const RequestLine request = requestBody(line, sequence);
    if (request.length < 0)
        return -1;
    QList<CommunicatorCommand> parsed;
    // An empty body splits into one empty key, which keysToCommands refuses, so a request for
    // nothing gives -1.
    if (!keysToCommands(request.body.trimmed().split('\t'), parsed))
        return -1;
    // Reached only when all keys are good, so a failed call leaves the caller's list alone.
    commands += parsed;
    return request.length;
}

int LineToWriteQueueCommandList(const QByteArray &line, quint16 &sequence, QList<WriteQueueCommand> &entries)
{
    const RequestLine request = requestBody(line, sequence);
    if (request.length < 0)
        return -1;
    const QList<QByteArray> fields = request.body.split('\t');
    // Fields must come in pairs of key and data. An empty body counts as one field and fails here.
    if (fields.size() % 2 != 0)
        return -1;
    QList<WriteQueueCommand> parsed;
    for (int i = 0; i < fields.size(); i += 2) {
        CommunicatorCommand command;
        // Unlike the single write, characters that are not digits are skipped here; data without
        // any digit comes out empty and is refused below.
        const QByteArray data = decodeLenientHex(fields.at(i + 1).trimmed());
        if (!StringKeyToCommCmd(fields.at(i).trimmed(), command) || data.isEmpty())
            return -1;
        WriteQueueCommand entry;
        entry.setWriteCommand(command, data);
        parsed.append(entry);
    }
    // The entries are handed over together at the end, so one bad pair means that none of the line
    // is carried out.
    entries += parsed;
    return request.length;
}

int UnpackInplaceBmovCmd(const QByteArray &line, quint16 &sequence, QList<CommunicatorCommand> &sources,
                         QList<CommunicatorCommand> &destinations)
{
    const RequestLine request = requestBody(line, sequence);
    if (request.length < 0)
        return -1;
    const QList<QByteArray> fields = request.body.split('\t');
    int sourceCount = 0;
    int destinationCount = 0;
    // Two counts, one source and one destination make four fields, the shortest request packed by
    // the client. The counts must then account for every field: "2", "1" and three keys are 2 + 1
    // + 2 = 5.
    if (fields.size() <= 3 || !parseDecimal(fields.at(0), sourceCount)
        || !parseDecimal(fields.at(1), destinationCount) || fields.size() != sourceCount + destinationCount + 2)
        return -1;
    QList<CommunicatorCommand> parsedSources;
    QList<CommunicatorCommand> parsedDestinations;
    // With two sources the keys at 2 and 3 are sources and those from 4 on are destinations.
    if (!keysToCommands(fields.mid(2, sourceCount), parsedSources)
        || !keysToCommands(fields.mid(2 + sourceCount), parsedDestinations))
        return -1;
    // Both lists are extended only after both have parsed, so they cannot end up half filled.
    sources += parsedSources;
    destinations += parsedDestinations;
    return request.length;
}

// ---- server: responses ---------------------------------------------------

int PackSyncWriteRsp(char *buffer, int size, quint16 sequence, bool success)
{
    return packResult(buffer, size, SyncComm::Write, sequence, success);
}

int PackSyncReadRsp(char *buffer, int size, quint16 sequence, const QByteArray &data)
{
    // No data means that the read failed; the failure form has no data field, and the client's
    // checker reports it as ReadFailed.
    if (data.isEmpty())
        return packResult(buffer, size, SyncComm::Read, sequence, false);
    return emitLine(head(SyncComm::Read, sequence) + '\t' + data.toHex(), buffer, size);
}

int PackSyncWriteOnlyRsp(char *buffer, int size, quint16 sequence, bool success)
{
    return packResult(buffer, size, SyncComm::WriteOnly, sequence, success);
}

int PackSyncMultiReadRsp(char *buffer, int size, quint16 sequence, const QList<QByteArray> &data)
{
    // Only an empty list is a failure of the whole read. An empty item in a longer list goes out
    // as an empty field and keeps its place.
    if (data.isEmpty())
        return packResult(buffer, size, SyncComm::MultiRead, sequence, false);
    QByteArray line = head(SyncComm::MultiRead, sequence);
    for (const QByteArray &item : data)
        line += '\t' + item.toHex();
    return emitLine(line, buffer, size);
}

int PackSyncMultiWriteRsp(char *buffer, int size, quint16 sequence, bool success)
{
    return packResult(buffer, size, SyncComm::MultiWrite, sequence, success);
}

int PackSyncMultiWriteOnlyRsp(char *buffer, int size, quint16 sequence, bool success)
{
    return packResult(buffer, size, SyncComm::MultiWriteOnly, sequence, success);
}

int PackSyncInplaceBmovDirectRsp(char *buffer, int size, quint16 sequence, bool success)
{
    return packResult(buffer, size, SyncComm::InplaceBmovDirect, sequence, success);
}

int PackSyncInplaceBmovRsp(char *buffer, int size, quint16 sequence, bool success)
{
    return packResult(buffer, size, SyncComm::InplaceBmov, sequence, success);
}
