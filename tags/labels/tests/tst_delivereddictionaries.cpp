#include "apppaths.h"
#include "fixtureproject.h"
#include "labeldatabase.h"
#include "labeltestsupport.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <iterator>

namespace {

const char *const modbusModels[] = {"Modbus RTU", "Modbus ASCII", "Modbus TCP", "Modbus RTU over TCP"};

// The delivered dictionaries as the build generated them, in a folder of
// their own so that the user database lands there too.
class DeliveredDictionariesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(app.filePath("database")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(HMI_DELIVERED_DICTIONARIES), app.filePath("database/drivers")));
    }

    label::LabelInterface *load(const char *model)
    {
        QString error;
        label::LabelInterface *dictionary = label::createLabel(QLatin1String(model), error);
        EXPECT_NE(dictionary, nullptr) << model << ": " << qPrintable(error);
        return dictionary;
    }

    // The caches live as long as the process.
    void TearDown() override
    {
        label::freeLabels();
        label::freeCustomLabels();
    }

    TempAppDir app;
};

TEST_F(DeliveredDictionariesTest, EveryDeliveredModelLoadsWithItsBlockLimits)
{
    for (const char *model : modbusModels) {
        label::LabelInterface *dictionary = load(model);
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->countRegisterTypes(), 12) << model;
        EXPECT_EQ(dictionary->getBlockCommandMaxSize(), 125) << model;
        EXPECT_EQ(dictionary->getBitCommandMaxSize(), 2008) << model;
    }
    label::LabelInterface *internalMemory = load("Internal Memory");
    ASSERT_NE(internalMemory, nullptr);
    EXPECT_EQ(internalMemory->countRegisterTypes(), 6);
    EXPECT_EQ(internalMemory->getBlockCommandMaxSize(), 1000);
    EXPECT_FALSE(label::useCustomLabel("Modbus TCP"));
}

struct AddressCase
{
    const char *address;
    int wanted;
    // Empty when no type accepts the address.
    const char *prefix;
    int number;
    int bit;
};

void expectAddresses(label::LabelInterface *dictionary, std::initializer_list<AddressCase> cases)
{
    for (const AddressCase &c : cases) {
        const QString address = QLatin1String(c.address);
        const int index = dictionary->addressValidation(address, c.wanted);
        if (*c.prefix == '\0') {
            EXPECT_EQ(index, -1) << c.address;
            continue;
        }
        ASSERT_NE(index, -1) << c.address;
        const QString withoutStation = address.section(QLatin1Char('-'), -1);
        EXPECT_EQ(dictionary->getPrefixSymbolByTypeID(index), QLatin1String(c.prefix)) << c.address;
        EXPECT_EQ(dictionary->addressRange(index, withoutStation), c.number) << c.address;
        EXPECT_EQ(dictionary->datatype(index) == 0, c.wanted == 0) << c.address;
        if (c.wanted == 0) {
            EXPECT_EQ(dictionary->bitOffset(index, withoutStation), c.bit) << c.address;
        }
    }
}

TEST_F(DeliveredDictionariesTest, ModbusAddressesAreTheAreasTheDriversRead)
{
    label::LabelInterface *modbus = load("Modbus TCP");
    ASSERT_NE(modbus, nullptr);
    expectAddresses(modbus, {
        {"HR100", 2, "HR", 100, 0},
        {"HR10", 3, "HR", 10, 0},
        {"HR1", 1, "HR", 1, 0},
        {"HR65536", 2, "HR", 65536, 0},
        {"HR0", 2, "", 0, 0},
        {"HR65537", 2, "", 0, 0},
        {"2-HR2", 2, "HR", 2, 0},
        {"HR5.12", 0, "HR", 5, 12},
        {"HR5.0", 0, "HR", 5, 0},
        {"HR5.16", 0, "", 0, 0},
        {"FN6HR20", 2, "FN6HR", 20, 0},
        {"FN6HR1.3", 0, "FN6HR", 1, 3},
        {"IR7", 2, "IR", 7, 0},
        {"IR9.15", 0, "IR", 9, 15},
        {"HRSW40", 3, "HRSW", 40, 0},
        {"FN6HRSW8", 3, "FN6HRSW", 8, 0},
        {"IRSW4", 2, "IRSW", 4, 0},
        {"DO1", 0, "DO", 1, 0},
        {"DO1", 2, "", 0, 0},
        {"FN5DO3", 0, "FN5DO", 3, 0},
        {"DI65536", 0, "DI", 65536, 0},
        {"DI0", 0, "", 0, 0},
        {"hr7", 2, "", 0, 0},
        {"HR", 2, "", 0, 0},
        {"D100", 2, "", 0, 0},
    });
}

TEST_F(DeliveredDictionariesTest, ModbusRegisterBitsConvertButCoilsStayBits)
{
    label::LabelInterface *modbus = load("Modbus RTU");
    ASSERT_NE(modbus, nullptr);
    int registerType = -1;
    const CommunicatorCommand converted = modbus->convertBitCommandToRegisterCommand(command("2-HR5.12", 0),
                                                                                     registerType);
    EXPECT_EQ(converted.address, "2-HR5");
    EXPECT_EQ(converted.dataType, CommunicatorCommand::WordType);
    EXPECT_EQ(modbus->getPrefixSymbolByTypeID(registerType), "HR");
    EXPECT_EQ(modbus->convertBitCommandToRegisterCommand(command("IR9.0", 0), registerType).address, "IR9");

    EXPECT_TRUE(modbus->canConvertToRegisterCommand(modbus->addressValidation("HR5.12", 0)));
    for (const char *coil : {"DO1", "FN5DO1", "DI1"})
        EXPECT_FALSE(modbus->canConvertToRegisterCommand(modbus->addressValidation(QLatin1String(coil), 0))) << coil;
}

TEST_F(DeliveredDictionariesTest, ModbusRunsAndBlocksStepInRegisters)
{
    label::LabelInterface *modbus = load("Modbus TCP");
    ASSERT_NE(modbus, nullptr);
    const int hr = modbus->addressValidation("HR10", 3);
    EXPECT_EQ(addressesOf(modbus->makeContinueCommand(hr, command("1-HR10", 3), 3)),
              QStringList({"1-HR10", "1-HR12", "1-HR14"}));
    const int hrBit = modbus->addressValidation("HR1.14", 0);
    EXPECT_EQ(addressesOf(modbus->makeContinueCommand(hrBit, command("HR1.14", 0), 3)),
              QStringList({"HR1.14", "HR1.15", "HR2.0"}));
    const int coil = modbus->addressValidation("DO7", 0);
    EXPECT_EQ(addressesOf(modbus->makeContinueCommand(coil, command("DO7", 0), 2)), QStringList({"DO7", "DO8"}));

    const QList<CommunicatorCommand> blocks = modbus->makeBlockCommand(1, hr, 1, 300);
    EXPECT_EQ(addressesOf(blocks), QStringList({"1-HR1", "1-HR126", "1-HR251"}));
    EXPECT_EQ(lengthsOf(blocks), (QList<int>{125, 125, 50}));
    EXPECT_TRUE(modbus->isCommandInBlockRange(hr, command("1-HR130", 2), blocks[1]));
    EXPECT_EQ(modbus->calculateOffsetByte(hr, blocks[1], command("1-HR130", 2)), 8);
}

TEST_F(DeliveredDictionariesTest, TecoAndDeltaModelsLoadWithTheirDevices)
{
    const struct
    {
        const char *model;
        int types;
    } models[] = {{"TECO PLC", 18}, {"Teco Modbus Servo", 12}, {"DVP Modbus ASCII", 10}};
    for (const auto &m : models) {
        label::LabelInterface *dictionary = load(m.model);
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->countRegisterTypes(), m.types) << m.model;
        EXPECT_EQ(dictionary->getBlockCommandMaxSize(), 125) << m.model;
        EXPECT_EQ(dictionary->getBitCommandMaxSize(), 2008) << m.model;
    }
}

// The device names the TECO PLC driver maps, within the ranges it maps.
TEST_F(DeliveredDictionariesTest, TecoPlcAddressesAreTheDevicesTheDriverMaps)
{
    label::LabelInterface *teco = load("TECO PLC");
    ASSERT_NE(teco, nullptr);
    expectAddresses(teco, {
        {"X17", 0, "X", 15, 0},      {"X18", 0, "", 0, 0},         {"Y10", 0, "Y", 8, 0},
        {"M0", 0, "M", 0, 0},        {"M1535", 0, "M", 1535, 0},   {"M1536", 0, "M", 1536, 0},
        {"M7679", 0, "M", 7679, 0},  {"M7680", 0, "", 0, 0},       {"M8000", 0, "M", 8000, 0},
        {"M8512", 0, "", 0, 0},      {"S1023", 0, "S", 1023, 0},   {"S1024", 0, "S", 1024, 0},
        {"S4096", 0, "", 0, 0},      {"T5", 0, "T", 5, 0},         {"C7", 0, "C", 7, 0},
        {"TP5", 2, "TP", 5, 0},      {"TS5", 2, "TS", 5, 0},       {"TX5", 2, "", 0, 0},
        {"CP199", 2, "CP", 199, 0},  {"CP200", 3, "CP", 200, 0},   {"CP255", 3, "CP", 255, 0},
        {"CP256", 3, "", 0, 0},      {"CS0", 2, "CS", 0, 0},       {"CS200", 3, "CS", 200, 0},
        {"D0", 2, "D", 0, 0},        {"2-D100", 3, "D", 100, 0},   {"V1", 2, "V", 1, 0},
        {"Z0", 2, "Z", 0, 0},        {"D100", 0, "", 0, 0},        {"M5", 2, "", 0, 0},
        {"HR1", 2, "", 0, 0},
    });
    // Inputs and outputs count in octal.
    const int inputs = teco->addressValidation("X6", 0);
    EXPECT_EQ(addressesOf(teco->makeContinueCommand(inputs, command("X6", 0), 3)), QStringList({"X6", "X7", "X10"}));
    const int words = teco->addressValidation("D10", 2);
    EXPECT_EQ(addressesOf(teco->makeContinueCommand(words, command("1-D10", 2), 2)), QStringList({"1-D10", "1-D11"}));
}

TEST_F(DeliveredDictionariesTest, DeltaDvpAndTecoServoAddressesAreTheirDriversTexts)
{
    label::LabelInterface *dvp = load("DVP Modbus ASCII");
    ASSERT_NE(dvp, nullptr);
    expectAddresses(dvp, {
        {"X17", 0, "X", 15, 0},     {"Y0", 0, "Y", 0, 0},       {"M1535", 0, "M", 1535, 0}, {"M1536", 0, "M", 1536, 0},
        {"S10", 0, "S", 10, 0},     {"T5", 0, "T", 5, 0},       {"TP5", 2, "TP", 5, 0},     {"CP10", 2, "CP", 10, 0},
        {"HCP200", 3, "HCP", 200, 0}, {"D4095", 2, "D", 4095, 0}, {"D4096", 2, "D", 4096, 0}, {"D32768", 2, "", 0, 0},
        {"Z1", 2, "", 0, 0},        {"X8", 0, "", 0, 0},
    });
    label::LabelInterface *servo = load("Teco Modbus Servo");
    ASSERT_NE(servo, nullptr);
    // The broadcast registers are holding registers.
    expectAddresses(servo, {{"HR60000", 2, "HR", 60000, 0}, {"HR60010", 2, "HR", 60010, 0}, {"3-HR1300", 2, "HR", 1300, 0}});
}

// The FX2N device table, for the FX2N plug-in and the WINMO DPD alike.
TEST_F(DeliveredDictionariesTest, Fx2nAddressesAreTheDevicesOfItsTable)
{
    for (const char *model : {"Mitsubishi FX2N Series", "WINMO DPD"}) {
        label::LabelInterface *fx = load(model);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->getBlockCommandMaxSize(), 31) << model;
        EXPECT_EQ(fx->getBitCommandMaxSize(), 496) << model;
        expectAddresses(fx, {
            {"X17", 0, "X", 15, 0},       {"X377", 0, "X", 255, 0},     {"X400", 0, "", 0, 0},
            {"X8", 0, "", 0, 0},          {"Y10", 0, "Y", 8, 0},        {"M3071", 0, "M", 3071, 0},
            {"M3072", 0, "", 0, 0},       {"M8000", 0, "M", 8000, 0},   {"M8256", 0, "", 0, 0},
            {"S999", 0, "S", 999, 0},     {"TS5", 0, "TS", 5, 0},       {"TR255", 0, "TR", 255, 0},
            {"CS7", 0, "CS", 7, 0},       {"CR7", 0, "CR", 7, 0},       {"T5", 2, "T", 5, 0},
            {"C199", 2, "C", 199, 0},     {"C200", 3, "C", 200, 0},     {"C256", 3, "", 0, 0},
            {"D7999", 2, "D", 7999, 0},   {"D8000", 2, "D", 8000, 0},   {"D8256", 2, "", 0, 0},
            {"2-D100", 3, "D", 100, 0},   {"D100", 0, "", 0, 0},        {"R0", 2, "", 0, 0},
        });
    }
}

