/*
 * Turns bit writes on WRP addresses into recipe bytes on the line. read() and write() both parse
 * the address first and refuse a bad one before they look at anything else, so the group index
 * used afterwards is within the flag table. A sending write fetches the group's recipes, has them
 * cut into bursts, and writes each burst followed by its pause. A pause that ends early because
 * the link stops travels back as false through sendGroup() to write(), which clears the flag and
 * reports the error.
 */
#include "driverkovrin.h"

#include "abstractdeviceinterface.h"
#include "clock.h"
#include "communicatorcommand.h"
#include "driverrecipeaccess.h"
#include "kovrinstream.h"
#include "pollthreadstop.h"

#include <QtDebug>

namespace {

const DriverIdentity kovrinIdentity = {
    "Kovrin Controller", "Kovrin", "1.0.0", DEVICE_RS232,
    "RS232,9600,EVEN,7,1",
    {DEVICE_RS232, "COM1", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    0, 0, 39000,
};

// Non-bit writes up to this type are answered with success though they send nothing; those above
// it fail.
constexpr int HighestDataType = CommunicatorCommand::BitRunType;

// The group a WRP text names, -1 when its number is none of the groups.
struct WrpAddress
{
    bool matches = false;
    int group = -1;
};

// True for digits with at most one sign in front; a sign alone is no number. This tells a number
// too large for int from a text that is not a number.
bool isNumber(const QString &text)
{
    const QString digits = text.startsWith('-') || text.startsWith('+') ? text.mid(1) : text;
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

WrpAddress wrpAddress(const QString &text)
{
    WrpAddress address;
    if (!text.startsWith(QLatin1String("WRP"), Qt::CaseInsensitive))
        return address;
    address.matches = true;
    const QString number = text.mid(3).trimmed();
    bool ok = false;
    const int group = number.toInt(&ok);
    // toInt() fails for both kinds of text: "WRP99999999999999" holds a number and is refused with
    // -1, while "WRP", "WRPx" and "WRP1a" hold none and name group 0. "WRP301" converts, but
    // matches neither branch and keeps the -1 it started with.
    if (!ok)
        address.group = isNumber(number) ? -1 : 0;
    else if (group >= 0 && group < DriverKovrin::GroupCount)
        address.group = group;
    return address;
}

QString noSuchGroup(const QString &address)
{
    return QStringLiteral("no recipe group %1 (0 to %2)").arg(address).arg(DriverKovrin::GroupCount - 1);
}

// Why `text` names no group: empty when it names one.
QString refusalOf(const WrpAddress &address, const QString &text)
{
    if (!address.matches)
        return QStringLiteral("invalid address ") + text;
    if (address.group < 0)
        return noSuchGroup(text);
    return QString();
}

} // namespace

DriverKovrin::DriverKovrin()
    : DriverBase(kovrinIdentity)
{
}

bool DriverKovrin::validation(const QString &)
{
    // Accepts every text; a bad address is refused only when it is read or written.
    return true;
}

QByteArray DriverKovrin::read(AbstractDeviceInterface *, const CommunicatorCommand &command)
{
    clearError();
    const WrpAddress address = wrpAddress(command.address);
    const QString refusal = refusalOf(address, command.address);
    if (!refusal.isEmpty()) {
        setAddressRefused(refusal);
        return QByteArray();
    }
    return QByteArray(1, m_sent[address.group] ? 1 : 0);
}

bool DriverKovrin::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data)
{
    clearError();
    const WrpAddress address = wrpAddress(command.address);
    const QString refusal = refusalOf(address, command.address);
    if (!refusal.isEmpty()) {
        setAddressRefused(refusal);
        return false;
    }
    // Tested before the data, so a write of another type needs no bytes to succeed.
    if (command.dataType != CommunicatorCommand::BitType)
        return command.dataType <= HighestDataType;
    if (data.isEmpty())
        return false;
    if (data.at(0) == 0) {
        m_sent[address.group] = false;
        return true;
    }
    // Set ahead of the sending, which can take many seconds, and taken back below if the link
    // stops.
    m_sent[address.group] = true;
    if (sendGroup(channel, address.group))
        return true;
    m_sent[address.group] = false;
    setCommError(QStringLiteral("the link stopped while recipe group %1 was sent").arg(address.group));
    return false;
}

QList<QByteArray> DriverKovrin::groupRecipes(int group)
{
    DriverRecipeAccess *recipes = DriverRecipeAccess::instance();
    if (!recipes)
        return {};
    const int count = recipes->getRecipeItemNum(group);
    const int fields = recipes->getRecipeFieldNum(group);
    QList<QByteArray> out;
    for (int row = 0; row < count; ++row) {
        // A fresh list each time: a recipe that is missing leaves it as passed.
        QList<QByteArray> values;
        recipes->getRecipeValue(group, row, 0, values, 1, fields, 1);
        // An empty value still adds a zero byte, so that the fields after it keep their places. A
        // recipe that is missing adds an empty row.
        QByteArray bytes;
        for (const QByteArray &value : values)
            bytes += value.isEmpty() ? '\0' : value.at(0);
        out.append(bytes);
    }
    return out;
}

bool DriverKovrin::sendGroup(AbstractDeviceInterface *channel, int group)
{
    // The controller answers nothing; what the line takes is not checked.
    for (KovrinStream::Burst &burst : KovrinStream::bursts(groupRecipes(group))) {
        // An empty burst is written too, so a group without recipes still makes one write of no
        // bytes.
        channel->write(burst.bytes.data(), burst.bytes.size());
        if (burst.pauseAfterMs > 0 && !pause(burst.pauseAfterMs))
            return false;
    }
    return true;
}

bool DriverKovrin::pause(int ms)
{
    Clock *clock = Clock::instance();
    const qint64 end = clock->monotonicMs() + ms;
    for (;;) {
        // Looked at before the time left, so a stop that comes during the last sleep still fails
        // the pause.
        if (PollThreadStop::currentThreadStopping())
            return false;
        const qint64 left = end - clock->monotonicMs();
        if (left <= 0)
            return true;
        // Sleeps in steps of at most StopCheckMs: with 120 ms left, the steps are 50, 50 and 20.
        clock->sleepMs(int(qMin<qint64>(left, StopCheckMs)));
    }
}
