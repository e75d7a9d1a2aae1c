// The host end to end on a project with a Host Link link, one per plug-in
// (Omron C and WINMO DPA in C mode, Omron CS/CJ with FINS): the link's COM
// port is one end of a socat pty pair below the host's root folder, the
// scripted Omron controller (in run mode) the other. DM, HR, IR bit and
// timer tags are watched and written, and on the FINS link a BCD tag and a
// completion flag too, each write checked in the controller's memory.
#include "hostrun.h"
#include "ptypair.h"
#include "scripteddevice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A tag of the link, where the controller holds it, the value it starts
// with and shows as, and the value written and what the memory then holds.
struct Tag
{
    const char *name;
    int type;
    const char *address;
    const char *area;
    int element;
    int memory;
    const char *shown;
    const char *written;
    int memoryAfter;
};

struct Plugin
{
    const char *driver;
    const char *model;
    QList<Tag> tags;
};

const QList<Tag> cModeTags = {
    {"dm100", 4, "DM100", "D", 100, 1234, "1234", "777", 777},
    {"hr10", 4, "HR10", "H", 10, 0xBEEF, "48879", "4660", 0x1234},
    {"ir00105", 0, "IR00105", "CIO", 1, 1 << 5, "1", "0", 0},
    {"hr1203", 0, "HR1203", "H", 12, 0, "0", "1", 1 << 3},
    {"tc5", 4, "TC5", "T", 5, 250, "250", "300", 300},
};

const QList<Tag> finsTags = {
    {"d100", 4, "D100", "D", 100, 1234, "1234", "777", 777},
    {"h10", 4, "H10", "H", 10, 0xBEEF, "48879", "4660", 0x1234},
    {"cio0105", 0, "CIO0105", "CIO", 1, 1 << 5, "1", "0", 0},
    {"t5", 4, "T5", "T", 5, 250, "250", "300", 300},
    {"bcd_d200", 4, "BCD_D200", "D", 200, 0x0250, "250", "9876", 0x9876},
    {"ts7", 0, "TS7", "TS", 7, 0, "0", "1", 1},
};

QJsonObject tagOf(int id, const Tag &tag)
{
    return QJsonObject{{"id", id}, {"name", tag.name}, {"link", 1}, {"type", tag.type}, {"address", tag.address}};
}

class PanelHostOmronHostLink : public ::testing::TestWithParam<Plugin>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        ASSERT_TRUE(pair.linkBelow(root.path(), "ttyO0"));
        ASSERT_TRUE(device.startSerial(pair.slaveSide())) << qPrintable(device.lastError());
    }

    QTemporaryDir root;
    PtyPair pair;
    ScriptedDevice device{QStringLiteral("omron/finsdevice.py"), {QStringLiteral("--mode"), QStringLiteral("run")}};
};

} // namespace

TEST_P(PanelHostOmronHostLink, TagsOfTheControllerAreWatchedAndEachWriteReachesItsMemory)
{
    const QList<Tag> &tags = GetParam().tags;
    QStringList names;
    QStringList writes;
    for (const Tag &tag : tags) {
        ASSERT_TRUE(device.set(QLatin1String(tag.area), tag.element, {tag.memory})) << tag.name;
        names << QLatin1String(tag.name);
        writes << QStringLiteral("--write") << QStringLiteral("%1=%2").arg(QLatin1String(tag.name), QLatin1String(tag.written));
    }
    QJsonArray tagTable;
    for (const Tag &tag : tags)
        tagTable.append(tagOf(tagTable.size() + 1, tag));
    SerialLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model), tagTable);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    HostRootFolder hostRoot(root.path());

    const QString watched = names.join(',');
    const HostRun first = runHost({"--project", project.path(), "--watch", watched, "--duration", "1.5"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    for (const Tag &tag : tags)
        EXPECT_EQ(first.values(QLatin1String(tag.name)), QStringList{QLatin1String(tag.shown)})
            << tag.name << "\n" << qPrintable(first.out.join('\n'));

    const HostRun second = runHost(QStringList{"--project", project.path(), "--watch", watched} + writes
                                   + QStringList{"--duration", "1.5"});
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.err);
    for (const Tag &tag : tags) {
        EXPECT_EQ(device.get(QLatin1String(tag.area), tag.element, 1), QList<int>{tag.memoryAfter}) << tag.name;
        EXPECT_EQ(second.lastValue(QLatin1String(tag.name)), QLatin1String(tag.written))
            << tag.name << "\n" << qPrintable(second.out.join('\n'));
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, PanelHostOmronHostLink,
                         ::testing::Values(Plugin{"omron_hostlink_c_drv", "Omron C", cModeTags},
                                           Plugin{"winmo_plc_a_drv", "WINMO DPA", cModeTags},
                                           Plugin{"omron_fins_hostlink_drv", "Omron CS/CJ", finsTags}),
                         [](const ::testing::TestParamInfo<Plugin> &info) {
                             const std::string driver = info.param.driver;
                             return driver == "winmo_plc_a_drv" ? "Dpa" : driver == "omron_hostlink_c_drv" ? "CMode" : "Fins";
                         });

// A unit above 9 goes out as its two decimal digits, so the controller of
// that unit, and no other, answers.
TEST(PanelHostOmronHostLinkUnits, UnitsTenAndThirtyOneAreNamedInDecimalOnTheWire)
{
    const struct { const char *driver; const char *model; const char *address; } plugins[] = {
        {"omron_hostlink_c_drv", "Omron C", "DM100"}, {"omron_fins_hostlink_drv", "Omron CS/CJ", "D100"}};
    for (const auto &plugin : plugins) {
        for (const int unit : {10, 31}) {
            SCOPED_TRACE(std::string(plugin.driver) + " unit " + std::to_string(unit));
            QTemporaryDir root;
            ASSERT_TRUE(root.isValid());
            PtyPair pair;
            ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
            ASSERT_TRUE(pair.linkBelow(root.path(), "ttyO0"));
            ScriptedDevice device{QStringLiteral("omron/finsdevice.py"),
                                  {QStringLiteral("--mode"), QStringLiteral("run"), QStringLiteral("--unit"),
                                   QString::number(unit)}};
            ASSERT_TRUE(device.startSerial(pair.slaveSide())) << qPrintable(device.lastError());
            ASSERT_TRUE(device.set(QStringLiteral("D"), 100, {4321}));
            const QJsonArray tags{QJsonObject{{"id", 1}, {"name", "dm"}, {"link", 1}, {"type", 4},
                                              {"address", plugin.address}}};
            SerialLinkProject project({SerialLinkSpec{plugin.driver, plugin.model, 9600, unit}}, tags);
            ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
            HostRootFolder hostRoot(root.path());

            const HostRun run = runHost({"--project", project.path(), "--watch", "dm", "--duration", "1.5"});
            ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
            EXPECT_EQ(run.values("dm"), QStringList{"4321"}) << qPrintable(run.out.join('\n'));
            const QStringList requests = device.requests();
            ASSERT_FALSE(requests.isEmpty());
            for (const QString &request : requests)
                EXPECT_TRUE(QByteArray::fromHex(request.toLatin1()).startsWith("@" + QByteArray::number(unit)))
                    << qPrintable(request);
        }
    }
}
