// The host end to end on a project with a KV-5000 and a KV-8000 link, each
// against its scripted KV controller: DM, R, T and CTC tags watched and
// written, every write checked in the controller's memory.
#include "fixtureproject.h"
#include "hostrun.h"
#include "kvcontroller.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Type 0 is used for the relay and timer contacts, 4 for a single DM word and 6 for values of two
// words such as kv5_dm200.
QJsonObject tag(int id, const char *name, int link, int type, const char *address)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
}

// Link 1 to the KV-5000 controller, link 2 to the KV-8000, and their tags.
class KeyenceProject
{
public:
    // Both controllers have to be listening already, since their port numbers go into the project.
    // A constructor returns nothing, so a failure is left as text in m_error, and the test has to
    // check error() before it runs the host.
    KeyenceProject(quint16 kv5000Port, quint16 kv8000Port)
    {
        const QJsonArray tags{
            tag(1, "kv5_dm100", 1, 4, "DM100"), tag(2, "kv5_dm200", 1, 6, "DM200"),
            tag(3, "kv5_r115", 1, 0, "R00115"), tag(4, "kv5_t5", 1, 0, "T5"),
            tag(5, "kv5_ctc1", 1, 6, "CTC1"),   tag(6, "kv5_pctc1", 1, 6, "PCTC1"),
            tag(7, "kv8_dm100", 2, 4, "DM100"), tag(8, "kv8_r115", 2, 0, "R00115"),
            tag(9, "kv8_t5", 2, 0, "T5"),       tag(10, "kv8_tc5", 2, 6, "TC5"),
        };
        const QJsonObject description{
            {"links", QJsonArray{
                QJsonObject{{"id", 1}, {"name", "KV5000"}, {"port", 2000}, {"driver", "kv5k_ethernet_drv"},
                            {"model", "KEYENCE KV-5000"}},
                QJsonObject{{"id", 2}, {"name", "KV8000"}, {"port", 2000}, {"driver", "kv8k_ethernet_drv"},
                            {"model", "KEYENCE KV-8000/7500/7300"}}}},
            {"nodes", QJsonArray{
                QJsonObject{{"id", 1}, {"link", 1}, {"station", 1}, {"timeout", 300}, {"retry", 1}, {"default", 1},
                            {"name", "KV-5000"}},
                QJsonObject{{"id", 2}, {"link", 2}, {"station", 1}, {"timeout", 300}, {"retry", 1}, {"default", 1},
                            {"name", "KV-8000"}}}},
            {"settings", QJsonObject{{"link_ip_data", QStringLiteral("1:127.0.0.1&%1$%").arg(kv5000Port)
                                                          + QStringLiteral("2:127.0.0.1&%1$%").arg(kv8000Port)}}},
            {"tags", tags},
        };
        // On a failed build the builder's own message is kept, and no plug-in is copied into the
        // incomplete folder.
        if (!FixtureProject::build(description, m_app.path(), &m_error))
            return;
        // These names have to equal the driver fields of the link rows. The first becomes
        // drivers/libkv5k_ethernet_drv.so, the same relative path in the build folder and in the
        // project.
        for (const char *name : {"kv5k_ethernet_drv", "kv8k_ethernet_drv"}) {
            const QString plugin = QStringLiteral("drivers/lib%1.so").arg(QLatin1String(name));
            // The copy also fails if the target exists, as QFile::copy does not overwrite. The
            // loop goes on after a failure, so with two failures the second message is the one
            // kept.
            if (!QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(plugin), m_app.filePath(plugin)))
                m_error = QStringLiteral("cannot copy the driver plug-in %1").arg(QLatin1String(name));
        }
    }

    QString error() const { return m_error; }
    QString path() const { return m_app.path(); }

private:
    TempAppDir m_app;
    // An empty text means that the project is complete.
    QString m_error = QString();
};

} // namespace