// The older FX series and the FX3U: the FX2N's devices in their own ranges,
// and the FX3U's R registers.
TEST_F(DeliveredDictionariesTest, OlderFxAndFx3uAddressesAreTheDevicesOfTheirTables)
{
    for (const char *model : {"Mitsubishi FX Series", "WINMO DPC", "WINMO DPB"}) {
        label::LabelInterface *fx = load(model);
        ASSERT_NE(fx, nullptr) << model;
        EXPECT_EQ(fx->getBlockCommandMaxSize(), 31) << model;
        EXPECT_EQ(fx->getBitCommandMaxSize(), 496) << model;
        expectAddresses(fx, {
            {"X377", 0, "X", 255, 0},     {"M1535", 0, "M", 1535, 0},   {"M1536", 0, "", 0, 0},
            {"M8255", 0, "M", 8255, 0},   {"S999", 0, "S", 999, 0},     {"TR255", 0, "TR", 255, 0},
            {"T255", 2, "T", 255, 0},     {"T256", 2, "", 0, 0},        {"C200", 3, "C", 200, 0},
            {"D8255", 2, "D", 8255, 0},   {"D8256", 2, "", 0, 0},       {"R0", 2, "", 0, 0},
        });
    }
    for (const char *model : {"Mitsubishi FX3U Series", "WINMO DPE", "WINMO DPF"}) {
        label::LabelInterface *fx3u = load(model);
        ASSERT_NE(fx3u, nullptr) << model;
        EXPECT_EQ(fx3u->getBlockCommandMaxSize(), 31) << model;
        EXPECT_EQ(fx3u->getBitCommandMaxSize(), 496) << model;
        expectAddresses(fx3u, {
            {"X377", 0, "X", 255, 0},     {"M7679", 0, "M", 7679, 0},   {"M7680", 0, "", 0, 0},
            {"M8511", 0, "M", 8511, 0},   {"M8512", 0, "", 0, 0},       {"S4095", 0, "S", 4095, 0},
            {"TS511", 0, "TS", 511, 0},   {"TR511", 0, "TR", 511, 0},   {"CR255", 0, "CR", 255, 0},
            {"T511", 2, "T", 511, 0},     {"C199", 2, "C", 199, 0},     {"C255", 3, "C", 255, 0},
            {"D8511", 2, "D", 8511, 0},   {"D8512", 2, "", 0, 0},       {"R0", 2, "R", 0, 0},
            {"R32767", 2, "R", 32767, 0}, {"R32768", 2, "", 0, 0},      {"2-R100", 3, "R", 100, 0},
        });
    }
}

TEST_F(DeliveredDictionariesTest, InternalMemoryAddressesAreItsThreeAreas)
{
    label::LabelInterface *memory = load("Internal Memory");
    ASSERT_NE(memory, nullptr);
    expectAddresses(memory, {
        {"@0", 2, "@", 0, 0},
        {"@128000", 2, "@", 128000, 0},
        {"@128001", 2, "", 0, 0},
        {"@5.a", 0, "@", 5, 10},
        {"@1.3", 0, "@", 1, 3},
        {"@5.g", 0, "", 0, 0},
        {"@5.A", 0, "", 0, 0},
        {"$0", 2, "$", 0, 0},
        {"$1048575", 3, "$", 1048575, 0},
        {"$1048576", 2, "", 0, 0},
        {"$2047.f", 0, "$", 2047, 15},
        {"FM:12", 2, "FM:", 12, 0},
        {"fm:12", 2, "FM:", 12, 0},
        {"FM:3.1", 0, "FM:", 3, 1},
        {"F12", 2, "", 0, 0},
        {"FM:", 2, "", 0, 0},
        {"S>NULL", 2, "", 0, 0},
    });

    int registerType = -1;
    EXPECT_EQ(memory->convertBitCommandToRegisterCommand(command("@5.a", 0), registerType).address, "@5");
    EXPECT_EQ(memory->convertBitCommandToRegisterCommand(command("fm:3.1", 0), registerType).address, "FM:3");
    const int bits = memory->addressValidation("@1.f", 0);
    EXPECT_EQ(addressesOf(memory->makeContinueCommand(bits, command("@1.e", 0), 3)),
              QStringList({"@1.e", "@1.f", "@2.0"}));
    const int words = memory->addressValidation("@0", 3);
    EXPECT_EQ(addressesOf(memory->makeContinueCommand(words, command("@0", 3), 2)), QStringList({"@0", "@2"}));
}

// Answers of a dictionary for one address, to compare two dictionaries.
QString describe(label::LabelInterface *dictionary, const QString &address, int wanted)
{
    const int index = dictionary->addressValidation(address, wanted);
    if (index == -1)
        return QStringLiteral("none");
    const QString withoutStation = address.section(QLatin1Char('-'), -1);
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(dictionary->datatype(index))
        .arg(dictionary->getPrefixSymbolByTypeID(index))
        .arg(dictionary->addressRange(index, withoutStation))
        .arg(dictionary->bitOffset(index, withoutStation))
        .arg(dictionary->canConvertToRegisterCommand(index));
}

TEST_F(DeliveredDictionariesTest, TheSampleProjectDictionariesAnswerAsTheDeliveredOnes)
{
    struct Case
    {
        const char *model;
        const char *address;
        int wanted;
    };
    const Case cases[] = {
        {"Modbus TCP", "HR1", 2},    {"Modbus TCP", "HR10", 3},   {"Modbus TCP", "2-HR2", 2},
        {"Modbus TCP", "HR5.12", 0}, {"Modbus TCP", "DO1", 0},    {"Modbus TCP", "DI2", 0},
        {"Modbus TCP", "IR3", 2},    {"Modbus TCP", "HR0", 2},    {"Modbus TCP", "DO1", 2},
        {"Internal Memory", "@0", 2}, {"Internal Memory", "@1.3", 0}, {"Internal Memory", "$0", 2},
        {"Internal Memory", "@128001", 2},
    };
    QStringList delivered;
    for (const Case &c : cases)
        delivered.append(describe(load(c.model), QLatin1String(c.address), c.wanted));

    TempAppDir sample;
    QString error;
    ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_SAMPLE_PROJECT), sample.path(),
                                              {{"MODBUS_PORT", "502"}}, &error))
        << qPrintable(error);
    label::freeLabels();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(describe(load(cases[i].model), QLatin1String(cases[i].address), cases[i].wanted), delivered[i])
            << cases[i].model << ": " << cases[i].address;
    }
}

} // namespace

// The S7 addresses the ISO-on-TCP driver reads, numbered data blocks made
// from their templates as tags name them.
TEST_F(DeliveredDictionariesTest, IsoOnTcpAddressesAreTheAreasTheDriverReads)
{
    label::LabelInterface *s7 = load("ISO on TCP");
    ASSERT_NE(s7, nullptr);
    EXPECT_EQ(s7->getBlockCommandMaxSize(), 1024);
    EXPECT_EQ(s7->getBitCommandMaxSize(), 1024);
    expectAddresses(s7, {
        {"M10.3", 0, "M", 10, 3},     {"I0.0", 0, "I", 0, 0},      {"Q4.7", 0, "Q", 4, 7},
        {"V12.3", 0, "V", 12, 3},     {"DBX12.3", 0, "DBX", 12, 3}, {"M10.8", 0, "", 0, 0},
        {"MB10", 1, "MB", 10, 0},     {"MW10", 2, "MW", 10, 0},    {"MD0", 3, "MD", 0, 0},
        {"IW4", 2, "IW", 4, 0},       {"QD4", 3, "QD", 4, 0},      {"VW100", 2, "VW", 100, 0},
        {"DBW100", 2, "DBW", 100, 0}, {"T100ms3", 2, "T100ms", 3, 0}, {"T10s2", 2, "T10s", 2, 0},
        {"C7", 2, "C", 7, 0},         {"XC5", 2, "", 0, 0},        {"T5", 2, "", 0, 0},
        {"2-MW10", 2, "MW", 10, 0},   {"MW10", 0, "", 0, 0},
    });
    const int word = s7->addressValidation("DB10.DBW4", 2);
    ASSERT_NE(word, -1);
    EXPECT_EQ(s7->getPrefixSymbolByTypeID(word), "DB10.DBW");
    EXPECT_EQ(s7->datatype(word), 2);
    const int bit = s7->addressValidation("DB5.DBX12.3", 0);
    ASSERT_NE(bit, -1);
    EXPECT_EQ(s7->getPrefixSymbolByTypeID(bit), "DB5.DBX");
    EXPECT_EQ(s7->addressValidation("DB0.DBW4", 2), -1);
    EXPECT_FALSE(s7->needOptimize(s7->addressValidation("MW10", 2)));
}

// The S5 addresses the programming-port driver reads: data words of the
// numbered blocks 0 to 255, made from their templates as tags name them.
TEST_F(DeliveredDictionariesTest, S5AddressesAreTheAreasTheDriverReads)
{
    label::LabelInterface *s5 = load("S5 AS511");
    ASSERT_NE(s5, nullptr);
    EXPECT_EQ(s5->getBlockCommandMaxSize(), 1);
    expectAddresses(s5, {
        {"I2.3", 0, "I", 2, 3},        {"Q4.7", 0, "Q", 4, 7},       {"F10.0", 0, "F", 10, 0},
        {"F10.8", 0, "", 0, 0},        {"IB5", 1, "IB", 5, 0},       {"QW6", 2, "QW", 6, 0},
        {"FD2", 3, "FD", 2, 0},        {"T12", 2, "T", 12, 0},       {"T10ms12", 2, "T10ms", 12, 0},
        {"T100ms5", 2, "T100ms", 5, 0}, {"T1s3", 2, "T1s", 3, 0},    {"C3", 2, "C", 3, 0},
        {"XB5", 1, "", 0, 0},          {"MW10", 2, "", 0, 0},        {"IB256", 1, "", 0, 0},
    });
    const struct
    {
        const char *address;
        int type;
        const char *prefix;
    } blocks[] = {
        {"DB10.DBW4", 2, "DB10.DBW"}, {"DB10.DBD0", 3, "DB10.DBD"}, {"DB10.DBX4.15", 0, "DB10.DBX"},
        {"DB255.DBW0", 2, "DB255.DBW"}, {"DB0.DBW1", 2, "DB0.DBW"},
    };
    for (const auto &b : blocks) {
        const int type = s5->addressValidation(QLatin1String(b.address), b.type);
        ASSERT_NE(type, -1) << b.address;
        EXPECT_EQ(s5->getPrefixSymbolByTypeID(type), QLatin1String(b.prefix)) << b.address;
        EXPECT_EQ(s5->datatype(type), b.type) << b.address;
    }
    const std::pair<const char *, int> refused[] = {
        {"DB300.DBW0", 2}, {"DB256.DBW0", 2}, {"DB10.DBX4.16", 0}, {"DB10.DBB4", 1}, {"DB256.DBX0.1", 0}};
    for (const auto &r : refused)
        EXPECT_EQ(s5->addressValidation(QLatin1String(r.first), r.second), -1) << r.first;
}

