#include "pluginbenches.h"

#include <QJsonObject>

namespace PluginBenches {

QJsonArray oneTag(const char *name, int type, const char *address)
{
    return {QJsonObject{{"id", 1}, {"name", name}, {"link", 1}, {"type", type}, {"address", address}}};
}

FamilyRow sampleBench(const char *sample, const char *script, const QStringList &arguments)
{
    FamilyRow row;
    row.name = sample;
    row.sample = QStringLiteral(HMI_FIXTURES_DIR "/") + QLatin1String(sample);
    row.devices = {{QLatin1String(script), arguments, "ttyO0"}};
    return row;
}

FamilyRow serialBench(const char *driver, const char *model, int baud, int station, const char *script,
                      const QStringList &arguments, const QJsonArray &tags)
{
    FamilyRow row;
    row.name = driver;
    row.description = serialLinksDescription({{driver, model, baud, station}}, tags);
    row.devices = {{QLatin1String(script), arguments, "ttyO0"}};
    return row;
}

FamilyRow loopbackBench(const char *driver, const char *model, int station, const char *script,
                        const QStringList &arguments, const QJsonArray &tags, bool udp)
{
    FamilyRow row;
    row.name = driver;
    row.description = ethernetLinkDescription(driver, model, station, tags);
    FamilyDevice device{QLatin1String(script), arguments, {}};
    device.udp = udp;
    row.devices = {device};
    return row;
}

FamilyRow hitachiSerialBench()
{
    return serialBench("hitachi_plc_drv", "Hitachi PLC", 38400, 0, "hitachi/hitachidevice.py", {},
                       oneTag("hi_wr10", 4, "WR10"));
}

FamilyRow maxTuneBench()
{
    return serialBench("pba_varcom_drv", "MaxTune VarCom with checksum", 9600, 5, "pba/maxtunedrive.py",
                       {"--station", "5"}, oneTag("maxtune_vr9", 4, "VR9"));
}

FamilyRow vigorUdpBench()
{
    return loopbackBench("vigor_bin_udp_drv", "VS UDP", 1, "vigor/vsdevice.py", {}, oneTag("vsudp_d100", 4, "D100"),
                         true);
}

FamilyRow modbusBench(const char *driver, const char *model, const char *framing, const char *address)
{
    return serialBench(driver, model, 9600, 1, "modbus/modbusdevice.py", {"--framing", framing},
                       oneTag("register", 4, address));
}

FamilyRow showing(FamilyRow bench, const QList<DeviceMemory> &memory, const TagValue &shown)
{
    bench.memory = memory;
    bench.shown = {shown};
    return bench;
}

} // namespace PluginBenches
