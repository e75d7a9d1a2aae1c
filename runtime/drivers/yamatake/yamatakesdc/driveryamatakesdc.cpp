#include "driveryamatakesdc.h"

#include "abstractdeviceinterface.h"
#include "clock.h"
#include "cplframes.h"
#include "drivertools.h"

#include <QDebug>

namespace {

const DriverIdentity sdcIdentity = {
    "YamatakeSdc", "Yamatake", "1.0.0", DEVICE_RS485,
    "RS232,9600,EVEN,7,1",
    {DEVICE_RS485, "COM2", 19200, 8, 0, 2},
    {500, 3, 0, 0},
    0, 0, 65535,
};

qint64 nowMs()
{
    return Clock::instance()->monotonicMs();
}

QString invalidAddress(const QString &address)
{
    return QStringLiteral("invalid address ") + address;
}

} // namespace

DriverYamatakeSdc::DriverYamatakeSdc()
    : DriverBase(sdcIdentity)
{
    takeRepliesOnlyFromTheAskedStation();
}

bool DriverYamatakeSdc::validation(const QString &)
{
    return true;
}

bool DriverYamatakeSdc::initialize(AbstractDeviceInterface *channel)
{
    if (channel)
        m_sessionStation = channel->getStationId();
    return true;
}

bool DriverYamatakeSdc::isSupportSessionCommand()
{
    return true;
}

void DriverYamatakeSdc::useChannel(AbstractDeviceInterface *channel)
{
    m_channel = channel;
    if (m_sessionStation < 0)
        m_sessionStation = channel->getStationId();
}

bool DriverYamatakeSdc::onSessionStation() const
{
    return m_channel->getStationId() == m_sessionStation;
}

QByteArray DriverYamatakeSdc::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    useChannel(channel);
    if (command.dataType == CommunicatorCommand::QWordType || command.dataType > CommunicatorCommand::BitRunType) {
        clearError();
        return QByteArray();
    }
    QByteArray result;
    runAttempts(channel, [&] { result = readOnce(command); });
    return hasError() ? QByteArray() : result;
}

QByteArray DriverYamatakeSdc::readOnce(const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return readBits(command);
    case CommunicatorCommand::WordType:
        return readWords(command.address, command.length);
    default:
        setCommError(QStringLiteral("Wrong Data Type"));
        return QByteArray();
    }
}

bool DriverYamatakeSdc::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                              const QByteArray &data)
{
    useChannel(channel);
    waitCommandDelay(channel);
    clearError();
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return writeBits(command, data);
    case CommunicatorCommand::WordType:
        return writeWords(command.address, data);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType:
        setCommError(QStringLiteral("Wrong Data Type"));
        return false;
    default:
        return false;
    }
}

QByteArray DriverYamatakeSdc::readWords(const QString &text, int count)
{
    const SdcAddress address = SdcAddress::of(text);
    if (!address.isKnown()) {
        setCommError(invalidAddress(text));
        stopAttempts();
        return QByteArray();
    }
    const Unanswered unansweredNow = refreshIfDue();
    count = qMax(1, count);
    if (!onSessionStation())
        return readRun(address, count);
    const QByteArray stored = m_values.fresh(address.key(), 2 * count, nowMs());
    if (!stored.isEmpty())
        return stored;
    const auto refusal = m_refusals.constFind(address.key());
    if (count == 1 && refusal != m_refusals.constEnd() && refreshedLately()) {
        setAddressRefused(*refusal);
        return QByteArray();
    }
    const auto unanswered = unansweredNow.constFind(address.key());
    if (count == 1 && unanswered != unansweredNow.constEnd()) {
        // The refresh just asked it on its own, after the random read that
        // held it: a third ask in this read would cost one more time-out.
        setCommError(*unanswered);
        stopAttempts();
        return QByteArray();
    }
    const QByteArray words = readRun(address, count);
    if (!words.isEmpty()) {
        for (const QString &key : address.randomReadKeys())
            m_unanswered.remove(key);
    }
    return words;
}

bool DriverYamatakeSdc::writeWords(const QString &text, const QByteArray &data)
{
    const SdcAddress address = SdcAddress::of(text);
    if (!address.isKnown()) {
        setCommError(invalidAddress(text));
        return false;
    }
    const bool hexadecimal = address.notation() == SdcAddress::Hexadecimal;
    const QByteArray request = hexadecimal ? Cpl::wdCommand(address.hexNumber(), data)
                                           : Cpl::wsCommand(address.number(), data);
    if (!exchange(request))
        return false;
    if (m_line.size() != Cpl::EnvelopeSize) {
        failIncomplete();
        return false;
    }
    if (!onSessionStation())
        return true;
    if (address.number() >= 0)
        m_values.forget(address.number(), (data.size() + 1) / 2);
    m_values.store(address.key(), data, nowMs());
    return true;
}