// The MPI driver reads the same S7 addresses.
TEST_F(DeliveredDictionariesTest, S7MpiAddressesAreTheAreasTheDriverReads)
{
    label::LabelInterface *mpi = load("S7-300 MPI Drv");
    ASSERT_NE(mpi, nullptr);
    EXPECT_EQ(mpi->getBlockCommandMaxSize(), 1024);
    EXPECT_EQ(mpi->getBitCommandMaxSize(), 1024);
    expectAddresses(mpi, {
        {"M10.3", 0, "M", 10, 3},      {"V3.0", 0, "V", 3, 0},        {"DBX2.1", 0, "DBX", 2, 1},
        {"MW4", 2, "MW", 4, 0},        {"IB0", 1, "IB", 0, 0},        {"QD4", 3, "QD", 4, 0},
        {"DBW10", 2, "DBW", 10, 0},    {"T100ms7", 2, "T100ms", 7, 0}, {"C3", 2, "C", 3, 0},
        {"XC7", 2, "", 0, 0},          {"T5", 2, "", 0, 0},
    });
    const int word = mpi->addressValidation("DB5.DBW10", 2);
    ASSERT_NE(word, -1);
    EXPECT_EQ(mpi->getPrefixSymbolByTypeID(word), "DB5.DBW");
    EXPECT_FALSE(mpi->needOptimize(word));
}

// The Omron addresses the FINS Ethernet driver reads: bits of words as
// word x 100 + bit, flags by their own number, EM banks by prefix.
TEST_F(DeliveredDictionariesTest, OmronFinsAddressesAreTheAreasTheDriverReads)
{
    label::LabelInterface *omron = load("Omron FINS TCP");
    ASSERT_NE(omron, nullptr);
    EXPECT_EQ(omron->getBlockCommandMaxSize(), 999);
    EXPECT_EQ(omron->getBitCommandMaxSize(), 1998);
    expectAddresses(omron, {
        {"D100", 2, "D", 100, 0},       {"D32767", 2, "D", 32767, 0}, {"D32768", 2, "", 0, 0},
        {"D10015", 0, "D", 100, 15},    {"D10016", 0, "", 0, 0},      {"D015", 0, "D", 0, 15},
        {"CIO1200", 0, "CIO", 12, 0},   {"CIO10", 2, "CIO", 10, 0},   {"W3", 2, "W", 3, 0},
        {"H1535", 2, "H", 1535, 0},     {"A959", 2, "A", 959, 0},     {"DR15", 2, "DR", 15, 0},
        {"DR16", 2, "", 0, 0},          {"T5", 2, "T", 5, 0},         {"C4095", 2, "C", 4095, 0},
        {"C4096", 2, "", 0, 0},         {"TS5", 0, "TS", 5, 0},       {"CS5", 0, "CS", 5, 0},
        {"TK2", 0, "TK", 2, 0},         {"EM7", 2, "EM", 7, 0},       {"E2_100", 2, "E2_", 100, 0},
        {"E10_5", 2, "E10_", 5, 0},     {"E18_5", 2, "E18_", 5, 0},   {"E19_5", 2, "", 0, 0},
        {"E2_10015", 0, "E2_", 100, 15}, {"IR2", 3, "IR", 2, 0},      {"2-D100", 2, "D", 100, 0},
        {"X100", 2, "", 0, 0},          {"TS5", 2, "", 0, 0},
    });
    const int bits = omron->addressValidation("D10015", 0);
    EXPECT_EQ(addressesOf(omron->makeContinueCommand(bits, command("D10015", 0), 3)),
              QStringList({"D10015", "D10100", "D10101"}));
    const int words = omron->addressValidation("D0", 2);
    EXPECT_EQ(lengthsOf(omron->makeBlockCommand(1, words, 0, 2000)), (QList<int>{999, 999, 2}));
}

// The MELSEC addresses the three MC-protocol drivers take: one dictionary,
// hexadecimal numbers where the devices count in hexadecimal.
TEST_F(DeliveredDictionariesTest, MelsecQAddressesAreTheDevicesTheMcDriversSend)
{
    for (const char *model : {"Mitsubishi QJ71E71 Series", "Mitsubishi QJ71E71 Series(ASCII)",
                              "Mitsubishi QJ71C24 Series"}) {
        SCOPED_TRACE(model);
        label::LabelInterface *melsec = load(model);
        ASSERT_NE(melsec, nullptr);
        EXPECT_EQ(melsec->getBlockCommandMaxSize(), 63);
        EXPECT_EQ(melsec->getBitCommandMaxSize(), 252);
        EXPECT_EQ(melsec->countRegisterTypes(), 28);
        expectAddresses(melsec, {
            {"D100", 2, "D", 100, 0},        {"ZR1F0", 2, "ZR", 0x1F0, 0}, {"W1A", 2, "W", 0x1A, 0},
            {"SW7", 2, "SW", 7, 0},          {"SD12", 2, "SD", 12, 0},     {"TN5", 2, "TN", 5, 0},
            {"CN9", 2, "CN", 9, 0},          {"SN3", 2, "SN", 3, 0},       {"R32767", 2, "R", 32767, 0},
            {"Z4", 2, "Z", 4, 0},            {"3-D10", 2, "D", 10, 0},     {"D1000000", 2, "", 0, 0},
            {"X1F", 0, "X", 0x1F, 0},        {"Y7F", 0, "Y", 0x7F, 0},     {"DX10", 0, "DX", 0x10, 0},
            {"DY2", 0, "DY", 2, 0},          {"B1FF", 0, "B", 0x1FF, 0},   {"SB7FF", 0, "SB", 0x7FF, 0},
            {"M8191", 0, "M", 8191, 0},      {"L7", 0, "L", 7, 0},         {"SM400", 0, "SM", 400, 0},
            {"TS5", 0, "TS", 5, 0},          {"CC2", 0, "CC", 2, 0},       {"DA1", 2, "", 0, 0},
            {"T5", 2, "", 0, 0},             {"D100", 0, "", 0, 0},
        });
    }
}

