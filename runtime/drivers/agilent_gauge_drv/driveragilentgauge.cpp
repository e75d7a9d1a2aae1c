/*
 * Answers register reads of a gauge controller by polling it over a serial channel and keeping the
 * parsed answers in an image. read filters out bit types and prefixes errors, readArea turns the
 * address and byte length into a register range, and refreshGroup polls once for each group that
 * the range touches. The store named in the group table parses the answer into a copy of the
 * image, which replaces the image only after the attempts succeed. Writes are refused without
 * touching the channel.
 */
#include "driveragilentgauge.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "stationframes.h"
#include "xgs600frames.h"

namespace {

const DriverIdentity gaugeIdentity = {
    "XGS-600 Gauge Controller", "Agilent", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,9600,NONE,8,1",
    {DEVICE_RS485, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// A group of registers one poll fills: [first, next), the command and how
// the answer goes into the image.
struct Group
{
    Xgs600Image::Area area;
    int first;
    int next;
    int code;
    // Returns an error text, empty when the data was stored.
    QString (Xgs600Image::*store)(const QByteArray &data);
};

// One command can feed several rows, but a poll runs only the store of its own row: reading D0
// runs storePressures and neither of the other two pressure stores. The rows of an area must join
// without a gap up to its register count, since refreshGroup uses the row it finds without a
// check.
const Group groups[] = {
    {Xgs600Image::Pressures, 0, Xgs600Image::Gauges, Xgs600::ReadPressures, &Xgs600Image::storePressures},
    {Xgs600Image::FloatPressures, 0, Xgs600Image::Gauges, Xgs600::ReadPressures, &Xgs600Image::storeFloatPressures},
    {Xgs600Image::UnitCode, 0, 1, Xgs600::ReadUnit, &Xgs600Image::storeUnitCode},
    {Xgs600Image::Texts, 0, Xgs600Image::UnitNameSize, Xgs600::ReadUnit, &Xgs600Image::storeUnitName},
    {Xgs600Image::Texts, Xgs600Image::UnitNameSize, Xgs600Image::TextSize, Xgs600::ReadPressures,
     &Xgs600Image::storePressureTexts},
};

const Group *groupAt(Xgs600Image::Area area, int index)
{
    for (const Group &group : groups) {
        if (group.area == area && index >= group.first && index < group.next)
            return &group;
    }
    return nullptr;
}

} // namespace

DriverAgilentGauge::DriverAgilentGauge()
    : DriverBase(gaugeIdentity)
{
}

QByteArray DriverAgilentGauge::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    clearError();
    // Bits are no gauge values: nothing to read, and no failure.
    if (command.dataType > CommunicatorCommand::BitRunType || command.dataType == CommunicatorCommand::BitType
        || command.dataType == CommunicatorCommand::BitRunType)
        return QByteArray();
    const QByteArray result = readArea(channel, command);
    if (hasError()) {
        const QString prefix = QStringLiteral("read %1> ").arg(command.address);
        // An error that already starts with this prefix is kept as it is, so the address is not
        // put in front twice.
        if (!getLastError().startsWith(prefix))
            setCommError(prefix + getLastError());
    }
    return result;
}

QByteArray DriverAgilentGauge::readArea(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    Xgs600Image::Area area;
    if (command.address.isEmpty() || !Xgs600Image::areaOf(command.address.at(0).toLatin1(), area)) {
        setCommError(QStringLiteral("invalid reading address: ") + command.address);
        return QByteArray();
    }
    const int first = ExtractPLCDeviceAddress(command.address, 10);
    const int size = Xgs600Image::registerSize(area);
    // Rounds the byte length up to whole registers: 16 bytes of 8-byte doubles give (16 + 7) / 8 =
    // 2, and 17 bytes would give 3.
    const int count = (GetSafeDataLen(command) + size - 1) / size;
    if (first < 0 || first + count > Xgs600Image::registerCount(area)) {
        setCommError(QStringLiteral("invalid request length"));
        return QByteArray();
    }
    int covered = 0;
    // Goes from group to group, not register to register. T0 with 20 bytes polls the unit group
    // first, which covers 7, then continues at index 7 with the pressure texts, which cover the
    // rest. When a later group fails, the whole read is empty, though groups refreshed before it
    // stay in the image.
    for (int index = first; count > 0 && covered < count;) {
        int next = 0;
        if (!refreshGroup(channel, area, index, next))
            return QByteArray();
        covered += next - index;
        index = next;
        if (index >= Xgs600Image::registerCount(area))
            break;
    }
    return m_image.registers(area, first, count);
}

bool DriverAgilentGauge::refreshGroup(AbstractDeviceInterface *channel, Xgs600Image::Area area, int index, int &next)
{
    const Group *group = groupAt(area, index);
    Xgs600Image refreshed;
    // The lambda returns nothing, so an attempt tells of its failure through the error it sets; a
    // refused store thus counts as a failed attempt just like a bad reply.
    const bool polled = runAttempts(channel, [&] {
        QByteArray data;
        if (!poll(channel, group->code, data))
            return;
        // Each attempt starts again from the current image, which keeps the other groups'
        // registers and drops whatever an earlier attempt had stored in the copy.
        refreshed = m_image;
        const QString failure = (refreshed.*group->store)(data);
        if (!failure.isEmpty())
            setCommError(failure);
    });
    if (!polled)
        return false;
    // Only an answer shown in step reaches the image: after a failure the
    // first one may be a late reply to another group's poll.
    m_image = refreshed;
    next = group->next;
    return true;
}

bool DriverAgilentGauge::poll(AbstractDeviceInterface *channel, int code, QByteArray &data)
{
    if (!clearLineForRequest(channel))
        return false;
    QByteArray request = Xgs600::command(channel->getStationId(), code);
    // A request that was only partly written is reported with the same text as a missing answer.
    if (channel->write(request.data(), request.size()) != request.size()) {
        setCommError(QStringLiteral("no response"));
        return false;
    }
    // The answers name no station: any whole one is this poll's, for the
    // guard to confirm after a failure.
    const QByteArray reply = takeAnswer(
        receiveStationFrame(channel, Xgs600::ReplySize, Xgs600::answerBounds(), [](const QByteArray &) { return true; }));
    QString failure;
    // Success is judged by the empty failure text and not by the data, because an answer without
    // any data is valid.
    data = Xgs600::replyData(reply, failure);
    if (failure.isEmpty())
        return true;
    setCommError(failure);
    return false;
}

bool DriverAgilentGauge::write(AbstractDeviceInterface *, const CommunicatorCommand &, const QByteArray &)
{
    setCommError(QStringLiteral("no support writing"));
    return false;
}
