/*
 * Reads and writes PLC memory with the plain Host Link text commands, where a two-letter header
 * code is followed by decimal addresses and the data as digits. The first command asks for the
 * PLC's mode and requests monitor mode; m_modeReady then spares later commands that step. Requests
 * are split into frames, and each goes through transact, which formats it once and repeats only
 * that frame in its attempts. tryOnce checks the answer in the shared exchange() object, from
 * which answerText must be read before the next transact.
 */
#include "driveromronhostlinkc.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "hostlinkcaddress.h"

namespace {

const DriverIdentity omronIdentity = {
    "Omron C", "Omron", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485, "RS232,9600,EVEN,7,2",
    {DEVICE_RS232, "COM2", 9600, 7, 0, 2},
    {500, 3, 0, 0},
    128, 256, 15744,
};

// Differs from omronIdentity only in its two names; all other values are the same.
const DriverIdentity winmoIdentity = {
    "WINMO DPA", "WINMO", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485, "RS232,9600,EVEN,7,2",
    {DEVICE_RS232, "COM2", 9600, 7, 0, 2},
    {500, 3, 0, 0},
    128, 256, 15744,
};

// "@", unit, header code and end code take 7 characters, the status digits 4, and FCS and
// terminator 4, which makes 15.
const int statusAnswerLength = 15;
// The mode codes of the two commands differ: SC takes 02 for monitor mode, while the MS answer
// shows it as 3 and uses 2 for run mode.
const char monitorMode[] = "02";

// The four decimal digits of a word or timer/counter number, or of a count.
QByteArray fourDigits(int value)
{
    // Pads but never cuts: a number above 9999 would give five digits and shift everything after
    // it in the frame. The methods that read or write runs of words check the last number against
    // lastWord first.
    return QByteArray::number(value).rightJustified(4, '0');
}

// Bytes of the command's data the PLC's words carry: a byte or text command
// counts bytes.
int bytesOf(const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::WordType: return 2 * command.length;
    case CommunicatorCommand::DWordType: return 4 * command.length;
    default: return command.length;
    }
}

QByteArray twoDigits(quint8 value)
{
    return QByteArray::number(value, 16).rightJustified(2, '0').toUpper();
}

// The panel's bytes (low byte first) as words of four hexadecimal digits,
// most significant first; an odd last byte is the low byte of its word.
QByteArray wordDigitsOf(const QByteArray &data)
{
    QByteArray digits;
    for (int at = 0; at < data.size(); at += 2) {
        // The bytes 34 12 56 (hexadecimal) become "1234" and "0056": the pair is swapped, and a
        // missing high byte is sent as zero.
        const quint8 high = at + 1 < data.size() ? quint8(data.at(at + 1)) : 0;
        digits += twoDigits(high) + twoDigits(quint8(data.at(at)));
    }
    return digits;
}

} // namespace

DriverOmronHostLinkC::DriverOmronHostLinkC()
    : DriverOmronHostLinkC(omronIdentity)
{
}

DriverOmronHostLinkC::DriverOmronHostLinkC(const DriverIdentity &identity)
    : HostLinkDriver(identity)
{
}

DriverDpa::DriverDpa()
    : DriverOmronHostLinkC(winmoIdentity)
{
}

QByteArray DriverOmronHostLinkC::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!isBitUnitCommand(command) && !isWordUnitCommand(command))
        return QByteArray();
    // Reading needs the mode step as well, so a first read may already switch the PLC to monitor
    // mode. The address is checked only afterwards.
    if (!takeUnit(channel) || !ensureMonitorMode(channel))
        return QByteArray();
    // ensureMonitorMode can return true with an error left over from its SC exchange. Clearing it
    // keeps that error from being reported for this read.
    clearError();
    const HostLinkCAddress address(command.address, isBitUnitCommand(command));
    if (!address.isValid() || command.length < 1) {
        refuseAddress(command.address);
        return QByteArray();
    }
    return readOnce(channel, address, command);
}

bool DriverOmronHostLinkC::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    // Only single bits are written. Other bit types, which read() accepts, end below with false
    // and no error set here.
    const bool bit = command.dataType == CommunicatorCommand::BitType;
    if (!bit && !isWordUnitCommand(command))
        return false;
    if (!takeUnit(channel) || !ensureMonitorMode(channel))
        return false;
    clearError();
    const HostLinkCAddress address(command.address, bit);
    if (!address.isValid() || command.length < 1)
        return refuseAddress(command.address);
    if (bit)
        return writeBit(channel, address, getBitData(data));
    return writeWords(channel, address, ToSafeData(command, data));
}