// The Q-series serial driver's device rows: one element a request, numbers
// in the digits each row takes and within the request's 16 bits.
TEST_F(DeliveredDictionariesTest, MelsecQSerialAddressesAreTheDriversDeviceRows)
{
    label::LabelInterface *qSerial = load("Mitsubishi Q Series");
    ASSERT_NE(qSerial, nullptr);
    EXPECT_EQ(qSerial->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(qSerial->getBitCommandMaxSize(), 1);
    EXPECT_EQ(qSerial->countRegisterTypes(), 28);
    expectAddresses(qSerial, {
        {"D100", 2, "D", 100, 0},        {"D65535", 2, "D", 65535, 0},   {"D65536", 2, "", 0, 0},
        {"ZRFFFF", 2, "ZR", 0xFFFF, 0},  {"ZR10000", 2, "", 0, 0},       {"R100", 2, "R", 100, 0},
        {"W1A", 2, "W", 0x1A, 0},        {"SW7FF", 2, "SW", 0x7FF, 0},   {"SD12", 2, "SD", 12, 0},
        {"TN5", 2, "TN", 5, 0},          {"CN9", 2, "CN", 9, 0},         {"SN3", 2, "SN", 3, 0},
        {"Z15", 2, "Z", 15, 0},          {"2-D10", 2, "D", 10, 0},       {"X1F", 0, "X", 0x1F, 0},
        {"Y7F", 0, "Y", 0x7F, 0},        {"DX10", 0, "DX", 0x10, 0},     {"DY2", 0, "DY", 2, 0},
        {"B1FF", 0, "B", 0x1FF, 0},      {"SB7FF", 0, "SB", 0x7FF, 0},   {"M8191", 0, "M", 8191, 0},
        {"L7", 0, "L", 7, 0},            {"F3", 0, "F", 3, 0},           {"V2", 0, "V", 2, 0},
        {"S8", 0, "S", 8, 0},            {"SM400", 0, "SM", 400, 0},     {"TS5", 0, "TS", 5, 0},
        {"TC5", 0, "TC", 5, 0},          {"SS2", 0, "SS", 2, 0},         {"SC2", 0, "SC", 2, 0},
        {"CS2", 0, "CS", 2, 0},          {"CC2", 0, "CC", 2, 0},         {"X:", 0, "", 0, 0},
        {"T5", 2, "", 0, 0},             {"D100", 0, "", 0, 0},
    });
}

// The KV devices the Ethernet drivers serve, in the areas of each model.
TEST_F(DeliveredDictionariesTest, KeyenceAddressesAreTheDevicesOfEachModel)
{
    label::LabelInterface *kv5000 = load("KEYENCE KV-5000");
    ASSERT_NE(kv5000, nullptr);
    EXPECT_EQ(kv5000->getBlockCommandMaxSize(), 800);
    EXPECT_EQ(kv5000->getBitCommandMaxSize(), 1000);
    EXPECT_EQ(kv5000->countRegisterTypes(), 32);
    expectAddresses(kv5000, {
        {"R00115", 0, "R", 115, 0},  {"R5", 0, "R", 5, 0},       {"R116", 0, "", 0, 0},      {"R99915", 0, "R", 99915, 0},
        {"R100000", 0, "", 0, 0},    {"MR1000", 0, "MR", 1000, 0}, {"CR3915", 0, "CR", 3915, 0}, {"B1F", 0, "B", 31, 0},
        {"B4000", 0, "", 0, 0},      {"VB3FFF", 0, "VB", 0x3FFF, 0}, {"T5", 0, "T", 5, 0},     {"C3999", 0, "C", 3999, 0},
        {"CTC3", 0, "CTC", 3, 0},    {"DM100", 2, "DM", 100, 0},  {"DM65535", 2, "", 0, 0},  {"DM100", 0, "", 0, 0},
        {"ZF131071", 2, "ZF", 131071, 0}, {"W3FF", 2, "W", 0x3FF, 0}, {"Z0", 2, "", 0, 0}, {"Z12", 2, "Z", 12, 0},
        {"R2", 2, "R", 2, 0},        {"B12", 2, "B", 0x12, 0},    {"TC3", 3, "TC", 3, 0},    {"TS3", 3, "TS", 3, 0},
        {"CS5", 3, "CS", 5, 0},      {"AT7", 3, "AT", 7, 0},      {"CTC1", 3, "CTC", 1, 0},  {"PCTC2", 3, "PCTC", 2, 0},
        {"CTH1", 3, "CTH", 1, 0},    {"T5", 2, "", 0, 0},         {"2-DM10", 3, "DM", 10, 0},
    });
    EXPECT_FALSE(kv5000->needOptimize(kv5000->addressValidation("DM100", 2)));
    EXPECT_FALSE(kv5000->needOptimize(kv5000->addressValidation("R100", 0)));

    label::LabelInterface *kv8000 = load("KEYENCE KV-8000/7500/7300");
    ASSERT_NE(kv8000, nullptr);
    EXPECT_EQ(kv8000->countRegisterTypes(), 28);
    expectAddresses(kv8000, {
        {"R199915", 0, "R", 199915, 0}, {"B7FFF", 0, "B", 0x7FFF, 0}, {"VBF9FF", 0, "VB", 0xF9FF, 0},
        {"ZF524287", 2, "ZF", 524287, 0}, {"VM589823", 2, "VM", 589823, 0}, {"DM100", 2, "DM", 100, 0},
        {"CTC1", 3, "", 0, 0},          {"CTC1", 0, "", 0, 0},          {"PCTC1", 3, "", 0, 0},
        {"CTH0", 3, "", 0, 0},          {"TC3", 3, "TC", 3, 0},          {"T5", 0, "T", 5, 0},
    });
}

// The KV devices the serial drivers serve: the KV-L20V's are the KV-5000's
// in smaller blocks; the KV-1000 has no word access of relay channels and
// no B, VB, W or ZF.
TEST_F(DeliveredDictionariesTest, KeyenceSerialAddressesFitTheUnitsBuffers)
{
    label::LabelInterface *l20v = load("KEYENCE KV-L20V Host Link");
    ASSERT_NE(l20v, nullptr);
    EXPECT_EQ(l20v->getBlockCommandMaxSize(), 300);
    EXPECT_EQ(l20v->getBitCommandMaxSize(), 760);
    EXPECT_EQ(l20v->countRegisterTypes(), 32);
    expectAddresses(l20v, {
        {"R00115", 0, "R", 115, 0}, {"B1F", 0, "B", 31, 0}, {"T5", 0, "T", 5, 0}, {"DM100", 2, "DM", 100, 0},
        {"R2", 2, "R", 2, 0},       {"TC3", 3, "TC", 3, 0}, {"PCTC2", 3, "PCTC", 2, 0}, {"DM65535", 2, "", 0, 0},
    });

    label::LabelInterface *kv1000 = load("KEYENCE KV-1000");
    ASSERT_NE(kv1000, nullptr);
    EXPECT_EQ(kv1000->getBlockCommandMaxSize(), 250);
    EXPECT_EQ(kv1000->getBitCommandMaxSize(), 760);
    EXPECT_EQ(kv1000->countRegisterTypes(), 21);
    expectAddresses(kv1000, {
        {"R00115", 0, "R", 115, 0}, {"LR105", 0, "LR", 105, 0}, {"T5", 0, "T", 5, 0},     {"CTC1", 0, "CTC", 1, 0},
        {"DM100", 2, "DM", 100, 0}, {"Z12", 2, "Z", 12, 0},     {"TS5", 3, "TS", 5, 0},   {"PCTC2", 3, "PCTC", 2, 0},
        {"AT7", 3, "AT", 7, 0},     {"R2", 2, "", 0, 0},        {"B1F", 0, "", 0, 0},     {"W1A", 2, "", 0, 0},
        {"ZF3", 2, "", 0, 0},       {"CTH0", 3, "", 0, 0},
    });
}

// The data-table addresses of the MicroLogix and PLC-5 DF1 drivers: one
// dictionary; one request carries 39 timer elements.
TEST_F(DeliveredDictionariesTest, Df1AddressesAreTheDataTableFilesTheDriversRead)
{
    for (const char *model : {"MicroLogix DF1 RS232", "PLC5 DF1 CRC"}) {
        label::LabelInterface *df1 = load(model);
        ASSERT_NE(df1, nullptr);
        EXPECT_EQ(df1->getBlockCommandMaxSize(), 39) << model;
        EXPECT_EQ(df1->getBitCommandMaxSize(), 39) << model;
        expectAddresses(df1, {
            {"N7:10", 2, "N7:", 10, 0},     {"N7:999", 2, "N7:", 999, 0}, {"N7:1000", 2, "", 0, 0},
            {"B3:1/14", 0, "B3:", 1, 14},   {"B3:1/16", 0, "", 0, 0},     {"O0:1", 2, "O0:", 1, 0},
            {"I1:2/3", 0, "I1:", 2, 3},     {"S2:3", 2, "S2:", 3, 0},     {"F8:0", 3, "F8:", 0, 0},
            {"T4:2", 2, "T4:", 2, 0},       {"T4:0.PRE", 2, "T4:", 0, 0}, {"C5:1.ACC", 2, "C5:", 1, 0},
            {"R6:2.LEN", 2, "R6:", 2, 0},   {"T4:0/13", 0, "T4:", 0, 13}, {"X7:0", 2, "", 0, 0},
        });
        for (const char *mnemonic : {"T4:0/DN", "C5:1/CU", "R6:0/ER", "T4:3/EN"})
            EXPECT_NE(df1->addressValidation(QLatin1String(mnemonic), 0), -1) << model << " " << mnemonic;
        EXPECT_EQ(df1->addressValidation(QStringLiteral("T4:0/XY"), 0), -1) << model;
    }
}

// The Omron Host Link addresses: C mode (the WINMO DPA takes the same) with
// bits of words as word x 100 + bit and completion flags by their number;
// FINS in Host Link frames with the EM banks in decimal and the BCD forms.
TEST_F(DeliveredDictionariesTest, OmronHostLinkAddressesAreTheAreasTheDriversRead)
{
    for (const char *model : {"Omron C", "WINMO DPA"}) {
        SCOPED_TRACE(model);
        label::LabelInterface *cMode = load(model);
        ASSERT_NE(cMode, nullptr);
        EXPECT_EQ(cMode->getBlockCommandMaxSize(), 128);
        expectAddresses(cMode, {
            {"DM100", 2, "DM", 100, 0},   {"DM9999", 2, "DM", 9999, 0}, {"DM10000", 2, "", 0, 0},
            {"IR00105", 0, "IR", 1, 5},   {"HR1015", 0, "HR", 10, 15},  {"HR1016", 0, "", 0, 0},
            {"AR27", 2, "AR", 27, 0},     {"LR63", 2, "LR", 63, 0},     {"TC5", 2, "TC", 5, 0},
            {"TC5", 0, "TC", 5, 0},       {"DM10015", 0, "", 0, 0},     {"X1", 2, "", 0, 0},
        });
    }
    label::LabelInterface *fins = load("Omron CS/CJ");
    ASSERT_NE(fins, nullptr);
    EXPECT_EQ(fins->getBlockCommandMaxSize(), 272);
    EXPECT_EQ(fins->getBitCommandMaxSize(), 544);
    expectAddresses(fins, {
        {"D100", 2, "D", 100, 0},        {"D10015", 0, "D", 100, 15},   {"CIO0105", 0, "CIO", 1, 5},
        {"E2_100", 2, "E2_", 100, 0},    {"E12_5", 2, "E12_", 5, 0},    {"E13_5", 2, "", 0, 0},
        {"BCD_D100", 2, "BCD_D", 100, 0}, {"BCD_D100", 3, "BCD_D", 100, 0}, {"BCD_C5", 2, "BCD_C", 5, 0},
        {"TS5", 0, "TS", 5, 0},          {"TK2", 0, "TK", 2, 0},        {"IR2", 3, "IR", 2, 0},
        {"DR15", 2, "DR", 15, 0},        {"C4095", 2, "C", 4095, 0},
    });
    const int words = fins->addressValidation("D0", 2);
    EXPECT_EQ(lengthsOf(fins->makeBlockCommand(1, words, 0, 600)), (QList<int>{272, 272, 56}));
}

// The computer-link models: the A series in 5-character head devices, the
// AnA/AnU in 7 (formats 1 and 4), and the two FX boards.
TEST_F(DeliveredDictionariesTest, ComputerLinkAddressesAreTheHeadDevicesOfEachModel)
{
    label::LabelInterface *aj71 = load("Mitsubishi AJ71");
    ASSERT_NE(aj71, nullptr);
    EXPECT_EQ(aj71->getBlockCommandMaxSize(), 39);
    EXPECT_EQ(aj71->getBitCommandMaxSize(), 157);
    expectAddresses(aj71, {
        {"D100", 2, "D", 100, 0},      {"D9999", 2, "D", 9999, 0},   {"D10000", 2, "", 0, 0},
        {"W1F", 2, "W", 0x1F, 0},      {"TV10", 2, "TV", 10, 0},     {"CV3", 2, "CV", 3, 0},
        {"X1F", 0, "X", 0x1F, 0},      {"B10", 0, "B", 0x10, 0},     {"M9000", 0, "M", 9000, 0},
        {"T5", 0, "T", 5, 0},          {"C5", 0, "C", 5, 0},         {"D100.A", 0, "D", 100, 10},
        {"R3.F", 0, "R", 3, 15},       {"TV10.2", 0, "TV", 10, 2},   {"L10", 0, "", 0, 0},
        {"TN10", 2, "", 0, 0},
    });
    for (const char *model : {"Mitsubishi AJ71 for AnA/AnU", "Mitsubishi AJ71 Format4"}) {
        SCOPED_TRACE(model);
        label::LabelInterface *ana = load(model);
        ASSERT_NE(ana, nullptr);
        EXPECT_EQ(ana->getBlockCommandMaxSize(), 39);
        EXPECT_EQ(ana->getBitCommandMaxSize(), 157);
        expectAddresses(ana, {
            {"D100", 2, "D", 100, 0},      {"D999999", 2, "D", 999999, 0}, {"TN10", 2, "TN", 10, 0},
            {"CN3", 2, "CN", 3, 0},        {"W1F", 2, "W", 0x1F, 0},       {"L10", 0, "L", 10, 0},
            {"S3", 0, "S", 3, 0},          {"TS5", 0, "TS", 5, 0},         {"CC5", 0, "CC", 5, 0},
            {"TN10.2", 0, "TN", 10, 2},    {"D100.A", 0, "D", 100, 10},    {"TV10", 2, "", 0, 0},
        });
    }
    label::LabelInterface *fx = load("Mitsubishi FX/FX2N Series 232/485BD");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getBlockCommandMaxSize(), 64);
    EXPECT_EQ(fx->getBitCommandMaxSize(), 255);
    expectAddresses(fx, {
        {"X17", 0, "X", 15, 0},        {"X8", 0, "", 0, 0},          {"TS5", 0, "TS", 5, 0},
        {"T5", 2, "T", 5, 0},          {"C199", 2, "C", 199, 0},     {"C200", 3, "C", 200, 0},
        {"D8255", 2, "D", 8255, 0},    {"R0", 2, "", 0, 0},
    });
    label::LabelInterface *fx3u = load("Mitsubishi FX3U Series 232/485BD");
    ASSERT_NE(fx3u, nullptr);
    expectAddresses(fx3u, {
        {"M7679", 0, "M", 7679, 0},    {"T511", 2, "T", 511, 0},     {"C235", 3, "C", 235, 0},
        {"R32767", 2, "R", 32767, 0},  {"D8511", 2, "D", 8511, 0},
    });
}

// The FB devices of the Fenmar driver: discretes, 16-bit registers and
// their bits, 32-bit registers, each in what its address field holds.
TEST_F(DeliveredDictionariesTest, FenmarAddressesAreTheDevicesTheFbDriverSends)
{
    label::LabelInterface *fb = load("Fenmar FB");
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->getBlockCommandMaxSize(), 128);
    EXPECT_EQ(fb->getBitCommandMaxSize(), 255);
    EXPECT_EQ(fb->countRegisterTypes(), 29);
    expectAddresses(fb, {
        {"X0", 0, "X", 0, 0},          {"Y9999", 0, "Y", 9999, 0},   {"M10", 0, "M", 10, 0},
        {"M10000", 0, "", 0, 0},       {"S5", 0, "S", 5, 0},         {"T3", 0, "T", 3, 0},
        {"C255", 0, "C", 255, 0},      {"R100.A", 0, "R", 100, 10},  {"R100.a", 0, "R", 100, 10},
        {"D5.0", 0, "D", 5, 0},        {"F20.F", 0, "F", 20, 15},    {"RT3.1", 0, "RT", 3, 1},
        {"RC12.f", 0, "RC", 12, 15},   {"R100.G", 0, "", 0, 0},      {"R100.10", 0, "", 0, 0},
        {"R100", 2, "R", 100, 0},      {"R99999", 2, "R", 99999, 0}, {"R100000", 2, "", 0, 0},
        {"D5", 2, "D", 5, 0},          {"F20", 3, "F", 20, 0},       {"RT3", 2, "RT", 3, 0},
        {"RC12", 2, "RC", 12, 0},      {"WM16", 2, "WM", 16, 0},     {"WX0", 2, "WX", 0, 0},
        {"DR10", 3, "DR", 10, 0},      {"DD7", 3, "DD", 7, 0},       {"DF4", 3, "DF", 4, 0},
        {"DRT3", 3, "DRT", 3, 0},      {"DRC1", 3, "DRC", 1, 0},     {"DWM32", 3, "DWM", 32, 0},
        {"2-R100", 2, "R", 100, 0},    {"R100", 0, "", 0, 0},        {"DR10.3", 0, "", 0, 0},
        {"Z5", 2, "", 0, 0},
    });
    int registerType = -1;
    EXPECT_EQ(fb->convertBitCommandToRegisterCommand(command("R100.A", 0), registerType).address, "R100");
    const int bits = fb->addressValidation("M0", 0);
    EXPECT_EQ(addressesOf(fb->makeContinueCommand(bits, command("M9", 0), 3)), QStringList({"M9", "M10", "M11"}));
    const int words = fb->addressValidation("R0", 2);
    EXPECT_EQ(lengthsOf(fb->makeBlockCommand(1, words, 0, 150)), (QList<int>{64, 64, 22}));
}

// The FBs/FBe drivers, serial and TCP: the FB series' devices, with blocks
// of 32-bit registers that fit one read reply.
TEST_F(DeliveredDictionariesTest, FenmarFbsAddressesAreTheFbDevicesInRepliesThatFit)
{
    for (const char *model : {"FBs/FBe", "FBs/FBe TCP"}) {
        label::LabelInterface *fbs = load(model);
        ASSERT_NE(fbs, nullptr) << model;
        EXPECT_EQ(fbs->getBlockCommandMaxSize(), 64) << model;
        EXPECT_EQ(fbs->getBitCommandMaxSize(), 255) << model;
        EXPECT_EQ(fbs->countRegisterTypes(), 29) << model;
        expectAddresses(fbs, {
            {"M0012", 0, "M", 12, 0},    {"X0", 0, "X", 0, 0},        {"R00010.A", 0, "R", 10, 10},
            {"D00100.F", 0, "D", 100, 15}, {"R00010", 2, "R", 10, 0}, {"DR00010", 3, "DR", 10, 0},
            {"WX8", 2, "WX", 8, 0},      {"DWX8", 3, "DWX", 8, 0},    {"R100000", 2, "", 0, 0},
        });
        const int words = fbs->addressValidation("R0", 2);
        EXPECT_EQ(lengthsOf(fbs->makeBlockCommand(1, words, 0, 150)), (QList<int>{64, 64, 22})) << model;
        const int dwords = fbs->addressValidation("DR0", 3);
        EXPECT_EQ(lengthsOf(fbs->makeBlockCommand(1, dwords, 0, 70)), (QList<int>{32, 32, 6})) << model;
    }
}

