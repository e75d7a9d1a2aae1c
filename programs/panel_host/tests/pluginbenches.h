#ifndef PLUGINBENCHES_H
#define PLUGINBENCHES_H

#include "familyhost.h"

#include <QJsonArray>
#include <QStringList>

// Benches of one link for the tables over the plug-ins, for plug-ins that
// have no row of familytable.cpp: the project and the scripted device.
namespace PluginBenches {

// The tags of a one-link project: this one.
QJsonArray oneTag(const char *name, int type, const char *address);

// The fixture file `sample`, its device on COM1.
FamilyRow sampleBench(const char *sample, const char *script, const QStringList &arguments = {});
// `driver` and `model` on COM1 with a node at `station`, the scripted
// device on its other end, and `tags`.
FamilyRow serialBench(const char *driver, const char *model, int baud, int station, const char *script,
                      const QStringList &arguments, const QJsonArray &tags);
// `driver` and `model` on an Ethernet link to the scripted device on
// 127.0.0.1 (`udp`: a datagram port), its node at `station`, and `tags`.
FamilyRow loopbackBench(const char *driver, const char *model, int station, const char *script,
                        const QStringList &arguments, const QJsonArray &tags, bool udp = false);

// The Hitachi serial PLC on COM1 at 38400, its WR10 as "hi_wr10".
FamilyRow hitachiSerialBench();
// The MaxTune drive at station 5 on COM1, its VR9 as "maxtune_vr9".
FamilyRow maxTuneBench();
// The VS PLC at station 1 on UDP, its D100 as "vsudp_d100".
FamilyRow vigorUdpBench();
// A Modbus serial master at station 1 on COM1 against the scripted slave
// in `framing`, its `address` as "register".
FamilyRow modbusBench(const char *driver, const char *model, const char *framing, const char *address);

// `bench` with `memory` preset in its device and `shown` the value it shows.
FamilyRow showing(FamilyRow bench, const QList<DeviceMemory> &memory, const TagValue &shown);

} // namespace PluginBenches

#endif // PLUGINBENCHES_H
