#include "driversirctl.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "keywordaddress.h"

#include <QElapsedTimer>

#include <memory>

namespace {

const DriverIdentity sirIdentity = {
    "SIR Ctl", "iBase", "1.0.0", DEVICE_RS232,
    "RS232,19200,NONE,8,1",
    {DEVICE_RS232, "COM1", 19200, 8, 0, 0},
    {3000, 3, 0, 0},
    1024, 1024, 1024,
};

enum Keyword { SirParam, SetParam, StartSir, StopSir, Countdown };

// Reads and writes test the keywords in different orders.
KeywordAddress readAddress(const QString &text)
{
    static const int order[] = {SirParam, SetParam, StopSir, StartSir, Countdown};
    KeywordAddress address = findKeywordAddress(text, {"SIR_PARAM", "SET_PARAM", "STOP_SIR", "START_SIR", "COUNTDOWN"});
    if (address.isValid())
        address.keyword = order[address.keyword];
    return address;
}

// The write order is the order of Keyword.
KeywordAddress writeAddress(const QString &text)
{
    return findKeywordAddress(text, {"SIR_PARAM", "SET_PARAM", "START_SIR", "STOP_SIR"});
}

DriverSirCtl::Clock systemClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

QString invalidOffset(const QString &address)
{
    return QStringLiteral("invalid offset: ") + address;
}

} // namespace

DriverSirCtl::DriverSirCtl()
    : DriverSirCtl(systemClock())
{
}

DriverSirCtl::DriverSirCtl(Clock clock)
    : DriverBase(sirIdentity)
    , m_clock(std::move(clock))
    , m_parameters(SirFrame::ParameterBytes, '\0')
{
}

DriverSirCtl::DriverSirCtl(const DriverIdentity &identity)
    : DriverBase(identity)
    , m_clock(systemClock())
    , m_parameters(SirFrame::ParameterBytes, '\0')
{
}

bool DriverSirCtl::validation(const QString &)
{
    return true;
}

QByteArray DriverSirCtl::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const KeywordAddress address = readAddress(command.address);
    if (!address.isValid()) {
        refuseAddress(command.address);
        return QByteArray();
    }
    const int size = command.getDataSize();
    QByteArray values;
    runAttempts(channel, [&] {
        switch (address.keyword) {
        case SirParam:
            values = readParameters(channel, address.index, size);
            break;
        case SetParam:
            values = QByteArray(1, m_setParameterFlag);
            break;
        case StopSir:
            values = QByteArray(1, m_stopFlag);
            break;
        case StartSir:
            values = QByteArray(1, m_startFlag);
            break;
        case Countdown:
            values = readCountdown(channel, address.index, size);
            break;
        }
    });
    if (hasError())
        return QByteArray();
    return values;
}

bool DriverSirCtl::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                         const QByteArray &data)
{
    const KeywordAddress address = writeAddress(command.address);
    if (!address.isValid()) {
        refuseAddress(command.address);
        return false;
    }
    if (address.keyword == SirParam)
        return writeParameters(address.index, data, command.getDataSize());
    bool written = true;
    runAttempts(channel, [&] {
        switch (address.keyword) {
        case SetParam:
            written = writeCommandFlag(channel, m_setParameterFlag, data, SirFrame::setParameters(m_parameters),
                                       SirFrame::SetParameters);
            break;
        case StartSir:
            written = writeCommandFlag(channel, m_startFlag, data, SirFrame::frame(SirFrame::Start),
                                       SirFrame::Start);
            break;
        case StopSir:
            written = writeCommandFlag(channel, m_stopFlag, data, SirFrame::frame(SirFrame::Stop), SirFrame::Stop);
            break;
        }
    });
    return written && !hasError();
}

bool DriverSirCtl::isCommandAddress(const QString &text)
{
    return writeAddress(text).isValid();
}

void DriverSirCtl::refuseAddress(const QString &address)
{
    setAddressRefused(QStringLiteral("invalid address ") + address);
}