int DriverYamatakeSdc::wordsOfBits(const CommunicatorCommand &command)
{
    return int(NumOfBitsToNumOfWords(uint(SdcAddress::bitOf(command.address)), uint(qMax(1, command.length))));
}

QByteArray DriverYamatakeSdc::readBits(const CommunicatorCommand &command)
{
    const int words = wordsOfBits(command);
    QByteArray bits = readWords(SdcAddress::wordText(command.address), words);
    if (bits.size() != 2 * words)
        return QByteArray();
    const int count = qMax(1, command.length);
    RightShiftNBits(bits, SdcAddress::bitOf(command.address));
    FitBitArray(bits, count);
    clearUnnecessaryBits(bits, count);
    return bits;
}

bool DriverYamatakeSdc::writeBits(const CommunicatorCommand &command, const QByteArray &bits)
{
    const int words = wordsOfBits(command);
    const QString wordAddress = SdcAddress::wordText(command.address);
    const SdcAddress address = SdcAddress::of(wordAddress);
    if (!address.isKnown()) {
        setCommError(invalidAddress(command.address));
        return false;
    }
    // The words come from the controller, not the value table: bits that
    // changed there since the last refresh must survive the write.
    QByteArray data = readRun(address, words);
    if (data.size() != 2 * words)
        return false;
    const int first = SdcAddress::bitOf(command.address);
    for (int i = 0; i < qMax(1, command.length); ++i)
        setBit(data, first + i, getBit(bits, i));
    return writeWords(wordAddress, data);
}

QByteArray DriverYamatakeSdc::readRun(const SdcAddress &address, int count)
{
    const bool hexadecimal = address.notation() == SdcAddress::Hexadecimal;
    const int perFrame = hexadecimal ? Cpl::hexWordsFitting(ReceiveBufferSize)
                                     : Cpl::decimalWordsFitting(ReceiveBufferSize);
    QByteArray words;
    for (int offset = 0; offset < count; offset += perFrame) {
        const QByteArray part = readFrame(address, offset, qMin(perFrame, count - offset));
        if (part.isEmpty())
            return QByteArray();
        words += part;
    }
    return words;
}

QByteArray DriverYamatakeSdc::readFrame(const SdcAddress &address, int offset, int count)
{
    const bool hexadecimal = address.notation() == SdcAddress::Hexadecimal;
    QByteArray request;
    if (!hexadecimal) {
        request = Cpl::rsCommand(address.number() + offset, count);
    } else if (offset == 0) {
        request = Cpl::rdCommand(address.hexNumber(), count);
    } else if (address.number() >= 0 && address.number() + offset <= 0xFFFF) {
        request = Cpl::rdCommand(Cpl::hexWordField(quint16(address.number() + offset)), count);
    } else {
        setCommError(invalidAddress(QString::fromLatin1(address.hexNumber())));
        return QByteArray();
    }
    QByteArray words;
    if (!exchange(request) || !takeWords(hexadecimal, count, words))
        return QByteArray();
    return words;
}

void DriverYamatakeSdc::setSessionCommand(QList<CommunicatorCommand> commands)
{
    if (commands.isEmpty())
        return;
    QStringList keys;
    for (const CommunicatorCommand &command : qAsConst(commands)) {
        if (quint32(command.length) > 1)
            continue;
        const SdcAddress address = SdcAddress::of(command.address);
        if (!address.isKnown()) {
            qDebug() << "YamatakeSdc: a session address of no known area:" << command.address;
            continue;
        }
        keys += address.randomReadKeys();
    }
    keys.removeDuplicates();
    keys.sort();
    m_randomReadKeys = keys;
}

void DriverYamatakeSdc::clearSessionCommand()
{
    m_randomReadKeys.clear();
    m_refusals.clear();
    m_unanswered.clear();
}

DriverYamatakeSdc::Unanswered DriverYamatakeSdc::refreshIfDue()
{
    if (m_randomReadKeys.isEmpty() || !onSessionStation() || refreshedLately())
        return {};
    // A failed refresh leaves its text; the read itself decides whether
    // the call failed.
    const Unanswered unanswered = refreshValueTable();
    clearError();
    return unanswered;
}

