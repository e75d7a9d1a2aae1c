// The rows of the device information table over live link objects.
#include "bytemapdriver.h"
#include "communicator.h"
#include "deviceinformationtablesourcemodel.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "fakelink.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A link whose stations are the given ids; its settings as given, or none.
class StationLink
{
public:
    StationLink(const QString &name, DeviceSetting *device, const QList<int> &stations)
    {
        QHash<int, DriverSetting *> settings;
        for (int station : stations)
            settings.insert(station, new DriverSetting(1000, 0, station, 0));
        link.init(&driver, device, settings, settings.value(stations.value(0)));
        link.setLinkName(name);
    }

    ByteMapDriver driver;
    Communicator link;
};

DeviceSetting *ethernet(const QString &ip)
{
    auto *device = new DeviceSetting(DEVICE_TCP, QStringLiteral("ETHERNET"), 9600, 8, 0, 0, 0,
                                     QStringLiteral("test_bytemap_drv"));
    device->setSocketData({{ip, QStringLiteral("502")}});
    return device;
}

QStringList row(DeviceInformationTableSourceModel &model, int index)
{
    QStringList cells;
    for (int col = 0; col < model.columnCount(); ++col)
        cells << model.dataAt(index, col);
    return cells;
}

} // namespace

TEST(DeviceInformationTable, NineColumnsAndNoRowsBeforeAnyLinks)
{
    DeviceInformationTableSourceModel model;
    EXPECT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.headStrings(), (QList<QString>{"Link Name", "Display Name", "Driver", "HMI Port", "IP",
                                                   "Baud Rate", "Parity", "Data Bits", "Stop Bits"}));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.dataAt(0, 0), QString());
    // The table widget's own colours and no details.
    EXPECT_FALSE(model.rowBackgroundColorAt(0).isValid());
    EXPECT_FALSE(model.rowFontColorAt(0).isValid());
    EXPECT_FALSE(model.isCustomRowBackground(0));
    EXPECT_FALSE(model.isCustomRowFontColor(0));
    EXPECT_EQ(model.detailAt(0), QString());
}

TEST(DeviceInformationTable, RowsFollowLinkIdsThenStationIds)
{
    StationLink first(QStringLiteral("PLC1"), ethernet(QStringLiteral("10.0.0.5")), {7, 2});
    StationLink third(QStringLiteral("PLC3"), ethernet(QStringLiteral("10.0.0.9")), {12, 4, 30, 5});
    FakeLink memory(QStringLiteral("InternalMemory"));

    DeviceInformationTableSourceModel model;
    // Built out of order, with a memory link and an empty entry among them.
    QMap<int, CommunicatorInterface *> links;
    links.insert(3, &third.link);
    links.insert(1, &first.link);
    links.insert(2, &memory);
    links.insert(9, nullptr);
    model.setCommunicatorsMap(links);

    ASSERT_EQ(model.rowCount(), 6);
    const QStringList expected[] = {
        {"PLC1", "Station 2", "test_bytemap_drv", "ETHERNET", "10.0.0.5", "9600", "NONE", "8", "1"},
        {"PLC1", "Station 7", "test_bytemap_drv", "ETHERNET", "10.0.0.5", "9600", "NONE", "8", "1"},
        {"PLC3", "Station 4", "test_bytemap_drv", "ETHERNET", "10.0.0.9", "9600", "NONE", "8", "1"},
        {"PLC3", "Station 5", "test_bytemap_drv", "ETHERNET", "10.0.0.9", "9600", "NONE", "8", "1"},
        {"PLC3", "Station 12", "test_bytemap_drv", "ETHERNET", "10.0.0.9", "9600", "NONE", "8", "1"},
        {"PLC3", "Station 30", "test_bytemap_drv", "ETHERNET", "10.0.0.9", "9600", "NONE", "8", "1"},
    };
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(row(model, index), expected[index]) << index;

    EXPECT_EQ(model.dataAt(-1, 0), QString());
    EXPECT_EQ(model.dataAt(model.rowCount(), 0), QString());
    EXPECT_EQ(model.dataAt(0, 9), QString());
    EXPECT_EQ(model.dataAt(0, -1), QString());

    // A new map replaces the old one entirely.
    model.setCommunicatorsMap({{2, &memory}});
    EXPECT_EQ(model.rowCount(), 0);
    model.setCommunicatorsMap({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DeviceInformationTable, SerialParametersAsTheOperatorReadsThem)
{
    const struct
    {
        int parity;
        int stopBits;
        const char *parityText;
        const char *stopBitsText;
    } cases[] = {
        {0, 0, "NONE", "1"}, {1, 1, "ODD", "1.5"}, {2, 2, "EVEN", "2"}, {3, 3, "", ""}, {-1, -1, "", ""},
    };
    for (const auto &c : cases) {
        auto *device = new DeviceSetting(DEVICE_RS485, QStringLiteral("/dev/ttyO1"), 19200, 7, c.stopBits, c.parity,
                                         0, QStringLiteral("mb_rtu_slave_drv"));
        StationLink serial(QStringLiteral("RTU"), device, {1});
        DeviceInformationTableSourceModel model;
        model.setCommunicatorsMap({{4, &serial.link}});
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(row(model, 0), (QStringList{"RTU", "Station 1", "mb_rtu_slave_drv", "COM2", "", "19200",
                                              c.parityText, "7", c.stopBitsText}))
            << c.parity;
    }
}

TEST(DeviceInformationTable, LinkWithoutDeviceSettings)
{
    StationLink bare(QStringLiteral("Bare"), nullptr, {3});
    DeviceInformationTableSourceModel model;
    model.setCommunicatorsMap({{1, &bare.link}});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(row(model, 0), (QStringList{"Bare", "Station 3", "", "", "", "-1", "", "", ""}));
}

TEST(DeviceInformationTable, TextsAreReadFromTheLinkOnEveryCall)
{
    StationLink plc(QStringLiteral("PLC1"), ethernet(QStringLiteral("10.0.0.5")), {1});
    DeviceInformationTableSourceModel model;
    model.setCommunicatorsMap({{1, &plc.link}});
    plc.link.setLinkName(QStringLiteral("Renamed"));
    EXPECT_EQ(model.dataAt(0, 0), QStringLiteral("Renamed"));
}

TEST(DeviceInformationTable, SlotsOnlyPassTheSignalsOn)
{
    DeviceInformationTableSourceModel model;
    QSignalSpy rowCounts(&model, &KTableModelInterface::rowCountChanged);
    QSignalSpy rows(&model, &KTableModelInterface::rowChanged);
    StationLink plc(QStringLiteral("PLC1"), ethernet(QStringLiteral("10.0.0.5")), {1});
    model.setCommunicatorsMap({{1, &plc.link}});
    EXPECT_EQ(rowCounts.count(), 0);

    model.slotRowCountChanged();
    model.slotRowChanged(4);
    model.slotDataClear();
    EXPECT_EQ(rowCounts.count(), 3);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 4);
}

TEST(DeviceInformationTable, OneModelForTheProcess)
{
    DeviceInformationTableSourceModel *model = DeviceInformationTableSourceModel::instance();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(DeviceInformationTableSourceModel::instance(), model);
    EXPECT_EQ(model->parent(), nullptr);
    EXPECT_EQ(model->rowCount(), 0);
}