bool DriverOmronHostLinkC::ensureMonitorMode(AbstractDeviceInterface *channel)
{
    // A failed status request or a PLC in program mode leaves the flag unset, so the next command
    // asks again.
    if (m_modeReady)
        return true;
    if (!transact(channel, "MS", statusAnswerLength))
        return false;
    // The second status digit is the mode: 0 program, 2 run, 3 monitor.
    if (answerText(4).at(1) == '0') {
        // The digit can be picked without a length check because transact succeeded, which means
        // that the answer had exactly the four status digits.
        setCommError(QStringLiteral("PLC is in program mode"));
        return false;
    }
    // The PLC takes writes in monitor mode; whether it went there shows in
    // the answers to the writes.
    transact(channel, QByteArray("SC") + monitorMode, HostLinkExchange::shortestAnswer);
    // Set whatever came of the SC exchange, so the mode is requested once and not before every
    // command.
    m_modeReady = true;
    return true;
}

bool DriverOmronHostLinkC::transact(AbstractDeviceInterface *channel, const QByteArray &text, int answerLength)
{
    if (!exchange().format(unit(), text)) {
        setCommError(QStringLiteral("frame too long"));
        return false;
    }
    const QByteArray headerCode = text.left(2);
    // The attempts belong to a single frame: when the third frame of a long read fails, only that
    // one is repeated. tryOnce returns nothing and reports failure through the error it sets.
    return runAttempts(channel, [&] { tryOnce(channel, headerCode, answerLength); });
}

void DriverOmronHostLinkC::tryOnce(AbstractDeviceInterface *channel, const QByteArray &headerCode,
                                   int answerLength)
{
    if (!clearLineForRequest(channel))
        return;
    if (!exchange().send(channel)) {
        setCommError(QStringLiteral("SerialIOError: (interface->write error.)"));
        return;
    }
    const int received = takeAnswer(exchange().receive(channel, answerLength)).size();
    // A PLC that refuses a read sends only the end code, without data. Such a short answer must
    // get past the length check so that its end code can be reported; for a write this is also the
    // length of a success.
    const bool refusal = received == HostLinkExchange::shortestAnswer && exchange().answerIsTerminated();
    if (received < answerLength && !refusal)
        setCommError(QStringLiteral("SerialIOError: (interface->read error.)"));
    else if (!exchange().answerIsTerminated())
        setCommError(QStringLiteral("invalid response"));
    else if (!exchange().answerFcsMatches())
        setCommError(QStringLiteral("checksum error"));
    else if (!exchange().answerMatchesUnitAndHeader(headerCode.constData()))
        setCommError(QStringLiteral("invalid response"));
    else if (exchange().answerEndCode() != "00")
        failEndCode(exchange().answerEndCode());
    else if (received != answerLength || !isHexText(answerText(answerLength - HostLinkExchange::shortestAnswer)))
        setCommError(QStringLiteral("invalid response"));
}

void DriverOmronHostLinkC::failEndCode(const QByteArray &code)
{
    // Whatever the code (13, the PLC's FCS error, too), the PLC answered
    // this command.
    setAddressRefused(QStringLiteral("end code: %1").arg(QLatin1String(code)));
}

QByteArray DriverOmronHostLinkC::answerText(int size) const
{
    // Leaves out the FCS and terminator only because callers pass the exact size of the data; a
    // larger size would take them in.
    return exchange().answer().mid(HostLinkExchange::answerTextOffset, size);
}

QByteArray DriverOmronHostLinkC::readOnce(AbstractDeviceInterface *channel, const HostLinkCAddress &address,
                                          const CommunicatorCommand &command)
{
    // Completion flags come first because they have their own command. The length then counts
    // flags whatever the data type.
    if (address.area() == HostLinkCAddress::CompletionFlag)
        return readFlags(channel, address, command.length);
    if (isBitUnitCommand(command))
        return readWordBits(channel, address, command.length);
    const int bytes = bytesOf(command);
    // A word carries two bytes: a byte command must take whole words.
    if ((command.dataType == CommunicatorCommand::ByteType && bytes % 2 != 0) || bytes < 2) {
        // A single byte would also give 1 / 2 = 0 words, a request without any data, so it is
        // refused for every type.
        refuseAddress(command.address);
        return QByteArray();
    }
    return readWords(channel, address, address.word(), bytes / 2);
}