// The Vigor drivers: the VS devices (octal X and Y, register bits, the
// 32-bit counters) on all three links, and the VB/VH/M devices, in blocks
// that fit one frame.
TEST_F(DeliveredDictionariesTest, VigorAddressesAreTheDevicesOfTheVsAndAsciiDrivers)
{
    for (const char *model : {"VS Series", "VS UDP", "VS TCP"}) {
        label::LabelInterface *vs = load(model);
        ASSERT_NE(vs, nullptr) << model;
        EXPECT_EQ(vs->getBlockCommandMaxSize(), 64) << model;
        EXPECT_EQ(vs->getBitCommandMaxSize(), 1024) << model;
        EXPECT_EQ(vs->countRegisterTypes(), 17) << model;
        expectAddresses(vs, {
            {"X17", 0, "X", 15, 0},      {"X18", 0, "", 0, 0},        {"Y7777", 0, "Y", 4095, 0},
            {"M0", 0, "M", 0, 0},        {"SM12", 0, "SM", 12, 0},    {"S3", 0, "S", 3, 0},
            {"TS5", 0, "TS", 5, 0},      {"CC9", 0, "CC", 9, 0},      {"D100.A", 0, "D", 100, 10},
            {"R7.f", 0, "R", 7, 15},     {"D100.G", 0, "", 0, 0},     {"D2345", 2, "D", 2345, 0},
            {"SD4", 2, "SD", 4, 0},      {"T3", 2, "T", 3, 0},        {"C1", 2, "C", 1, 0},
            {"R99999", 2, "R", 99999, 0}, {"HC2", 3, "HC", 2, 0},     {"Q1", 2, "", 0, 0},
        });
        const int words = vs->addressValidation("D0", 2);
        EXPECT_EQ(lengthsOf(vs->makeBlockCommand(1, words, 0, 150)), (QList<int>{64, 64, 22})) << model;
        const int counters = vs->addressValidation("HC0", 3);
        EXPECT_EQ(lengthsOf(vs->makeBlockCommand(1, counters, 0, 40)), (QList<int>{32, 8})) << model;
    }
    label::LabelInterface *ascii = load("VB/VH/M Series");
    ASSERT_NE(ascii, nullptr);
    EXPECT_EQ(ascii->getBlockCommandMaxSize(), 64);
    EXPECT_EQ(ascii->countRegisterTypes(), 12);
    expectAddresses(ascii, {
        {"X17", 0, "X", 15, 0},  {"Y10", 0, "Y", 8, 0},   {"M9000", 0, "M", 9000, 0}, {"TC3", 0, "TC", 3, 0},
        {"D9000", 2, "D", 9000, 0}, {"T5", 2, "T", 5, 0}, {"HC0", 3, "HC", 0, 0},     {"SM1", 0, "", 0, 0},
        {"R5", 2, "", 0, 0},
    });
    const int words = ascii->addressValidation("D0", 2);
    EXPECT_EQ(lengthsOf(ascii->makeBlockCommand(1, words, 0, 100)), (QList<int>{64, 36}));
}

// The DirectNET driver: octal V words and octal bits of the bit memories,
// within the DirectLOGIC memory map.
TEST_F(DeliveredDictionariesTest, KoyoAddressesAreTheDirectLogicMemories)
{
    label::LabelInterface *koyo = load("Koyo DirectNet Series");
    ASSERT_NE(koyo, nullptr);
    EXPECT_EQ(koyo->getBlockCommandMaxSize(), 127);
    EXPECT_EQ(koyo->countRegisterTypes(), 9);
    expectAddresses(koyo, {
        {"V2000", 2, "V", 1024, 0},   {"V177776", 2, "V", 65534, 0}, {"V177777", 2, "", 0, 0},
        {"V2008", 2, "", 0, 0},       {"V10", 3, "V", 8, 0},         {"X0", 0, "X", 0, 0},
        {"X1777", 0, "X", 1023, 0},   {"X2000", 0, "", 0, 0},        {"X8", 0, "", 0, 0},
        {"Y20", 0, "Y", 16, 0},       {"GX3777", 0, "GX", 2047, 0},  {"SP777", 0, "SP", 511, 0},
        {"C17", 0, "C", 15, 0},       {"S7", 0, "S", 7, 0},          {"T377", 0, "T", 255, 0},
        {"CT0", 0, "CT", 0, 0},       {"CT400", 0, "", 0, 0},        {"Q0", 0, "", 0, 0},
    });
    const int words = koyo->addressValidation("V0", 2);
    EXPECT_EQ(lengthsOf(koyo->makeBlockCommand(1, words, 0, 300)), (QList<int>{127, 127, 46}));
}

// The items of the MR-J4-A servo driver, each read on its own: alarm,
// signal, status and parameter registers, and the command buttons as bits.
TEST_F(DeliveredDictionariesTest, MrJ4AddressesAreTheItemsTheServoDriverServes)
{
    label::LabelInterface *servo = load("Servo Amplifier MR-J4-A");
    ASSERT_NE(servo, nullptr);
    EXPECT_EQ(servo->countRegisterTypes(), 12);
    expectAddresses(servo, {
        {"OM1", 0, "OM", 1, 0},        {"OM4", 0, "OM", 4, 0},        {"OM5", 0, "", 0, 0},
        {"TMB5", 0, "TMB", 5, 0},      {"TMB0", 0, "", 0, 0},         {"TMB7", 0, "", 0, 0},
        {"ALM0", 2, "ALM", 0, 0},      {"ALM11", 9, "ALM", 11, 0},    {"ALM235", 3, "ALM", 235, 0},
        {"ALM236", 2, "", 0, 0},       {"DI2", 3, "DI", 2, 0},        {"DI3", 3, "", 0, 0},
        {"DO1", 3, "DO", 1, 0},        {"DO2", 3, "", 0, 0},          {"ST5", 9, "ST", 5, 0},
        {"ST255", 3, "ST", 255, 0},    {"ST256", 3, "", 0, 0},        {"PA01", 2, "PA", 1, 0},
        {"PB1025", 2, "PB", 1025, 0},  {"PF31", 2, "PF", 31, 0},      {"PL01", 2, "", 0, 0},
        {"1-ALM0", 2, "ALM", 0, 0},    {"ALM0", 0, "", 0, 0},         {"OM1", 2, "", 0, 0},
    });
    // No item joins another in a block.
    EXPECT_FALSE(servo->needOptimize(servo->addressValidation("ALM0", 2)));
    EXPECT_FALSE(servo->needOptimize(servo->addressValidation("PA01", 2)));
    EXPECT_FALSE(servo->needOptimize(servo->addressValidation("OM1", 0)));
}

