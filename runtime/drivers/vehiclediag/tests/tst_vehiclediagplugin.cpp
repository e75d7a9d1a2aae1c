// The vehicle-diagnostics plug-in as link control gets it: lib vehiclediag
// with a block per driver object, and a project link on it whose float tag on the
// coolant temperature delivers -40 without a device or a frame.
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "driverplugintesting.h"
#include "heldport.h"
#include "polltesting.h"
#include "vehiclediagtesting.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QLibrary>

#include <gtest/gtest.h>

#include <memory>

TEST(VehicleDiagPlugin, EveryDataNameIsValidAndEachDriverObjectHasABlockOfItsOwn)
{
    QLibrary library;
    std::unique_ptr<DriverInterface> driver;
    ASSERT_NO_FATAL_FAILURE(loadBuiltDriver(library, QStringLiteral("vehiclediag"), "DriverVehicleDiag", driver));
    EXPECT_TRUE(driver->validation(QStringLiteral("Speed")));

    // Each driver object has a block of its own.
    const std::unique_ptr<DriverInterface> other(reinterpret_cast<CreateDriverFunction>(library.resolve("CreateDriver"))());
    NodeChannel node;
    const QByteArray bytes("\x01\x02\x03\x04", 4);
    ASSERT_TRUE(driver->write(&node, dataCommand(QStringLiteral("CurrentData1800")), bytes));
    EXPECT_EQ(driver->read(&node, dataCommand(QStringLiteral("CurrentData1800"))), bytes);
    EXPECT_EQ(other->read(&node, dataCommand(QStringLiteral("CurrentData1800"))), QByteArray(4, '\0'));
}

TEST(VehicleDiagPlugin, ALinkOfTheProjectDeliversTheDecodedCoolantTemperature)
{
    const QJsonObject link{{"id", 4}, {"name", "Vehicle"}, {"port", 2000}, {"driver", "vehiclediag"},
                           {"model", "VehicleDiag"}, {"interval", 20}};
    const QJsonObject node{{"id", 1}, {"link", 4}, {"station", 1}, {"default", 1}, {"timeout", 500}, {"retry", 0}};
    // A float tag.
    const QJsonObject coolant{{"id", 1}, {"name", "coolant"}, {"link", 4}, {"type", 7}, {"address", "CurrentData20"}};
    // Nobody listens on the link's socket: the driver sends nothing on it.
    const HeldPort nobody;
    const QJsonObject settings{{"link_ip_data", QStringLiteral("4:127.0.0.1&%1$%").arg(nobody.port())}};
    ControllerProject project(QJsonObject{{"links", QJsonArray{link}}, {"nodes", QJsonArray{node}},
                                          {"tags", QJsonArray{coolant}}, {"settings", settings}},
                              {QStringLiteral("vehiclediag")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());

    CommunicatorController controller;
    controller.setSystemVariable(project.systemVariable());
    controller.initCommunicationDriver();
    ASSERT_EQ(controller.getAllLinkIDs(), QList<int>({4}));

    QObject screen;
    RecordingObserver *widget = observeTag(controller, screen, 1);
    const QString key = tagCommand(1).stringKey();
    EXPECT_TRUE(waitUntil([&] { return widget->lastData(key) == floatBytes(-40.0f); }))
        << widget->lastData(key).toHex().constData();
    controller.detatchAllObserver(&screen);
}
