// The host end to end on a project with a MicroLogix and a PLC-5 DF1 link,
// each on a COM port whose device is one end of a socat pty pair below the
// host's root folder, against the scripted DF1 controller: a tag of each
// address kind watched, then written and checked in the controller's data
// table.
#include "fixtureproject.h"
#include "hostrun.h"
#include "ptypair.h"
#include "scripteddevice.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Df1Link
{
    const char *driver;
    const char *model;
    const char *prefix; // of its tag names
};

const Df1Link links[] = {{"micrologix_df1_drv", "MicroLogix DF1 RS232", "ml"}, {"plc5_df1_drv", "PLC5 DF1 CRC", "p5"}};

// One tag of each address kind on each link.
const struct
{
    const char *name;
    int type; // 0 bit, 4 unsigned word, 7 float
    const char *address;
} tagKinds[] = {
    {"n7_10", 4, "N7:10"}, {"b3_1_14", 0, "B3:1/14"}, {"t4_0_dn", 0, "T4:0/DN"},
    {"t4_0_pre", 4, "T4:0.PRE"}, {"c5_1_acc", 4, "C5:1.ACC"}, {"f8_0", 7, "F8:0"},
};

QString tagName(const Df1Link &link, const char *kind)
{
    return QLatin1String(link.prefix) + QLatin1Char('_') + QLatin1String(kind);
}

// The project: link k on COM port k + 1 (/dev/ttyO<k> below the root), station 1.
class Df1Project
{
public:
    Df1Project()
    {
        QJsonArray linkRows, nodes, tags;
        int id = 1;
        for (int k = 0; k < 2; ++k) {
            const Df1Link &link = links[k];
            linkRows << QJsonObject{{"id", k + 1}, {"name", link.prefix}, {"port", 1001 + k}, {"rs", 1}, {"baud", 19200},
                                    {"driver", link.driver}, {"model", link.model}, {"interval", 50}};
            nodes << QJsonObject{{"id", k + 1}, {"link", k + 1}, {"station", 1}, {"timeout", 500}, {"retry", 1},
                                 {"default", 1}, {"name", link.model}};
            for (const auto &t : tagKinds)
                tags << QJsonObject{{"id", id++}, {"name", tagName(link, t.name)}, {"link", k + 1}, {"type", t.type},
                                    {"address", t.address}};
        }
        const QJsonObject description{{"links", linkRows}, {"nodes", nodes}, {"tags", tags}};
        if (!FixtureProject::build(description, m_app.path(), &m_error))
            return;
        const QDir built(qEnvironmentVariable("HMI_BUILD_APP_DIR"));
        const QString dictionaries = QStringLiteral("database/drivers");
        QFile::remove(m_app.filePath(dictionaries));
        if (!QFile::copy(built.filePath(dictionaries), m_app.filePath(dictionaries)))
            m_error = QStringLiteral("cannot copy the address dictionaries");
        for (const Df1Link &link : links) {
            const QString plugin = QStringLiteral("drivers/lib%1.so").arg(QLatin1String(link.driver));
            if (!QFile::copy(built.filePath(plugin), m_app.filePath(plugin)))
                m_error = QStringLiteral("cannot copy ") + plugin;
        }
    }

    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }

private:
    TempAppDir m_app;
    QString m_error;
};

// A scripted DF1 controller on COM port `port` below `root`.
struct Controller
{
    bool start(const QString &root, int port)
    {
        return line.start() && line.linkBelow(root, QStringLiteral("ttyO%1").arg(port - 1))
            && device.startSerial(line.slaveSide());
    }

    PtyPair line;
    ScriptedDevice device{QStringLiteral("df1/df1device.py")};
};

} // namespace

TEST(PanelHostDf1, EachAddressKindIsWatchedAndWrittenOnBothLinks)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    Controller controllers[2];
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(controllers[k].start(root.path(), k + 1)) << qPrintable(controllers[k].device.lastError());
        ScriptedDevice &device = controllers[k].device;
        const bool plc5 = k == 1;
        ASSERT_TRUE(device.set("N7", 10, {1234}));
        ASSERT_TRUE(device.set("B3", 1, {0x4000}));
        ASSERT_TRUE(device.set("T4", 0, {0x2000, 1000, 0}));
        ASSERT_TRUE(device.set("C5", 3, {0, 0, 42}));
        // 2.5; a PLC-5 holds the float's halves the other way round.
        ASSERT_TRUE(device.set("F8", 0, {plc5 ? 0x00004020 : 0x40200000}));
    }
    Df1Project project;
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    HostRootFolder hostRoot(root.path());

    QStringList watched;
    for (const Df1Link &link : links)
        for (const auto &t : tagKinds)
            watched << tagName(link, t.name);
    const HostRun first = runHost({"--project", project.path(), "--watch", watched.join(QLatin1Char(44)), "--duration", "2"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    const struct
    {
        const char *kind;
        const char *value;
    } read[] = {{"n7_10", "1234"}, {"b3_1_14", "1"}, {"t4_0_dn", "1"}, {"t4_0_pre", "1000"}, {"c5_1_acc", "42"},
                {"f8_0", "2.5"}};
    for (const Df1Link &link : links)
        for (const auto &r : read)
            EXPECT_EQ(first.values(tagName(link, r.kind)), QStringList{r.value})
                << qPrintable(tagName(link, r.kind)) << "\n" << qPrintable(first.out.join('\n'))
                << qPrintable(first.err);

    const struct
    {
        const char *kind;
        const char *value;
        const char *area;
        int start;
        int micrologix, plc5; // the value in the data table
    } writes[] = {
        {"n7_10", "777", "N7", 10, 777, 777},
        {"b3_1_14", "0", "B3", 1, 0, 0},
        {"t4_0_pre", "500", "T4", 1, 500, 500},
        {"c5_1_acc", "7", "C5", 5, 7, 7},
        {"f8_0", "3.5", "F8", 0, 0x40600000, 0x00004060},
    };
    for (int k = 0; k < 2; ++k) {
        for (const auto &w : writes) {
            const QString tag = tagName(links[k], w.kind);
            const HostRun run = runHost({"--project", project.path(), "--watch", tag, "--write",
                                         tag + "=" + QLatin1String(w.value), "--duration", "1"});
            ASSERT_EQ(run.exitCode, 0) << qPrintable(tag) << ": " << qPrintable(run.err);
            EXPECT_EQ(run.lastValue(tag), QLatin1String(w.value)) << qPrintable(tag);
            const QList<int> expected{k == 1 ? w.plc5 : w.micrologix};
            EXPECT_EQ(controllers[k].device.get(QLatin1String(w.area), w.start, 1), expected) << qPrintable(tag);
        }
    }
    // The MicroLogix writes a timer's done bit; the PLC-5 writes bits of
    // word addresses only.
    const HostRun bit = runHost({"--project", project.path(), "--watch", "ml_t4_0_dn", "--write", "ml_t4_0_dn=0",
                                 "--duration", "1"});
    ASSERT_EQ(bit.exitCode, 0) << qPrintable(bit.err);
    EXPECT_EQ(controllers[0].device.get("T4", 0, 1), QList<int>{0});
    // The neighbours kept their values.
    EXPECT_EQ(controllers[0].device.get("N7", 11, 1), QList<int>{0});
    EXPECT_EQ(controllers[1].device.get("T4", 0, 3), QList<int>({0x2000, 500, 0}));
}