// The items of the FR-A700 driver: parameters where the inverter has them
// in three digits, the alarm definitions and the named monitors and
// commands, each a 16-bit value accessed alone.
TEST_F(DeliveredDictionariesTest, FrA700AddressesAreTheInvertersItems)
{
    label::LabelInterface *inverter = load("Mitsubishi FR-A700");
    ASSERT_NE(inverter, nullptr);
    EXPECT_EQ(inverter->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(inverter->countRegisterTypes(), 18);
    expectAddresses(inverter, {
        {"Pr.0", 2, "Pr.", 0, 0},            {"Pr.1", 2, "Pr.", 1, 0},
        {"Pr.991", 2, "Pr.", 991, 0},        {"Pr.992", 2, "", 0, 0},
        {"Pr.1000", 2, "", 0, 0},            {"Pr1", 2, "", 0, 0},
        {"2-Pr.7", 2, "Pr.", 7, 0},          {"2ND_PARAM0", 2, "2ND_PARAM", 0, 0},
        {"ALARM_DEF1", 2, "ALARM_DEF", 1, 0}, {"ALARM_DEF8", 2, "ALARM_DEF", 8, 0},
        {"ALARM_DEF9", 2, "", 0, 0},         {"OUT_FREQ0", 2, "OUT_FREQ", 0, 0},
        {"SPECIAL_MON_SEL0", 2, "SPECIAL_MON_SEL", 0, 0}, {"SPECIAL_MON0", 2, "SPECIAL_MON", 0, 0},
        {"RUN_CMD0", 2, "RUN_CMD", 0, 0},    {"INVERTER_RST0", 2, "INVERTER_RST", 0, 0},
        {"ALARM_DEF_CLR0", 2, "ALARM_DEF_CLR", 0, 0}, {"OUT_FREQ1", 2, "", 0, 0},
        {"OUT_FREQ0", 0, "", 0, 0},          {"FOO", 2, "", 0, 0},
    });
    // The one item without a number.
    const int clear = inverter->addressValidation("ALL_PARAM_CLR", 2);
    ASSERT_NE(clear, -1);
    EXPECT_EQ(inverter->getPrefixSymbolByTypeID(clear), QStringLiteral("ALL_PARAM_CLR"));
    const int parameters = inverter->addressValidation("Pr.1", 2);
    EXPECT_EQ(lengthsOf(inverter->makeBlockCommand(1, parameters, 1, 3)), (QList<int>{1, 1, 1}));
}

// The areas of the CTC driver, each tag one request: registers and their
// bits, variables, flags, outputs and inputs, analog and servo registers
// and data-table entries.
TEST_F(DeliveredDictionariesTest, CtcAddressesAreTheAreasTheBinaryDriverServes)
{
    label::LabelInterface *ctc = load("CTC Binary");
    ASSERT_NE(ctc, nullptr);
    EXPECT_EQ(ctc->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(ctc->getBitCommandMaxSize(), 1);
    EXPECT_EQ(ctc->countRegisterTypes(), 15);
    expectAddresses(ctc, {
        {"NR100", 3, "NR", 100, 0},               {"NR100.3", 0, "NR", 100, 3},
        {"NR100.31", 0, "NR", 100, 31},           {"NR100.32", 0, "", 0, 0},
        {"NR65536", 3, "", 0, 0},                 {"NVAR7", 3, "NVAR", 7, 0},
        {"FVAR2", 3, "FVAR", 2, 0},               {"SVAR5000", 1, "SVAR", 5000, 0},
        {"Flag1", 0, "Flag", 1, 0},               {"Flag0", 0, "", 0, 0},
        {"Flag257", 0, "", 0, 0},                 {"Output20", 0, "Output", 20, 0},
        {"Output16", 2, "Output", 16, 0},         {"Input35", 0, "Input", 35, 0},
        {"Analog_In3", 2, "Analog_In", 3, 0},     {"Analog_Out4", 2, "Analog_Out", 4, 0},
        {"Servo_Posn2", 3, "Servo_Posn", 2, 0},   {"Servo_Err1", 3, "Servo_Err", 1, 0},
        {"Data_Table2010", 2, "Data_Table", 2010, 0},
    });
}

// The devices of the FA-M3 driver: slot terminals X and Y, relays, and the
// word areas in the widths of the word commands.
TEST_F(DeliveredDictionariesTest, Fam3AddressesAreTheDevicesThePcLinkDriverSends)
{
    label::LabelInterface *fam3 = load("FA-M3 Series TCP");
    ASSERT_NE(fam3, nullptr);
    EXPECT_EQ(fam3->getBlockCommandMaxSize(), 64);
    EXPECT_EQ(fam3->getBitCommandMaxSize(), 256);
    EXPECT_EQ(fam3->countRegisterTypes(), 21);
    expectAddresses(fam3, {
        {"X00201", 0, "X", 201, 0},   {"X00264", 0, "X", 264, 0},   {"X00265", 0, "", 0, 0},
        {"X00200", 0, "", 0, 0},      {"Y00301", 0, "Y", 301, 0},   {"I00010", 0, "I", 10, 0},
        {"M00100", 0, "M", 100, 0},   {"X00217", 2, "X", 217, 0},   {"Y00218", 2, "", 0, 0},
        {"D00001", 2, "D", 1, 0},     {"D00001", 3, "D", 1, 0},     {"D000001", 2, "", 0, 0},
        {"B000010", 2, "B", 10, 0},   {"B00010", 2, "", 0, 0},      {"TP0010", 2, "TP", 10, 0},
        {"W00100", 2, "W", 100, 0},   {"F000003", 2, "F", 3, 0},    {"V00009", 2, "V", 9, 0},
        {"T00005", 0, "T", 5, 0},     {"C00005", 0, "C", 5, 0},
    });
}

// The vehicle-diagnostics block by byte offset, up to its last 32-bit value.
TEST_F(DeliveredDictionariesTest, VehicleDiagAddressesAreTheOffsetsOfTheCurrentDataBlock)
{
    label::LabelInterface *vehicle = load("VehicleDiag");
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(vehicle->countRegisterTypes(), 1);
    expectAddresses(vehicle, {
        {"CurrentData0", 3, "CurrentData", 0, 0},       {"CurrentData20", 3, "CurrentData", 20, 0},
        {"CurrentData2044", 3, "CurrentData", 2044, 0}, {"CurrentData2045", 3, "", 0, 0},
        {"CurrentData20000", 3, "", 0, 0},              {"currentdata20", 3, "", 0, 0},
        {"Speed", 3, "", 0, 0},
    });
}

// The LED controller's six blocks by byte offset, each within its size;
// AllLEDInfo is not LEDInfo, and the energy floats are 32-bit.
TEST_F(DeliveredDictionariesTest, LedPanelAddressesAreTheOffsetsOfItsSixBlocks)
{
    label::LabelInterface *led = load("LedPanel");
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(led->countRegisterTypes(), 6);
    expectAddresses(led, {
        {"Setting0", 2, "Setting", 0, 0},               {"Setting49", 2, "Setting", 49, 0},
        {"Setting50", 2, "", 0, 0},                     {"Setting9", 0, "", 0, 0},
        {"AddressInfo7", 2, "AddressInfo", 7, 0},       {"AddressInfo8", 2, "", 0, 0},
        {"LEDInfo13", 2, "LEDInfo", 13, 0},             {"LEDInfo14", 2, "", 0, 0},
        {"AllLEDInfo0", 2, "AllLEDInfo", 0, 0},         {"AllLEDInfo2549", 2, "AllLEDInfo", 2549, 0},
        {"AllLEDInfo2550", 2, "", 0, 0},                {"ControllerInfo7", 2, "ControllerInfo", 7, 0},
        {"ControllerInfo8", 2, "", 0, 0},               {"EnergyInfo0", 7, "EnergyInfo", 0, 0},
        {"EnergyInfo16", 7, "EnergyInfo", 16, 0},       {"EnergyInfo17", 7, "", 0, 0},
        {"setting0", 2, "", 0, 0},                      {"Speed", 2, "", 0, 0},
    });
    EXPECT_FALSE(led->needOptimize(led->addressValidation("Setting9", 2)));
    EXPECT_FALSE(led->needOptimize(led->addressValidation("EnergyInfo0", 7)));
}

// The gaming machine's values by name (no number: no range), the member
// buffers by byte offset within their sizes. Each value is read alone.
TEST_F(DeliveredDictionariesTest, GamingAddressesAreTheDriversSymbols)
{
    label::LabelInterface *egm = load("EGM");
    ASSERT_NE(egm, nullptr);
    EXPECT_EQ(egm->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(egm->countRegisterTypes(), 19);
    expectAddresses(egm, {
        {"Server_IP0", 2, "Server_IP", 0, 0},               {"Server_IP3", 2, "Server_IP", 3, 0},
        {"Server_IP4", 2, "", 0, 0},                        {"HMI2Server_Port0", 7, "HMI2Server_Port", 0, 0},
        {"HMI2Server_Port1", 7, "", 0, 0},                  {"ErrorCode", 7, "ErrorCode", -1, 0},
        {"FWVersion", 7, "FWVersion", -1, 0},                {"ConnectNetServer0", 2, "ConnectNetServer", 0, 0},
        {"Service_Call1", 2, "Service_Call", 1, 0},         {"Service_Call2", 2, "", 0, 0},
        {"CardInfo0", 2, "CardInfo", 0, 0},                 {"CardInfo181", 2, "CardInfo", 181, 0},
        {"CardInfo182", 2, "", 0, 0},                       {"CreditCondition239", 2, "CreditCondition", 239, 0},
        {"CreditCondition240", 2, "", 0, 0},                {"PromotionalInfo1328", 2, "PromotionalInfo", 1328, 0},
        {"PromotionalInfo1329", 2, "", 0, 0},               {"CreditWithdrawDepositAction8", 2, "CreditWithdrawDepositAction", 8, 0},
        {"CreditWithdrawDepositAction9", 2, "", 0, 0},      {"QRCode", 2, "QRCode", -1, 0},
        {"GPIOOut", 2, "GPIOOut", -1, 0},                    {"cardinfo0", 2, "", 0, 0},
    });
}

// The ZR420's measurement bytes and the SIR unit's commands it takes; the
// Kovrin controller's one bit per recipe group. Each item is read alone.
TEST_F(DeliveredDictionariesTest, Zr420AndKovrinAddressesAreTheirDriversTexts)
{
    label::LabelInterface *zr420 = load("ZR420");
    ASSERT_NE(zr420, nullptr);
    EXPECT_EQ(zr420->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(zr420->countRegisterTypes(), 5);
    expectAddresses(zr420, {
        {"A1Buf0", 2, "A1Buf", 0, 0},          {"A1Buf15", 3, "A1Buf", 15, 0},   {"A1Buf22", 2, "A1Buf", 22, 0},
        {"A1Buf23", 2, "", 0, 0},              {"A1Buf0", 0, "", 0, 0},          {"a1buf0", 2, "", 0, 0},
        {"SIR_PARAM9", 2, "SIR_PARAM", 9, 0},  {"SIR_PARAM10", 2, "", 0, 0},     {"A2Buf0", 2, "", 0, 0},
    });
    for (const char *command : {"SET_PARAM", "START_SIR", "STOP_SIR"}) {
        const int type = zr420->addressValidation(QLatin1String(command), 2);
        ASSERT_NE(type, -1) << command;
        EXPECT_EQ(zr420->getPrefixSymbolByTypeID(type), QLatin1String(command));
    }
    EXPECT_FALSE(zr420->needOptimize(zr420->addressValidation("A1Buf19", 3)));

    label::LabelInterface *kovrin = load("Kovrin Controller");
    ASSERT_NE(kovrin, nullptr);
    EXPECT_EQ(kovrin->countRegisterTypes(), 1);
    for (const auto &group : {std::make_pair("WRP0", 0), std::make_pair("WRP1", 1), std::make_pair("WRP300", 300)}) {
        const int type = kovrin->addressValidation(QLatin1String(group.first), 0);
        ASSERT_NE(type, -1) << group.first;
        EXPECT_EQ(kovrin->getPrefixSymbolByTypeID(type), QLatin1String("WRP")) << group.first;
        EXPECT_EQ(kovrin->addressRange(type, QLatin1String(group.first)), group.second) << group.first;
        EXPECT_FALSE(kovrin->needOptimize(type)) << group.first;
    }
    for (const char *refused : {"WRP301", "WRP1000", "WRP"})
        EXPECT_EQ(kovrin->addressValidation(QLatin1String(refused), 0), -1) << refused;
    EXPECT_EQ(kovrin->addressValidation(QStringLiteral("WRP1"), 2), -1);
}

TEST_F(DeliveredDictionariesTest, LogixAddressesAreTagNamesWithTheirTypePrefix)
{
    label::LabelInterface *compact = load("CompactLogix Ethernet");
    label::LabelInterface *micro = load("Micro800 Ethernet");
    ASSERT_NE(compact, nullptr);
    ASSERT_NE(micro, nullptr);
    EXPECT_EQ(compact->getBlockCommandMaxSize(), 1024);
    EXPECT_EQ(micro->getBlockCommandMaxSize(), 1024);
    const struct
    {
        label::LabelInterface *dictionary;
        const char *address;
        int wanted;
        const char *prefix; // empty: refused
    } cases[] = {
        {compact, "DINT0:Speed", 3, "DINT0:"},
        {compact, "REAL0:Program:Main.Level", 3, "REAL0:"},
        {compact, "DINT0:Grid[1,2]", 3, "DINT0:"},
        {compact, "INT0:Word", 2, "INT0:"},
        {compact, "DINT0:Flags.3", 0, "DINT0:"},
        {compact, "DINT0:Counts[2].7", 0, "DINT0:"},
        {compact, "STRING0:Msg.DATA/20", 5, "STRING0:"},
        {compact, "LREAL0:Value", 4, ""},
        {compact, "Speed", 3, ""},
        {micro, "LREAL0:Value", 4, "LREAL0:"},
        {micro, "UDINT0:Count", 3, "UDINT0:"},
        {micro, "DINT0:Counts[3]", 3, "DINT0:"},
        {micro, "DINT0:Flags.3", 0, ""},
        {micro, "DINT0:Program:Main.Speed", 3, ""},
    };
    for (const auto &c : cases) {
        const int index = c.dictionary->addressValidation(QLatin1String(c.address), c.wanted);
        if (*c.prefix == '\0') {
            EXPECT_EQ(index, -1) << c.address;
            continue;
        }
        ASSERT_NE(index, -1) << c.address;
        EXPECT_EQ(c.dictionary->getPrefixSymbolByTypeID(index), QLatin1String(c.prefix)) << c.address;
        EXPECT_EQ(c.dictionary->datatype(index) == 0, c.wanted == 0) << c.address;
    }
}

// The HUST controller's double words and bits, each tag alone (the driver
// streams a screen's double words in one request itself), and the names of
// the G-code program transfer.
TEST_F(DeliveredDictionariesTest, HustAddressesAreTheControllersDoubleWordsAndBits)
{
    label::LabelInterface *hust = load("Hust CNC Controller");
    ASSERT_NE(hust, nullptr);
    EXPECT_EQ(hust->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(hust->countRegisterTypes(), 21);
    expectAddresses(hust, {
        {"DW100", 3, "DW", 100, 0},   {"DW99999", 3, "DW", 99999, 0}, {"DW100000", 3, "", 0, 0},
        {"B100", 3, "B", 100, 0},     {"B100.5", 0, "B", 100, 5},     {"B100.31", 0, "B", 100, 31},
        {"B100.32", 0, "", 0, 0},     {"I40", 0, "I", 40, 0},         {"I16", 2, "I", 16, 0},
        {"O255", 0, "O", 255, 0},     {"O2560", 0, "", 0, 0},          {"C7", 0, "C", 7, 0},
        {"S31", 2, "S", 31, 0},       {"A1000", 2, "", 0, 0},          {"A200", 0, "A", 200, 0},
        {"WriteBitDirectDisable0", 0, "WriteBitDirectDisable", 0, 0},
        {"ReadCurrentCode0", 0, "ReadCurrentCode", 0, 0}, {"ReadAllCode0", 0, "ReadAllCode", 0, 0},
        {"BurningCodeBit0", 0, "BurningCodeBit", 0, 0},   {"PROTOCOL_STATUS0", 3, "PROTOCOL_STATUS", 0, 0},
        {"PROTOCOL_STATUS0", 2, "PROTOCOL_STATUS", 0, 0}, {"ReadAllCode1", 0, "", 0, 0},
    });
    for (const char *text : {"Code2CtrlCmd", "ReadCode"}) {
        const int type = hust->addressValidation(QLatin1String(text), 5);
        ASSERT_NE(type, -1) << text;
        EXPECT_EQ(hust->getPrefixSymbolByTypeID(type), QLatin1String(text));
    }
    EXPECT_FALSE(hust->needOptimize(hust->addressValidation("DW100", 3)));
}

// The settings of the OPTEX sensors: names without numbers, each in the
// width the drivers serve it, accessed alone.
TEST_F(DeliveredDictionariesTest, OptexAddressesAreTheSensorsSettingNames)
{
    const struct
    {
        const char *model;
        int types;
        QList<std::pair<const char *, int>> names;
        QList<std::pair<const char *, int>> refused;
    } sensors[] = {
        {"OPTEX CD33 Series Sensor", 14,
         {{"MEASURE", 4}, {"GLASS_T", 4}, {"MODE", 1}, {"SAMPLE_RATE", 1}, {"AVG", 1}, {"MF", 1}, {"SENSE", 1},
          {"EXT_TEACH", 1}, {"LOGIC", 0}, {"ZSUPPRESS", 0}, {"ALARM", 0}, {"Q2", 0}, {"MF_ACTIVE", 0},
          {"RESET", 0}},
         {{"FOO", 1}, {"MEASURED", 4}, {"MODE1", 1}}},
        {"OPTEX CD5 Series Sensor", 13,
         {{"M", 4}, {"M_RAW", 3}, {"SPAN", 4}, {"SHIFT", 4}, {"A", 1}, {"C", 1}, {"D", 1}, {"I", 1}, {"L", 1},
          {"R", 1}, {"S", 1}, {"T", 1}, {"V", 1}},
         {{"F", 1}, {"B", 1}, {"SPANS", 4}}},
    };
    for (const auto &sensor : sensors) {
        label::LabelInterface *dictionary = load(sensor.model);
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->getBlockCommandMaxSize(), 1) << sensor.model;
        EXPECT_EQ(dictionary->countRegisterTypes(), sensor.types) << sensor.model;
        for (const auto &name : sensor.names) {
            const int type = dictionary->addressValidation(QLatin1String(name.first), name.second);
            ASSERT_NE(type, -1) << name.first;
            EXPECT_EQ(dictionary->getPrefixSymbolByTypeID(type), QLatin1String(name.first));
            EXPECT_FALSE(dictionary->needOptimize(type)) << name.first;
        }
        for (const auto &name : sensor.refused)
            EXPECT_EQ(dictionary->addressValidation(QLatin1String(name.first), name.second), -1) << name.first;
    }
}

// The torque-tool controller's symbols: each buffer by its name and a byte
// offset within its size, the commands and states by their names, each
// accessed alone.
TEST_F(DeliveredDictionariesTest, TorqueToolAddressesAreTheDriversSymbols)
{
    label::LabelInterface *torque = load("cpcTorqueController");
    ASSERT_NE(torque, nullptr);
    EXPECT_EQ(torque->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(torque->countRegisterTypes(), 40);
    expectAddresses(torque, {
        {"WorkVar43", 7, "WorkVar", 43, 0},           {"WorkVar79", 1, "WorkVar", 79, 0},
        {"WorkVar80", 1, "", 0, 0},                    {"TW_WorkVar58", 6, "TW_WorkVar", 58, 0},
        {"Work2Var0", 5, "Work2Var", 0, 0},            {"TH_TL_Var301", 2, "TH_TL_Var", 301, 0},
        {"TH_TL_2_Var20", 7, "TH_TL_2_Var", 20, 0},    {"PowerOnResult29", 2, "PowerOnResult", 29, 0},
        {"BoardSYSCMD36", 2, "BoardSYSCMD", 36, 0},    {"SYSCMD35", 2, "SYSCMD", 35, 0},
        {"AirFlowSetting5", 2, "", 0, 0},              {"TTE_Model_ID10", 2, "TTE_Model_ID", 10, 0},
        {"WorkVar", 2, "", 0, 0},                      {"D100", 2, "", 0, 0},
    });
    EXPECT_FALSE(torque->needOptimize(torque->addressValidation(QStringLiteral("WorkVar0"), 2)));
    for (const char *name : {"WorkStart", "TW_WorkStart", "TT_WorkStart", "EnableCurve", "SendPowerOnTest",
                             "BoardSYSCMDStart", "SYSCMDStart", "THTL_2_Training", "THTL_Training", "RF_PairStart",
                             "HMI_VER", "ethState", "Sec"}) {
        const int type = torque->addressValidation(QLatin1String(name), 2);
        ASSERT_NE(type, -1) << name;
        EXPECT_EQ(torque->getPrefixSymbolByTypeID(type), QLatin1String(name));
        EXPECT_FALSE(torque->needOptimize(type)) << name;
    }
    EXPECT_EQ(torque->addressValidation(QStringLiteral("WorkStart1"), 2), -1);
}

// The Yamatake controllers' words and bits: the SDC's four areas, RAM and
// ROM numbered in decimal and RAMH and ROMH in hexadecimal, each tag alone;
// the NX's words in blocks of what one read carries.
TEST_F(DeliveredDictionariesTest, YamatakeAddressesAreTheControllersWordsAndBits)
{
    label::LabelInterface *sdc = load("YamatakeSdc");
    ASSERT_NE(sdc, nullptr);
    EXPECT_EQ(sdc->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(sdc->countRegisterTypes(), 8);
    expectAddresses(sdc, {
        {"RAM100", 2, "RAM", 100, 0},      {"ROM65535", 2, "ROM", 65535, 0}, {"RAM65536", 2, "", 0, 0},
        {"RAMH0064", 2, "RAMH", 100, 0},   {"ROMHffff", 2, "ROMH", 65535, 0}, {"RAMH10000", 2, "", 0, 0},
        {"RAMHG1", 2, "", 0, 0},           {"RAMH0010.A", 0, "RAMH", 16, 10}, {"ROMH1.f", 0, "ROMH", 1, 15},
        {"RAM100.F", 0, "RAM", 100, 15},   {"ROM7.3", 0, "ROM", 7, 3},        {"RAM100.10", 0, "", 0, 0},
        {"2-RAM5", 2, "RAM", 5, 0},        {"D100", 2, "", 0, 0},             {"ram100", 2, "", 0, 0},
    });

    label::LabelInterface *nx = load("NX-D15/25");
    ASSERT_NE(nx, nullptr);
    EXPECT_EQ(nx->getBlockCommandMaxSize(), 28);
    EXPECT_EQ(nx->countRegisterTypes(), 2);
    expectAddresses(nx, {
        {"W0", 2, "W", 0, 0},       {"W65535", 2, "W", 65535, 0}, {"W65536", 2, "", 0, 0},
        {"W20", 3, "W", 20, 0},     {"R100.A", 0, "R", 100, 10},  {"R10.f", 0, "R", 10, 15},
        {"R5", 0, "", 0, 0},        {"R5.G", 0, "", 0, 0},        {"1-W7", 2, "W", 7, 0},
    });
    const int words = nx->addressValidation(QStringLiteral("W0"), 2);
    EXPECT_EQ(lengthsOf(nx->makeBlockCommand(1, words, 0, 60)), (QList<int>{28, 28, 4}));
}

// The DCP program controllers: the SDC's words and bits, and the driver's
// own bytes of the program transfer by their exact names.
TEST_F(DeliveredDictionariesTest, YamatakeDcpAddressesAreTheSdcsAndTheTransfersBytes)
{
    label::LabelInterface *dcp = load("YamatakeDcp");
    ASSERT_NE(dcp, nullptr);
    EXPECT_EQ(dcp->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(dcp->countRegisterTypes(), 17);
    expectAddresses(dcp, {
        {"RAM4509", 2, "RAM", 4509, 0},  {"RAMH0064", 2, "RAMH", 100, 0}, {"RAM100.F", 0, "RAM", 100, 15},
        {"ROM65536", 2, "", 0, 0},
    });
    for (const char *name : {"ProgramID0", "SegCnt0", "StorageType0", "RF0", "WF0", "ReadProgress0",
                             "WriteProgress0", "RE0", "WE0"}) {
        const int type = dcp->addressValidation(QLatin1String(name), 1);
        ASSERT_NE(type, -1) << name;
        EXPECT_EQ(dcp->getPrefixSymbolByTypeID(type), QLatin1String(name));
        EXPECT_FALSE(dcp->needOptimize(type)) << name;
    }
    for (const char *refused : {"RF1", "rf0", "ProgramID", "SegCnt00"})
        EXPECT_EQ(dcp->addressValidation(QLatin1String(refused), 1), -1) << refused;
}

// The DMC50's 32-bit registers in both forms, their bits in decimal, and
// the driver's own names with the program transfer's; each tag its own
// command.
TEST_F(DeliveredDictionariesTest, YamatakeDmcAddressesAreTheRegistersAndTheDriversNames)
{
    label::LabelInterface *dmc = load("YamatakeDmc");
    ASSERT_NE(dmc, nullptr);
    EXPECT_EQ(dmc->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(dmc->countRegisterTypes(), 15);
    expectAddresses(dmc, {
        {"PA0011000", 3, "PA", 0x11000, 0},   {"PA0011000", 2, "PA", 0x11000, 0}, {"PA001", 3, "", 0, 0},
        {"PA001100000", 3, "", 0, 0},         {"NA1A00", 3, "NA", 0x1A00, 0},     {"NAFFFFFFFF", 3, "NA", -1, 0},
        {"NA1A00.35", 0, "NA", 0x1A00, 35},   {"PA0011000.5", 0, "PA", 0x11000, 5}, {"NA1A00.5.1", 0, "", 0, 0},
        {"3-PA0011000", 3, "PA", 0x11000, 0}, {"NAG1", 3, "", 0, 0},              {"D100", 3, "", 0, 0},
    });
    for (const char *name : {"INITDRV0", "LOWLATENCY", "WRITE_QUE_SIZE", "VVT_PROG_ID0", "VVT_PROG_COUNT0",
                             "VVT_ENABLE0", "VVT_ENABLE1", "VVT_PROGRESS0", "VVT_PROGRESS1", "VVT_ERROR0",
                             "VVT_ERROR1"}) {
        const int type = dmc->addressValidation(QLatin1String(name), 2);
        ASSERT_NE(type, -1) << name;
        EXPECT_EQ(dmc->getPrefixSymbolByTypeID(type), QLatin1String(name));
        EXPECT_FALSE(dmc->needOptimize(type)) << name;
    }
    EXPECT_NE(dmc->addressValidation(QStringLiteral("2-LOWLATENCY"), 2), -1);
    for (const char *refused : {"INITDRV1", "WRITE_QUE", "LOWLATENCY1", "VVT_ENABLE2", "VVT_PROG_ID"})
        EXPECT_EQ(dmc->addressValidation(QLatin1String(refused), 2), -1) << refused;
}

// The serial devices whose drivers keep the values themselves: each item
// by its own name or number, accessed alone, bits only where the driver
// takes bits.
TEST_F(DeliveredDictionariesTest, SerialGadgetAddressesAreTheDriversFields)
{
    struct Case
    {
        const char *address;
        int wanted;
        const char *prefix; // empty: refused
        int number;         // -1: a name without number
    };
    const struct
    {
        const char *model;
        int types;
        QList<Case> cases;
    } gadgets[] = {
        {"LabelPrinter", 6,
         {{"V0", 2, "V", 0}, {"V127", 3, "V", 127}, {"V128", 2, "", 0}, {"S15", 5, "S", 15}, {"S16", 5, "", 0},
          {"setFile", 0, "setFile", -1}, {"noFile", 0, "noFile", -1}, {"print", 0, "print", -1},
          {"printFinished", 0, "printFinished", -1}, {"print", 2, "", 0}, {"Print", 0, "", 0}, {"V1", 0, "", 0}}},
        {"RGB LAMP", 4,
         {{"R", 2, "R", -1}, {"G", 2, "G", -1}, {"B", 2, "B", -1}, {"add", 2, "add", -1}, {"r", 2, "", 0},
          {"R1", 2, "", 0}, {"R", 0, "", 0}}},
        {"Barcode Reader", 2,
         {{"S>NULL", 3, "S>NULL", -1}, {"S>N5", 5, "S>", 5}, {"S>N150", 5, "S>", 150}, {"S>N151", 5, "", 0},
          {"S>", 5, "", 0}}},
    };
    for (const auto &gadget : gadgets) {
        label::LabelInterface *dictionary = load(gadget.model);
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->getBlockCommandMaxSize(), 1) << gadget.model;
        EXPECT_EQ(dictionary->countRegisterTypes(), gadget.types) << gadget.model;
        for (const Case &c : gadget.cases) {
            const int type = dictionary->addressValidation(QLatin1String(c.address), c.wanted);
            if (*c.prefix == '\0') {
                EXPECT_EQ(type, -1) << c.address << " as " << c.wanted;
                continue;
            }
            ASSERT_NE(type, -1) << c.address;
            EXPECT_EQ(dictionary->getPrefixSymbolByTypeID(type), QLatin1String(c.prefix)) << c.address;
            EXPECT_FALSE(dictionary->needOptimize(type)) << c.address;
            if (c.number >= 0) {
                EXPECT_EQ(dictionary->addressRange(type, QLatin1String(c.address)), c.number) << c.address;
            }
        }
    }
}

// The latest result of the Handy2000 nutrunner by field, each read alone;
// the three switches are bits.
TEST_F(DeliveredDictionariesTest, Handy2kAddressesAreTheResultsFieldsAndSwitches)
{
    label::LabelInterface *handy = load("Handy2000 Type4");
    ASSERT_NE(handy, nullptr);
    EXPECT_EQ(handy->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(handy->countRegisterTypes(), 9);
    expectAddresses(handy, {
        {"REGDW0", 3, "REGDW", 0, 0}, {"REGDW1", 3, "", 0, 0},   {"REGB0", 1, "REGB", 0, 0},
        {"REGB7", 1, "REGB", 7, 0},   {"REGB8", 1, "", 0, 0},    {"REGW0", 2, "REGW", 0, 0},
        {"REGW1", 2, "", 0, 0},       {"REGF0", 3, "REGF", 0, 0}, {"REGF3", 3, "REGF", 3, 0},
        {"REGF4", 3, "", 0, 0},       {"REGF10", 3, "", 0, 0},   {"REGF0", 0, "", 0, 0},
    });
    const std::pair<const char *, int> names[] = {
        {"JUDGE_ASCII", 1}, {"DATE", 1}, {"DIRTY", 0}, {"CLEARALL", 0}, {"CLEARCOMMERR", 0},
    };
    for (const auto &name : names) {
        const int type = handy->addressValidation(QLatin1String(name.first), name.second);
        ASSERT_NE(type, -1) << name.first;
        EXPECT_EQ(handy->getPrefixSymbolByTypeID(type), QLatin1String(name.first));
        EXPECT_FALSE(handy->needOptimize(type)) << name.first;
        // Bits only as bits, the others never.
        EXPECT_EQ(handy->addressValidation(QLatin1String(name.first), name.second == 0 ? 1 : 0), -1) << name.first;
    }
    EXPECT_EQ(handy->addressValidation(QStringLiteral("TORQUE"), 3), -1);
}

// The MaxTune drive's variables: a name with its index digit in the width
// the driver serves it, the word vectors by word, the hall and list bits,
// the command words as bits; each accessed alone.
TEST_F(DeliveredDictionariesTest, VarComAddressesAreTheDrivesVariables)
{
    label::LabelInterface *dictionary = load("MaxTune VarCom with checksum");
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(dictionary->countRegisterTypes(), 71);
    const struct
    {
        const char *address;
        int wanted;
        const char *prefix;
        int dataType; // -1: refused
    } cases[] = {
        {"KCP0", 4, "KCP", 4},
        {"PFB0", 4, "PFB", 4},
        {"FEEDBACKTYPE0", 1, "FEEDBACKTYPE", 1},
        {"MENCRES0", 3, "MENCRES", 3},
        {"ENCOUTRES0", 3, "ENCOUTRES", 3},
        {"PHASEFINDTIME0", 2, "PHASEFINDTIME", 2},
        {"FILTHZ10", 2, "FILTHZ1", 2},
        {"NLFILTT10", 4, "NLFILTT1", 4},
        {"VR0", 2, "VR", 2},
        {"VR9", 2, "VR", 2},
        {"VH11", 2, "VH", 2},
        {"VD7", 2, "VD", 2},
        {"SINPARAM3", 2, "SINPARAM", 2},
        {"HALLSINV0", 1, "HALLSINV", 1},
        {"HALLSINV0.2", 0, "HALLSINV", 0},
        {"HALLS0.0", 0, "HALLS", 0},
        {"ZERO0.5", 0, "ZERO", 0},
        {"EN", 0, "EN", 0},
        {"PHASEFIND", 0, "PHASEFIND", 0},
        {"VR10", 2, "", -1},
        {"VD8", 2, "", -1},
        {"KCP1", 4, "", -1},
        {"HALLSINV0.3", 0, "", -1},
        {"HALLS0", 1, "", -1},
        {"ZERO0", 1, "", -1},
        {"kcp0", 4, "", -1},
        {"FOO0", 2, "", -1},
    };
    for (const auto &c : cases) {
        const int type = dictionary->addressValidation(QLatin1String(c.address), c.wanted);
        if (c.dataType < 0) {
            EXPECT_EQ(type, -1) << c.address;
            continue;
        }
        ASSERT_NE(type, -1) << c.address;
        EXPECT_EQ(dictionary->getPrefixSymbolByTypeID(type), QLatin1String(c.prefix)) << c.address;
        EXPECT_EQ(dictionary->datatype(type), c.dataType) << c.address;
        EXPECT_FALSE(dictionary->needOptimize(type)) << c.address;
    }
}

// The instrument links: the MC700's parameters in hexadecimal as bits or
// registers, the XGS-600's four areas and the Toshiba link's three bit
// areas, each tag alone.
TEST_F(DeliveredDictionariesTest, InstrumentAddressesAreTheDevicesParametersAreasAndBits)
{
    label::LabelInterface *mks = load("MKS MC700");
    ASSERT_NE(mks, nullptr);
    EXPECT_EQ(mks->getBlockCommandMaxSize(), 1);
    expectAddresses(mks, {
        {"PV1A", 3, "PV", 0x1A, 0}, {"PVffff", 2, "PV", 0xFFFF, 0}, {"PV1A", 0, "PV", 0x1A, 0},
        {"PV12345", 3, "", 0, 0},   {"PVG", 3, "", 0, 0},           {"SP1", 3, "", 0, 0},
    });

    label::LabelInterface *gauge = load("XGS-600 Gauge Controller");
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(gauge->countRegisterTypes(), 4);
    expectAddresses(gauge, {
        {"D0", 4, "D", 0, 0},     {"D63", 4, "D", 63, 0}, {"F3", 3, "F", 3, 0},  {"B0", 1, "B", 0, 0},
        {"T646", 1, "T", 646, 0}, {"D64", 4, "", 0, 0},   {"B1", 1, "", 0, 0},   {"T647", 1, "", 0, 0},
        {"X1", 1, "", 0, 0},      {"D0", 0, "", 0, 0},
    });

    label::LabelInterface *toshiba = load("ToshibaLink");
    ASSERT_NE(toshiba, nullptr);
    expectAddresses(toshiba, {
        {"IO1", 0, "IO", 1, 0},     {"IO512", 0, "IO", 512, 0}, {"GIO9", 0, "GIO", 9, 0}, {"PIO128", 0, "PIO", 128, 0},
        {"IO0", 0, "", 0, 0},       {"IO513", 0, "", 0, 0},     {"PIO129", 0, "", 0, 0},  {"GIO257", 0, "", 0, 0},
    });
}

// The servo drives: Lust parameters by type, plain, indexed (made from the
// templates on demand) and as bits; TECO parameters in hexadecimal and their
// bits; the SmartMotor's variables, arrays, status words and commands.
TEST_F(DeliveredDictionariesTest, ServoAddressesAreTheDrivesParametersAndVariables)
{
    label::LabelInterface *lust = load("LustBus ServoC/CDE Series");
    ASSERT_NE(lust, nullptr);
    EXPECT_EQ(lust->getBlockCommandMaxSize(), 1);
    expectAddresses(lust, {
        {"INT16:5", 2, "INT16:", 5, 0},           {"FIXPT16:9", 3, "FIXPT16:", 9, 0},
        {"USIGN32:65535", 3, "USIGN32:", 65535, 0}, {"USIGN16:20.3", 0, "USIGN16:", 20, 3},
        {"USIGN8:4.7", 0, "USIGN8:", 4, 7},       {"INT16:12:7", 2, "INT16:12:", 7, 0},
        {"INT32Q16:8:2", 3, "INT32Q16:8:", 2, 0}, {"USIGN16:2:100.15", 0, "USIGN16:2:", 100, 15},
        {"STRING:12:0", 1, "STRING:12:", 0, 0},   {"USIGN16:20.16", 0, "", 0, 0},
        {"INT16:65536", 2, "", 0, 0},             {"STRING:12:1", 1, "", 0, 0},
        {"FOO:7", 2, "", 0, 0},
    });

    label::LabelInterface *teco = load("AC Servo TSDA Series");
    ASSERT_NE(teco, nullptr);
    expectAddresses(teco, {
        {"W21", 2, "W", 0x21, 0},    {"DW10", 3, "DW", 0x10, 0}, {"W21.3", 0, "W", 0x21, 3},
        {"DW10.17", 0, "DW", 0x10, 17}, {"W21.16", 0, "", 0, 0}, {"W100", 2, "", 0, 0},
        {"DW10.32", 0, "", 0, 0},
    });

    label::LabelInterface *smartMotor = load("SmartMotor D-style RS232");
    ASSERT_NE(smartMotor, nullptr);
    expectAddresses(smartMotor, {
        {"PA0", 3, "PA", 0, 0},  {"T0", 2, "T", 0, 0},    {"MODE0", 1, "MODE", 0, 0}, {"al12", 3, "al", 12, 0},
        {"aw101", 2, "aw", 101, 0}, {"W2", 2, "W", 2, 0}, {"W2.3", 0, "W", 2, 3},      {"X0", 0, "X", 0, 0},
        {"Bp0", 0, "Bp", 0, 0},  {"cmd0", 1, "cmd", 0, 0}, {"W2.16", 0, "", 0, 0},    {"al51", 3, "", 0, 0},
        {"PA1", 3, "", 0, 0},    {"pa0", 3, "", 0, 0},
    });
}

// The Siruba drivers' buffers: each byte by its keyword and an offset
// within the buffer's size (the sewing blocks up to a length byte, with
// their bits), the commands and lengths by their names, each item alone.
TEST_F(DeliveredDictionariesTest, SirubaAddressesAreTheirDriversBuffers)
{
    label::LabelInterface *mes = load("Siruba Mes Link");
    ASSERT_NE(mes, nullptr);
    EXPECT_EQ(mes->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(mes->countRegisterTypes(), 5);
    expectAddresses(mes, {
        {"RegRep49", 2, "RegRep", 49, 0},                 {"RegRep50", 2, "", 0, 0},
        {"RunStateData85", 2, "RunStateData", 85, 0},     {"RunStateData86", 2, "", 0, 0},
        {"EquipControlRep5", 1, "EquipControlRep", 5, 0}, {"EquipControlRep6", 2, "", 0, 0},
        {"EquipControl0", 2, "EquipControl", 0, 0},       {"EquipControl50", 2, "", 0, 0},
        {"regrep0", 2, "", 0, 0},
    });
    const int runState = mes->addressValidation(QStringLiteral("SET_RUN_STATE"), 2);
    ASSERT_NE(runState, -1);
    EXPECT_EQ(mes->getPrefixSymbolByTypeID(runState), QLatin1String("SET_RUN_STATE"));
    EXPECT_FALSE(mes->needOptimize(mes->addressValidation(QStringLiteral("RegRep0"), 2)));

    label::LabelInterface *sewing = load("Siruba Sewing");
    ASSERT_NE(sewing, nullptr);
    EXPECT_EQ(sewing->getBlockCommandMaxSize(), 1);
    EXPECT_EQ(sewing->countRegisterTypes(), 8);
    expectAddresses(sewing, {
        {"writeBuffer0", 2, "writeBuffer", 0, 0},     {"writeBuffer254", 2, "writeBuffer", 254, 0},
        {"writeBuffer255", 2, "", 0, 0},              {"readBuffer12", 1, "readBuffer", 12, 0},
        {"writeBuffer2.3", 0, "writeBuffer", 2, 3},   {"readBuffer254.7", 0, "readBuffer", 254, 7},
        {"readBuffer1.8", 0, "", 0, 0},               {"MonitorData1", 2, "", 0, 0},
    });
    for (const char *name : {"writeBufLen", "readBufLen", "sendWriteBuf", "ControlMode"}) {
        const int type = sewing->addressValidation(QLatin1String(name), 2);
        ASSERT_NE(type, -1) << name;
        EXPECT_EQ(sewing->getPrefixSymbolByTypeID(type), QLatin1String(name));
        EXPECT_FALSE(sewing->needOptimize(type)) << name;
    }
}