QByteArray DriverSirCtl::readParameters(AbstractDeviceInterface *channel, int offset, int size)
{
    if (offset < 0) {
        setCommError(invalidOffset(QStringLiteral("SIR_PARAM%1").arg(offset)));
        stopAttempts();
        return QByteArray();
    }
    const QByteArray answer = exchange(channel, SirFrame::query(SirFrame::ReadParameters), SirFrame::ReadParameters);
    if (answer.isEmpty())
        return answer;
    const QByteArray parameters = SirFrame::answerData(answer, SirFrame::ReadParameters, SirFrame::ParameterBytes);
    if (parameters.isEmpty()) {
        failQueryAnswer(answer, QStringLiteral("parameter"));
        return parameters;
    }
    m_parameters = parameters;
    return m_parameters.mid(offset, size);
}

void DriverSirCtl::failQueryAnswer(const QByteArray &answer, const QString &query)
{
    // A whole answer of the size asked whose sum fails was damaged on the
    // line; any other is not the answer asked for.
    setCommError(SirFrame::sumHolds(answer) ? QStringLiteral("wrong %1 answer").arg(query)
                                            : QStringLiteral("%1 answer check sum error").arg(query));
}

QByteArray DriverSirCtl::readCountdown(AbstractDeviceInterface *channel, int offset, int size)
{
    if (offset < 0) {
        setCommError(invalidOffset(QStringLiteral("COUNTDOWN%1").arg(offset)));
        stopAttempts();
        return QByteArray();
    }
    if (m_countdownAnswered && m_clock() - m_countdownAnsweredAt <= CountdownQueryIntervalMs)
        return QByteArray();
    const QByteArray answer = exchange(channel, SirFrame::query(SirFrame::ReadCountdown), SirFrame::ReadCountdown);
    if (answer.isEmpty())
        return answer;
    const QByteArray countdown = SirFrame::answerData(answer, SirFrame::ReadCountdown, SirFrame::CountdownBytes);
    if (countdown.isEmpty()) {
        failQueryAnswer(answer, QStringLiteral("countdown"));
        return countdown;
    }
    m_countdown = countdown;
    m_countdownAnswered = true;
    m_countdownAnsweredAt = m_clock();
    return m_countdown.mid(offset, size);
}

bool DriverSirCtl::writeParameters(int offset, const QByteArray &data, int size)
{
    clearError();
    if (offset < 0 || size < 1 || data.size() < size || offset + size > SirFrame::ParameterBytes) {
        setCommError(invalidOffset(QStringLiteral("SIR_PARAM%1").arg(offset)));
        return false;
    }
    m_parameters.replace(offset, size, data.left(size));
    return true;
}

bool DriverSirCtl::writeCommandFlag(AbstractDeviceInterface *channel, char &flag, const QByteArray &data,
                                    const QByteArray &frame, SirFrame::Command command)
{
    if (data.isEmpty() || data.at(0) != 1) {
        flag = 0;
        return true;
    }
    const QByteArray answer = exchange(channel, frame, command);
    if (answer.isEmpty())
        return false;
    if (answer != SirFrame::acknowledgement(command)) {
        setCommError(QStringLiteral("wrong acknowledgement"));
        return false;
    }
    flag = 1;
    return true;
}

QByteArray DriverSirCtl::exchange(AbstractDeviceInterface *channel, const QByteArray &frame,
                                  SirFrame::Command command)
{
    return exchange(channel, frame, SirFrame::answerSize(command));
}

QByteArray DriverSirCtl::exchange(AbstractDeviceInterface *channel, const QByteArray &frame, int answerSize)
{
    if (!clearLineForRequest(channel))
        return QByteArray();
    QByteArray request = frame;
    if (channel->write(request.data(), request.size()) != request.size()) {
        setCommError(QStringLiteral("send failed"));
        return QByteArray();
    }
    QByteArray answer(answerSize, '\0');
    const int received = channel->read(answer.data(), answer.size());
    if (received != answer.size()) {
        setCommError(received > 0 ? QStringLiteral("short answer") : QStringLiteral("no answer"));
        return QByteArray();
    }
    return answer;
}
