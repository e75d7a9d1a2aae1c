// The host on a Modbus TCP link of thousands of coil (or discrete-input)
// tags against the libmodbus test slave: with the driver's address
// dictionary the bits are read in a few requests, each value at its own bit.
#include "fixtureproject.h"
#include "hostrun.h"
#include "modbustestslave.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr int CoilCount = 2000;

QString coilName(int number)
{
    return QStringLiteral("coil_%1").arg(number);
}

// Coil n (from 1) is on when n % 7 == 1: the first one, and a pattern
// that a wrong bit offset in a block does not reproduce.
bool coilIsOn(int number)
{
    return number % 7 == 1;
}

// A bit-addressed area: the tags' address prefix, the slave's table and
// the function that reads it.
struct BitArea
{
    const char *prefix;
    const char *slaveTable;
    int function;
};

const BitArea Coils{"DO", "CO", 1};
const BitArea DiscreteInputs{"DI", "DI", 2};

// The slave's "--set" of the area's pattern.
QString bitPattern(const BitArea &area)
{
    QStringList values;
    for (int number = 1; number <= CoilCount; ++number)
        values << (coilIsOn(number) ? QStringLiteral("1") : QStringLiteral("0"));
    return QStringLiteral("%1:0=").arg(QLatin1String(area.slaveTable)) + values.join(QLatin1Char(','));
}

QStringList coilNames()
{
    QStringList names;
    for (int number = 1; number <= CoilCount; ++number)
        names << coilName(number);
    return names;
}

// Link 1 to the slave at `port` with the bit tags coil_1..coil_2000 on
// the area's addresses 1..2000, and the driver's address dictionary, so
// that the fixture builder plans the link's reads into blocks.
class CoilLinkProject
{
public:
    CoilLinkProject(quint16 port, const BitArea &area)
    {
        QJsonArray tags;
        for (int number = 1; number <= CoilCount; ++number)
            tags.append(QJsonObject{{"id", number}, {"name", coilName(number)}, {"link", 1}, {"type", 0},
                                    {"address", QLatin1String(area.prefix) + QString::number(number)}});
        QJsonObject description = ethernetLinkDescription("mb_tcp_slave_drv", "Modbus TCP", 1, tags, 1, 1000);
        description.insert("settings", QJsonObject{{"link_ip_data", loopbackLinkAddress(1, port)}});
        QJsonObject sample;
        if (!FixtureProject::readFile(QStringLiteral(HMI_SAMPLE_PROJECT), {{"MODBUS_PORT", "0"}}, sample, &m_error))
            return;
        description.insert("dictionaries", sample.value("dictionaries"));
        if (FixtureProject::build(description, m_app.path(), &m_error))
            copyBuiltPlugins(m_app, {"mb_tcp_slave_drv"}, &m_error);
    }

    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }

private:
    TempAppDir m_app;
    QString m_error;
};

QStringList watchArguments(const CoilLinkProject &project)
{
    return {"--project", project.path(), "--watch", coilNames().join(QLatin1Char(','))};
}

int printedCoils(const HostRun &run)
{
    int printed = 0;
    for (int number = 1; number <= CoilCount; ++number)
        printed += run.values(coilName(number)).isEmpty() ? 0 : 1;
    return printed;
}

} // namespace

class PanelHostManyBits : public ::testing::TestWithParam<BitArea>
{
};

// Functions 1 and 2 read up to 2,000 bits a request: the link reads the
// 2,000 coils (discrete inputs) in one block, and every tag gets its own
// bit of it.
TEST_P(PanelHostManyBits, BitsOfTheDictionaryAreReadInBlocksEachAtItsBit)
{
    const BitArea &area = GetParam();
    ModbusTestSlave slave = ModbusTestSlave::traced({bitPattern(area)});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    const CoilLinkProject project(slave.port(), area);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run =
        runUntil(watchArguments(project), [](const HostRun &seen) { return printedCoils(seen) == CoilCount; }, 60000);
    ASSERT_EQ(printedCoils(run), CoilCount) << qPrintable(run.err.right(2000));
    for (int number = 1; number <= CoilCount; ++number)
        ASSERT_EQ(run.lastValue(coilName(number)).toStdString(), coilIsOn(number) ? "1" : "0")
            << qPrintable(coilName(number));

    const QString function = QString::number(area.function);
    const QStringList bitReads =
        slave.requests().filter(QRegularExpression(QStringLiteral("^%1 ").arg(function)));
    ASSERT_FALSE(bitReads.isEmpty());
    EXPECT_EQ(bitReads.first().toStdString(), (function + QStringLiteral(" 0 2000")).toStdString());
    // A round is one request; the run lasts a few rounds at most, not the
    // 2,000 requests of one round of single reads.
    EXPECT_LT(bitReads.size(), 200) << qPrintable(bitReads.mid(0, 10).join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Areas, PanelHostManyBits, ::testing::Values(Coils, DiscreteInputs),
                         [](const ::testing::TestParamInfo<BitArea> &info) {
                             return std::string(info.param.prefix);
                         });
