// ZUD-Oviv replies through the real driver on a scripted channel: its
// header and length checks and the unpacking of bits, analogue words,
// curtain values and meter records. Input: which access, its number and
// length, then the reply bytes.
#include "driveripplink.h"
#include "fixtureproject.h"
#include "fuzzinput.h"
#include "scriptedchannel.h"
#include "tempappdir.h"

#include <QJsonArray>
#include <QJsonObject>

#include <utility>

namespace {

struct Access
{
    const char *prefix;
    CommunicatorCommand::DataType type;
    bool write;
};

const Access accesses[] = {
    {"DO", CommunicatorCommand::BitType, false},
    {"DI", CommunicatorCommand::BitType, false},
    {"AILOOP", CommunicatorCommand::WordType, false},
    {"AIAVG", CommunicatorCommand::WordType, false},
    {"AIRAW", CommunicatorCommand::WordType, false},
    {"DIMMER", CommunicatorCommand::ByteType, false},
    {"CURTAIN", CommunicatorCommand::ByteType, false},
    {"METER_CH", CommunicatorCommand::WordType, false},
    {"DO", CommunicatorCommand::BitType, true},
    {"CURTAIN", CommunicatorCommand::ByteType, true},
    {"DIMMERVALUE", CommunicatorCommand::ByteType, true},
};

constexpr int LinkId = 7;

// The driver learns the valid DO and DI bits of its link from the project
// database before its first access: a project with a few of each, built once.
bool buildProject(const QString &appDir)
{
    QJsonArray tags;
    for (const char *address : {"DO1", "DO2", "DO10", "DO33", "DI1", "DI4", "DI17"})
        tags.append(QJsonObject{{"id", tags.size() + 1}, {"name", QStringLiteral("tag%1").arg(tags.size() + 1)},
                                {"link", LinkId}, {"type", 0}, {"address", address}});
    const QJsonObject project{
        {"links", QJsonArray{QJsonObject{{"id", LinkId}, {"name", "IO"}, {"port", 2000}, {"driver", "ipp_link_drv"},
                                         {"model", "ZUD-Oviv"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", LinkId}, {"station", 1}, {"default", 1},
                                         {"name", "Station 1"}, {"ip", "127.0.0.1"}, {"ipPort", 502}}}},
        {"tags", tags},
    };
    return FixtureProject::build(project, appDir);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static TempAppDir appDir;
    static const bool built = buildProject(appDir.path());
    if (!built)
        __builtin_trap();
    // One driver for the process, as a link keeps it; never destroyed, for
    // the same reason as the application.
    static DriverIppLink &driver = *new DriverIppLink(DriverIppLink::PanelRuntime);
    driver.clearError();

    FuzzInput input(data, size);
    const Access &access = accesses[input.takeByte() % (sizeof accesses / sizeof *accesses)];
    const int number = input.takeByte() % 64 + 1;
    const int item = input.takeByte() % 12;
    CommunicatorCommand command;
    command.address = QString::fromLatin1(access.prefix) + QString::number(number);
    if (qstrcmp(access.prefix, "METER_CH") == 0)
        command.address += QLatin1Char('_') + QString::number(item);
    command.dataType = access.type;
    command.length = input.takeByte() % 32 + 1;

    ScriptedChannel channel;
    channel.deviceSetting.linkId = LinkId;
    QByteArray reply = input.rest();
    channel.setResponder([&reply](const QByteArray &) { return std::exchange(reply, QByteArray()); });
    if (access.write)
        driver.write(&channel, command, QByteArray(command.length, '\x03'));
    else
        driver.read(&channel, command);
    return 0;
}
