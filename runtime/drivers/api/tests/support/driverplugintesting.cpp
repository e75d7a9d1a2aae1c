#include "driverplugintesting.h"

#include <QDir>
#include <QProcess>

#include "devicesetting.h"
#include "driversetting.h"

#include <gtest/gtest.h>

QString builtDriverPath(const QString &name)
{
    return QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR"))
        .filePath(QStringLiteral("drivers/lib%1.so").arg(name));
}

CreateDriverFunction loadCreateDriver(QLibrary &library, QString *error)
{
    const auto create = library.load()
        ? reinterpret_cast<CreateDriverFunction>(library.resolve("CreateDriver"))
        : nullptr;
    if (!create && error)
        *error = library.errorString();
    return create;
}

QObject *pluginRoot(QLibrary &library)
{
    using InstanceFunction = QObject *(*)();
    const auto instance = reinterpret_cast<InstanceFunction>(library.resolve("qt_plugin_instance"));
    return instance ? instance() : nullptr;
}

void checkPluginRootAndVerificationData(QLibrary &library)
{
    using VerificationFunction = const char *(*)();
    const auto verification =
        reinterpret_cast<VerificationFunction>(library.resolve("qt_plugin_query_verification_data"));
    ASSERT_NE(library.resolve("qt_plugin_instance"), nullptr) << qPrintable(library.fileName());
    ASSERT_NE(verification, nullptr) << qPrintable(library.fileName());

    QObject *root = pluginRoot(library);
    EXPECT_EQ(pluginRoot(library), root);
    EXPECT_NE(qobject_cast<DriverInterface *>(root), nullptr);
    EXPECT_STREQ(verification(), HMI_DRIVER_VERIFICATION_DATA);
}

void checkOnlyEntryPointsExported(const QString &libraryPath, const QStringList &extraEntryPoints)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), libraryPath});
    ASSERT_TRUE(nm.waitForFinished()) << qPrintable(nm.errorString());
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().constData();

    // Each line is "<address> <type> <name>". The linker's own bounds of
    // the data segment are no entry points: whether a plug-in exports them
    // depends on what it links and on the build (a sanitizer's exports them).
    static const QStringList linkerBounds{QStringLiteral("__bss_start"), QStringLiteral("_edata"),
                                          QStringLiteral("_end")};
    // The sanitizer build's dynamic type checks compare the type
    // information of the classes a plug-in shares with Qt, which it then
    // exports ("_ZTI" and "_ZTS" names): data for the checks, no entry point.
#if defined(__SANITIZE_ADDRESS__)
    const auto isTypeInformation = [](const QByteArray &name) {
        return name.startsWith("_ZTI") || name.startsWith("_ZTS");
    };
#else
    const auto isTypeInformation = [](const QByteArray &) { return false; };
#endif
    QStringList exported;
    const QList<QByteArray> lines = nm.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3 && !linkerBounds.contains(QString::fromLatin1(fields.at(2)))
            && !isTypeInformation(fields.at(2)))
            exported << QString::fromLatin1(fields.at(2));
    }
    QStringList expected = extraEntryPoints;
    expected << QStringLiteral("CreateDriver") << QStringLiteral("qt_plugin_instance")
             << QStringLiteral("qt_plugin_query_verification_data");
    exported.sort();
    expected.sort();
    EXPECT_EQ(exported, expected) << qPrintable(libraryPath);
}

void loadBuiltDriver(QLibrary &library, const QString &name, const char *className,
                     std::unique_ptr<DriverInterface> &driver, const QStringList &extraExports)
{
    library.setFileName(builtDriverPath(name));
    QString error;
    const CreateDriverFunction create = loadCreateDriver(library, &error);
    ASSERT_TRUE(create) << qPrintable(error);
    ASSERT_NO_FATAL_FAILURE(checkPluginRootAndVerificationData(library));
    ASSERT_NO_FATAL_FAILURE(checkOnlyEntryPointsExported(library.fileName(), extraExports));
    driver.reset(create());
    ASSERT_TRUE(driver);
    EXPECT_STREQ(driver->getThisObject()->metaObject()->className(), className);
}