QByteArray DriverOmronHostLinkC::readWords(AbstractDeviceInterface *channel, const HostLinkCAddress &address,
                                           int word, int count)
{
    // The last word counts, not the one after it: 3 words from word 10 end at 10 + 3 - 1 = 12. The
    // check comes before the first frame, so no part of such a request is sent.
    if (word + count - 1 > HostLinkCAddress::lastWord) {
        refuseAddress(address.text());
        return QByteArray();
    }
    QByteArray values;
    for (int done = 0; done < count; done += maxWordsPerFrame) {
        const int words = qMin(maxWordsPerFrame, count - done);
        const QByteArray text = QByteArray("R") + address.areaLetter() + fourDigits(word + done) + fourDigits(words);
        if (!transact(channel, text, HostLinkExchange::shortestAnswer + 4 * words))
            return QByteArray();
        const QByteArray digits = answerText(4 * words);
        for (int at = 0; at < digits.size(); at += 4) {
            // The digits come most significant first and are handed over low byte first: "1234" is
            // appended as 34 12 (hexadecimal).
            const unsigned int value = HexToUInt(digits.constData() + at, 4);
            values.append(char(value & 0xFF));
            values.append(char(value >> 8));
        }
    }
    return values;
}

QByteArray DriverOmronHostLinkC::readWordBits(AbstractDeviceInterface *channel, const HostLinkCAddress &address,
                                              int count)
{
    const int words = int(NumOfBitsToNumOfWords(unsigned(address.bit()), unsigned(count)));
    const QByteArray values = readWords(channel, address, address.word(), words);
    if (values.isEmpty())
        return values;
    // One byte of 0 or 1 per bit, not packed. Counting from address.bit() carries on into the next
    // word: from bit 14, the third bit is bit 0 of the second word.
    QByteArray bits(count, '\0');
    for (int i = 0; i < count; ++i)
        bits[i] = getBit(values, address.bit() + i) ? 1 : 0;
    return bits;
}

QByteArray DriverOmronHostLinkC::readFlags(AbstractDeviceInterface *channel, const HostLinkCAddress &address,
                                           int count)
{
    if (address.word() + count - 1 > HostLinkCAddress::lastWord) {
        refuseAddress(address.text());
        return QByteArray();
    }
    QByteArray flags;
    for (int done = 0; done < count; done += maxFlagsPerFrame) {
        const int some = qMin(maxFlagsPerFrame, count - done);
        const QByteArray text = QByteArray("RG") + fourDigits(address.word() + done) + fourDigits(some);
        if (!transact(channel, text, HostLinkExchange::shortestAnswer + some))
            return QByteArray();
        const QByteArray digits = answerText(some);
        // tryOnce lets any hexadecimal digit through, but a flag can only be 0 or 1. This check
        // stands outside the attempts, so such an answer fails the read without being asked for
        // again.
        if (digits.count('0') + digits.count('1') != some) {
            setCommError(QStringLiteral("invalid response"));
            return QByteArray();
        }
        for (const char digit : digits)
            flags.append(digit == '1' ? 1 : 0);
    }
    return flags;
}

bool DriverOmronHostLinkC::writeWords(AbstractDeviceInterface *channel, const HostLinkCAddress &address,
                                      const QByteArray &data)
{
    // An odd last byte takes a word of its own, so 5 bytes make 3 words, and the high byte of the
    // last word is overwritten with zero.
    const int count = (data.size() + 1) / 2;
    if (address.word() + count - 1 > HostLinkCAddress::lastWord)
        return refuseAddress(address.text());
    for (int done = 0; done < count; done += maxWordsPerFrame) {
        const int words = qMin(maxWordsPerFrame, count - done);
        const QByteArray text = QByteArray("W") + address.areaLetter() + fourDigits(address.word() + done)
                              + wordDigitsOf(data.mid(2 * done, 2 * words));
        // Frames accepted before a failure stay written in the PLC; the rest of the data is not
        // sent.
        if (!transact(channel, text, HostLinkExchange::shortestAnswer))
            return false;
    }
    return true;
}

bool DriverOmronHostLinkC::writeBit(AbstractDeviceInterface *channel, const HostLinkCAddress &address, bool on)
{
    if (address.area() == HostLinkCAddress::CompletionFlag) {
        const QByteArray text = QByteArray("WG") + fourDigits(address.word()) + (on ? "1" : "0");
        return transact(channel, text, HostLinkExchange::shortestAnswer);
    }
    // The bit is set by forcing it, with word and bit in decimal: word 12 bit 3 is sent as "0012"
    // and "03".
    const QByteArray force = QByteArray(on ? "KS" : "KR") + address.forcedAreaName() + fourDigits(address.word())
                           + QByteArray::number(address.bit()).rightJustified(2, '0');
    // The forcing must be cancelled, or the PLC program could not change the bit any more. KC
    // carries no address, so it is not limited to this bit; it is not sent when the forcing itself
    // failed.
    return transact(channel, force, HostLinkExchange::shortestAnswer)
        && transact(channel, "KC", HostLinkExchange::shortestAnswer);
}

bool DriverOmronHostLinkC::refuseAddress(const QString &address)
{
    // The fixed false lets write paths return this call directly, while read paths ignore it and
    // return an empty array.
    setAddressRefused(QStringLiteral("Get address (%1) error.").arg(address));
    return false;
}