TEST(PanelHostKeyence, TagsOfBothModelsAreWatchedAndEachWriteReachesTheController)
{
    KvController kv5000("kv5000");
    KvController kv8000("kv8000");
    ASSERT_TRUE(kv5000.started) << qPrintable(kv5000.device.lastError());
    ASSERT_TRUE(kv8000.started) << qPrintable(kv8000.device.lastError());
    // R00115 is element 1 × 16 + 15 of the relays.
    for (ScriptedDevice *device : {&kv5000.device, &kv8000.device}) {
        ASSERT_TRUE(device->set(QStringLiteral("DM"), 100, {4660}));
        ASSERT_TRUE(device->set(QStringLiteral("R"), 31, {1}));
        ASSERT_TRUE(device->set(QStringLiteral("T"), 5, {1}));
    }
    // A double word lies in two DM words with the low one first: 0x86A0 is 34464, and 34464 + 1 ×
    // 65536 = 100000, the value expected of kv5_dm200.
    ASSERT_TRUE(kv5000.device.set(QStringLiteral("DM"), 200, {0x86A0, 0x0001}));
    // The reading of kv5_ctc1 comes from CTH element 0, while its set value is kept apart in PCTC
    // element 1. The two get different numbers so that a mix-up would show.
    ASSERT_TRUE(kv5000.device.set(QStringLiteral("CTH"), 0, {123456}));
    ASSERT_TRUE(kv5000.device.set(QStringLiteral("PCTC"), 1, {5000}));
    // 70000 does not fit in 16 bits, yet it is stored in one element: a TC element holds the whole
    // value, where DM needs two.
    ASSERT_TRUE(kv8000.device.set(QStringLiteral("TC"), 5, {70000}));
    // The ports are read only now, after both controllers are known to have started.
    KeyenceProject project(kv5000.device.tcpPort(), kv8000.device.tcpPort());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun first = runHost({"--project", project.path(), "--watch",
                                   "kv5_dm100,kv5_dm200,kv5_r115,kv5_t5,kv5_ctc1,kv5_pctc1,kv8_dm100,kv8_r115,kv8_t5,kv8_tc5",
                                   "--duration", "1"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_TRUE(first.allLinesWellFormed()) << qPrintable(first.out.join('\n'));
    const struct { const char *tag; const char *value; } watched[] = {
        {"kv5_dm100", "4660"}, {"kv5_dm200", "100000"}, {"kv5_r115", "1"}, {"kv5_t5", "1"},
        {"kv5_ctc1", "123456"}, {"kv5_pctc1", "5000"}, {"kv8_dm100", "4660"}, {"kv8_r115", "1"},
        {"kv8_t5", "1"}, {"kv8_tc5", "70000"},
    };
    // The comparison is with a list of one item, so a missing value fails and so does a second,
    // different one.
    for (const auto &w : watched)
        EXPECT_EQ(first.values(QLatin1String(w.tag)), QStringList({QLatin1String(w.value)}))
            << w.tag << "\n" << qPrintable(first.out.join('\n'));

    // The length of memory also tells how many elements are read back. For kv5_dm200 these are
    // two: 70000 - 65536 = 4464, which is 0x1170, in the low word and 1 in the high word. kv5_ctc1
    // has no row because its reading does not follow what is written; it is tested after the loop.
    const struct
    {
        const char *tag;
        const char *value;
        ScriptedDevice *device;
        const char *area;
        int element;
        QList<int> memory;
    } writes[] = {
        {"kv5_dm100", "777", &kv5000.device, "DM", 100, {777}},
        {"kv5_dm200", "70000", &kv5000.device, "DM", 200, {0x1170, 0x0001}},
        {"kv5_r115", "0", &kv5000.device, "R", 31, {0}},
        {"kv5_t5", "0", &kv5000.device, "T", 5, {0}},
        {"kv5_pctc1", "600", &kv5000.device, "PCTC", 1, {600}},
        {"kv8_dm100", "4321", &kv8000.device, "DM", 100, {4321}},
        {"kv8_r115", "0", &kv8000.device, "R", 31, {0}},
        {"kv8_t5", "0", &kv8000.device, "T", 5, {0}},
        {"kv8_tc5", "12", &kv8000.device, "TC", 5, {12}},
    };
    // Each row gets a host run of its own, while the controllers keep running and hold their
    // memory from one run to the next.
    for (const auto &w : writes) {
        const QString name = QLatin1String(w.tag);
        const HostRun run = runHost({"--project", project.path(), "--watch", name, "--write",
                                     name + "=" + QLatin1String(w.value), "--duration", "1"});
        ASSERT_EQ(run.exitCode, 0) << w.tag << ": " << qPrintable(run.err);
        // The last value is taken because the old one may be shown before the write takes effect,
        // for example 4660 before 777.
        EXPECT_EQ(run.lastValue(name), QLatin1String(w.value)) << w.tag << "\n" << qPrintable(run.out.join('\n'));
        EXPECT_EQ(w.device->get(QLatin1String(w.area), w.element, w.memory.size()), w.memory) << w.tag;
    }
    // A CTC is written through its set value; its reading stays the counter's.
    const HostRun ctc = runHost({"--project", project.path(), "--watch", "kv5_ctc1,kv5_pctc1", "--write",
                                 "kv5_ctc1=900", "--duration", "1"});
    ASSERT_EQ(ctc.exitCode, 0) << qPrintable(ctc.err);
    // The 900 replaces the 600 that the table above left in this element, so an old value cannot
    // pass for the new one.
    EXPECT_EQ(kv5000.device.get(QStringLiteral("PCTC"), 1, 1), (QList<int>{900}));
    EXPECT_EQ(ctc.lastValue(QStringLiteral("kv5_ctc1")), QStringLiteral("123456"));
    EXPECT_EQ(ctc.lastValue(QStringLiteral("kv5_pctc1")), QStringLiteral("900"));
    // The neighbours of the written bits kept their values.
    EXPECT_EQ(kv5000.device.get(QStringLiteral("R"), 30, 3), (QList<int>{0, 0, 0}));
}

TEST(PanelHostKeyence, AfterBadRepliesAndADroppedConnectionTheValueComesAndNoOtherBefore)
{
    KvController kv5000("kv5000");
    KvController kv8000("kv8000");
    ASSERT_TRUE(kv5000.started) << qPrintable(kv5000.device.lastError());
    ASSERT_TRUE(kv8000.started) << qPrintable(kv8000.device.lastError());
    // The two links get different values, so a reply credited to the wrong link would be noticed.
    ASSERT_TRUE(kv5000.device.set(QStringLiteral("DM"), 100, {4660}));
    ASSERT_TRUE(kv8000.device.set(QStringLiteral("DM"), 100, {321}));
    // The first requests of each link misbehave, one way after the other.
    for (ScriptedDevice *device : {&kv5000.device, &kv8000.device}) {
        // Each fault is ordered once, so every link has five bad exchanges to get through before
        // its value can arrive. They are ordered before the host starts, so that its first
        // requests meet them.
        ASSERT_TRUE(device->fault(QStringLiteral("short"), 1, {{"keep", 0}}));
        ASSERT_TRUE(device->fault(QStringLiteral("malformed"), 1));
        ASSERT_TRUE(device->fault(QStringLiteral("drop"), 1));
        ASSERT_TRUE(device->fault(QStringLiteral("error"), 1));
        ASSERT_TRUE(device->fault(QStringLiteral("silence"), 1));
    }
    KeyenceProject project(kv5000.device.tcpPort(), kv8000.device.tcpPort());
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    // Each fault closes the connection, and the next one comes a second or
    // two later: the run lasts until both values came.
    const HostRun run = runUntil({"--project", project.path(), "--watch", "kv5_dm100,kv8_dm100"}, [](const HostRun &run) {
        // The condition only asks whether the right value is among those shown. A wrong one before
        // it does not stop the run, and the exact lists compared below then bring it to light.
        return run.values("kv5_dm100").contains("4660") && run.values("kv8_dm100").contains("321");
    });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // One item in the list means that no bad reply was shown as a value, neither a zero nor a
    // remnant.
    EXPECT_EQ(run.values(QStringLiteral("kv5_dm100")), QStringList({"4660"})) << qPrintable(run.out.join('\n'));
    EXPECT_EQ(run.values(QStringLiteral("kv8_dm100")), QStringList({"321"})) << qPrintable(run.out.join('\n'));
    // Three accepted connections mean at least two reconnections. The number is a lower bound, as
    // the exact count is not what is tested.
    EXPECT_GE(kv5000.device.acceptedConnections(), 3);
    EXPECT_GE(kv8000.device.acceptedConnections(), 3);
}
