#ifndef DRIVERKOVRIN_H
#define DRIVERKOVRIN_H

#include "driverbase.h"

#include <QByteArray>
#include <QList>

#include <array>

class CommunicatorCommand;

// Sends recipe groups to a Kovrin controller on an RS-232 line, which never
// answers. A bit write of 1 to WRPn (any case; n from 0 to 300, a text
// without a number names group 0) sends every recipe of group n as the byte
// stream of kovrinstream.h, waiting out its pauses on the poll thread; a
// write of 0 clears the group's sent flag, which a read of WRPn gives.
// Writes of other types do nothing.
//
// A stopping link ends a pause at once and the rest of the group is not
// sent: the write fails.
class DriverKovrin : public DriverBase
{
    Q_OBJECT

public:
    static constexpr int GroupCount = 301;
    // How often a pause looks whether the link stops.
    static constexpr int StopCheckMs = 50;

    DriverKovrin();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool validation(const QString &text) override;

private:
    // One byte per field of every recipe of the group, recipe by recipe.
    static QList<QByteArray> groupRecipes(int group);
    bool sendGroup(AbstractDeviceInterface *channel, int group);
    // False when the link stopped before the pause was over.
    static bool pause(int ms);

    std::array<bool, GroupCount> m_sent{};
};

#endif // DRIVERKOVRIN_H