bool DriverYamatakeSdc::refreshedLately() const
{
    return m_refreshed && nowMs() - m_lastRefreshMs <= RefreshPeriodMs;
}

DriverYamatakeSdc::Unanswered DriverYamatakeSdc::refreshValueTable()
{
    // Whatever comes of it, the next refresh waits a refresh period: a
    // failed one tried again by every read would cost each its time-out.
    m_lastRefreshMs = nowMs();
    m_refreshed = true;
    m_values.clear();
    QStringList listed, refused;
    for (const QString &key : qAsConst(m_randomReadKeys)) {
        if (!m_unanswered.contains(key))
            (m_refusals.contains(key) ? refused : listed).append(key);
    }
    bool answered = false;
    Unanswered unanswered;
    for (int first = 0; first < listed.size(); first += RandomReadWords) {
        const QStringList keys = listed.mid(first, RandomReadWords);
        QList<QByteArray> wordNumbers;
        for (const QString &key : keys)
            wordNumbers.append(key.toLatin1());
        QByteArray words;
        if (exchange(Cpl::ruCommand(wordNumbers)) && takeWords(true, keys.size(), words)) {
            answered = true;
            const qint64 seen = nowMs();
            for (int k = 0; k < keys.size(); ++k)
                m_values.store(keys.at(k), words.mid(2 * k, 2), seen);
            continue;
        }
        // One word refused answers the whole random read with its end code,
        // one left unanswered leaves it so: the words' own reads tell which.
        answered = answered || lastErrorKind() == ErrorKind::AddressRefused;
        if (!refreshWordsAlone(keys, answered, unanswered))
            return unanswered;
    }
    refreshWordsAlone(refused, answered, unanswered);
    return unanswered;
}

bool DriverYamatakeSdc::refreshWordsAlone(const QStringList &keys, bool &answered, Unanswered &unanswered)
{
    for (const QString &key : keys) {
        QByteArray word;
        if (exchange(Cpl::rdCommand(key.toLatin1(), 1)) && takeWords(true, 1, word)) {
            m_values.store(key, word, nowMs());
            m_refusals.remove(key);
            answered = true;
        } else if (lastErrorKind() == ErrorKind::AddressRefused) {
            m_refusals.insert(key, getLastError());
            answered = true;
        } else {
            m_refusals.remove(key);
            m_unanswered.insert(key);
            unanswered.insert(key, getLastError());
            // Silent so far: a controller switched off would cost a
            // time-out a word.
            if (!answered)
                return false;
        }
    }
    clearError();
    return true;
}

bool DriverYamatakeSdc::exchange(const QByteArray &command)
{
    const int station = m_channel->getStationId();
    if (station < 0 || station > Cpl::HighestStation) {
        setCommError(QStringLiteral("Station %1 is outside 0 to %2").arg(station).arg(Cpl::HighestStation));
        stopAttempts();
        return false;
    }
    if (!clearLineForRequest(m_channel))
        return false;
    const int size = takeAnswer(m_line.exchange(m_channel, Cpl::frame(quint8(station), command))).size();
    if (size <= 0) {
        setCommError(QStringLiteral("PLC not connect"));
        return false;
    }
    if (!Cpl::isWhole(m_line.reply(), size) || m_line.overflowed()) {
        failIncomplete();
        return false;
    }
    if (!Cpl::hasValidChecksum(m_line.reply(), size)) {
        setCommError(QStringLiteral("Command checksum doesn't match."));
        return false;
    }
    if (!Cpl::isFromStation(m_line.reply(), quint8(station))) {
        setCommError(QStringLiteral("Response's station doesn't match."));
        return false;
    }
    const QByteArray endCode = Cpl::endCode(m_line.reply());
    const QString endText = Cpl::endCodeText(endCode);
    if (endText.isEmpty())
        return true;
    setErrorAnswer(endText, QString::fromLatin1(endCode));
    return false;
}

bool DriverYamatakeSdc::takeWords(bool hexadecimal, int count, QByteArray &words)
{
    const bool read = hexadecimal ? Cpl::hexWords(m_line.reply(), m_line.size(), words)
                                  : Cpl::decimalWords(m_line.reply(), m_line.size(), words);
    if (read && words.size() == 2 * count)
        return true;
    failIncomplete();
    return false;
}

void DriverYamatakeSdc::failIncomplete()
{
    setCommError(QStringLiteral("RS response's command is not completed"));
}