void expectPluginAnswers(const PluginAnswers &answers)
{
    SCOPED_TRACE(answers.library);
    QLibrary library;
    std::unique_ptr<DriverInterface> driver;
    ASSERT_NO_FATAL_FAILURE(loadBuiltDriver(library, QLatin1String(answers.library), answers.className, driver,
                                            answers.extraExports));
    EXPECT_TRUE(driver->getThisObject()->qt_metacast(DriverInterface_iid));
    EXPECT_STREQ(pluginRoot(library)->metaObject()->className(), answers.className);
    EXPECT_EQ(driver->name(), QLatin1String(answers.name));
    EXPECT_EQ(driver->vender(), QLatin1String(answers.vender));
    EXPECT_EQ(driver->getVersionNumber(), QLatin1String(answers.version));
    EXPECT_EQ(driver->supportedCommunicationFlags(), answers.communicationFlags);
    EXPECT_EQ(driver->getStringBasedDefaultDriverSetting(), QLatin1String(answers.defaultSetting));
    EXPECT_EQ(driver->getBlockAccessSize(), answers.blockSize);
    EXPECT_EQ(driver->getBitBlockAccessSize(), answers.bitBlockSize);
    EXPECT_EQ(driver->totalSize(), answers.totalSize);
    if (answers.initializes) {
        EXPECT_EQ(driver->initialize(nullptr), *answers.initializes);
    }
    EXPECT_EQ(driver->validation(QLatin1String(answers.address)), answers.validatesEveryAddress);
    if (answers.sessionCommands) {
        EXPECT_EQ(driver->isSupportSessionCommand(), *answers.sessionCommands);
    }
    EXPECT_FALSE(driver->hasError());
    EXPECT_TRUE(driver->getLastError().isEmpty()) << qPrintable(driver->getLastError());

    const DriverSetting station(answers.station.timeout, answers.station.retry, answers.station.stationId,
                                answers.station.delay);
    if (!answers.proposesStation) {
        const std::unique_ptr<DriverSetting> noStation(driver->getDefaultDriverSetting());
        EXPECT_FALSE(noStation);
    }
    if (!answers.proposesPort) {
        const std::unique_ptr<DeviceSetting> noPort(driver->getDefaultSerialDeviceSetting());
        EXPECT_FALSE(noPort);
        if (answers.proposesStation)
            expectDefaultStation(*driver, station);
        return;
    }
    const DeviceSetting port(answers.port.type, QLatin1String(answers.port.portName), answers.port.baudRate,
                             answers.port.dataBits, answers.port.stopBits, answers.port.parity);
    expectDefaultSettings(*driver, port, station);
}

void expectDefaultSettings(DriverInterface &driver, const DeviceSetting &port, const DriverSetting &station)
{
    const std::unique_ptr<DeviceSetting> proposedPort(driver.getDefaultSerialDeviceSetting());
    ASSERT_TRUE(proposedPort);
    EXPECT_EQ(proposedPort->deviceType, port.deviceType);
    EXPECT_EQ(proposedPort->portName, port.portName);
    EXPECT_EQ(proposedPort->baudRate, port.baudRate);
    EXPECT_EQ(proposedPort->dataBits, port.dataBits);
    EXPECT_EQ(proposedPort->stopBits, port.stopBits);
    EXPECT_EQ(proposedPort->parity, port.parity);
    expectDefaultStation(driver, station);
}

void expectDefaultStation(DriverInterface &driver, const DriverSetting &station)
{
    const std::unique_ptr<DriverSetting> proposedStation(driver.getDefaultDriverSetting());
    ASSERT_TRUE(proposedStation);
    EXPECT_EQ(proposedStation->timeout, station.timeout);
    EXPECT_EQ(proposedStation->retry, station.retry);
    EXPECT_EQ(proposedStation->stationId, station.stationId);
    EXPECT_EQ(proposedStation->delay, station.delay);
}
