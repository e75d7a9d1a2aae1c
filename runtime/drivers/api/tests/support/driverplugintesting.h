#ifndef DRIVERPLUGINTESTING_H
#define DRIVERPLUGINTESTING_H

#include "devicetypes.h"
#include "devicesetting.h"
#include "driverplugin.h"
#include "driversetting.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Loading a built driver plug-in the way link control does, and the checks
// every plug-in's entry points must pass.

// lib<name>.so in the drivers folder of the built application.
QString builtDriverPath(const QString &name);

// Loads the library and resolves its CreateDriver; null, with the library's
// error text in *error, when either fails.
CreateDriverFunction loadCreateDriver(QLibrary &library, QString *error = nullptr);

// The plug-in root object, null when the library does not export one.
QObject *pluginRoot(QLibrary &library);

// The root is one object across calls and a driver; the verification text
// is the one the runtime's loader expects. Wrap in ASSERT_NO_FATAL_FAILURE.
void checkPluginRootAndVerificationData(QLibrary &library);

// The dynamic symbol table defines CreateDriver, qt_plugin_instance,
// qt_plugin_query_verification_data and the driver's own extra entry points,
// nothing else. Wrap in ASSERT_NO_FATAL_FAILURE.
void checkOnlyEntryPointsExported(const QString &libraryPath, const QStringList &extraEntryPoints = {});

// Loads the built plug-in lib<name>.so into `library` as link control does,
// checks its entry points (the two checks above, with `extraExports`) and
// makes `driver`, which must be of class `className`. Wrap in
// ASSERT_NO_FATAL_FAILURE.
void loadBuiltDriver(QLibrary &library, const QString &name, const char *className,
                     std::unique_ptr<DriverInterface> &driver, const QStringList &extraExports = {});

// What a plug-in answers of itself: its library and class, the descriptive
// answers, the default port and station, and an address it does not
// validate (or, for some, one it does).
struct PluginAnswers
{
    const char *library;
    const char *className;
    const char *name;
    const char *vender;
    int communicationFlags;
    const char *defaultSetting;
    int blockSize;
    int bitBlockSize;
    int totalSize;
    struct
    {
        device_type type;
        const char *portName;
        int baudRate;
        int dataBits;
        int stopBits;
        int parity;
    } port;
    struct
    {
        int timeout;
        int retry;
        int stationId;
        int delay;
    } station;
    const char *address;
    // For drivers that take every address text (their blocks are found by
    // keyword): `address` is then validated.
    bool validatesEveryAddress = false;
    // Whether the driver takes session commands, for the plug-ins whose
    // answer is pinned.
    std::optional<bool> sessionCommands = std::nullopt;
    // What initialize() answers without a channel; not asked of a plug-in
    // whose initialize() starts what serves its channel (a listener on the
    // line, a server link of its own).
    std::optional<bool> initializes = true;
    // Symbols exported besides the entry points.
    QStringList extraExports = {};
    const char *version = "1.0.0";
    // Whether the driver proposes `port` for a new link, or no port at all.
    bool proposesPort = true;
    // Whether it proposes `station` for a new node, or none (a memory
    // without stations).
    bool proposesStation = true;
};

// Loads the built plug-in as loadBuiltDriver does and checks every answer,
// the plug-in root's class, initialize() and no error nor error text
// included. Wrap in
// ASSERT_NO_FATAL_FAILURE.
void expectPluginAnswers(const PluginAnswers &answers);
// The driver proposes `port` for a new link and `station` for a new node.
void expectDefaultSettings(DriverInterface &driver, const DeviceSetting &port, const DriverSetting &station);
void expectDefaultStation(DriverInterface &driver, const DriverSetting &station);

#endif // DRIVERPLUGINTESTING_H
