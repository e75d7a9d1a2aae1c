// The host end to end on a project with a KV-L20V and a KV-1000 link, each
// on a COM port whose device is one end of a socat pty pair below the
// host's root folder, against the scripted KV controller behind its serial
// unit: a tag of each address kind watched, then written and checked in the
// controller's memory.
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

namespace {

// The driver name serves twice, in the link row of the project and in the file name of the plug-in
// to copy.
struct KvLink
{
    const char *driver;
    const char *model;
    const char *unit;   // of the scripted controller
    const char *prefix; // of its tag names
};

// The position in this array ties everything together: entry k has link and node id k + 1, COM
// port k + 1, the device ttyO<k> and the scripted controller k of the test.
const KvLink links[] = {
    {"keyence_l20v_drv", "KEYENCE KV-L20V Host Link", "kv-l20v", "l20v"},
    {"kv1k_serial_drv", "KEYENCE KV-1000", "kv-1000", "kv1k"},
};

// One tag of each address kind on each link.
const struct
{
    const char *name;
    int type; // 0 bit, 4 unsigned word, 6 unsigned double word
    const char *address;
} tagKinds[] = {
    {"dm100", 4, "DM100"}, {"dm200", 6, "DM200"}, {"r115", 0, "R00115"}, {"t5", 0, "T5"},
    {"ts5", 6, "TS5"},     {"ctc1", 6, "CTC1"},   {"pctc1", 6, "PCTC1"},
};

// The project and the test both form their names here, so they agree: l20v and dm100 give
// l20v_dm100.
QString tagName(const KvLink &link, const char *kind)
{
    return QLatin1String(link.prefix) + QLatin1Char('_') + QLatin1String(kind);
}

// The project: link k on COM port k + 1 (/dev/ttyO<k> below the root), station 1.
class KvSerialProject
{
public:
    KvSerialProject()
    {
        QJsonArray linkRows, nodes, tags;
        // The tag ids run on across the links: the seven kinds give 1 to 7 on the first link and 8
        // to 14 on the second.
        int id = 1;
        // The bound has to match the number of entries in links.
        for (int k = 0; k < 2; ++k) {
            const KvLink &link = links[k];
            // COM1 and COM2 appear in the rows as port 1001 and 1002.
            linkRows << QJsonObject{{"id", k + 1}, {"name", link.prefix}, {"port", 1001 + k}, {"rs", 1},
                                    {"baud", 9600}, {"parity", 2}, {"driver", link.driver}, {"model", link.model},
                                    {"interval", 50}};
            nodes << QJsonObject{{"id", k + 1}, {"link", k + 1}, {"station", 1}, {"timeout", 300}, {"retry", 1},
                                 {"default", 1}, {"name", link.model}};
            for (const auto &t : tagKinds)
                tags << QJsonObject{{"id", id++}, {"name", tagName(link, t.name)}, {"link", k + 1}, {"type", t.type},
                                    {"address", t.address}};
        }
        const QJsonObject description{{"links", linkRows}, {"nodes", nodes}, {"tags", tags}};
        // After a failed build nothing more is copied, and the builder's message stays in m_error.
        if (!FixtureProject::build(description, m_app.path(), &m_error))
            return;
        const QDir built(qEnvironmentVariable("HMI_BUILD_APP_DIR"));
        const QString dictionaries = QStringLiteral("database/drivers");
        // QFile::copy does not overwrite, so a dictionary file already in the project has to go
        // first. The result is not checked: a missing file is no problem, and one that could not
        // be removed makes the copy below fail.
        QFile::remove(m_app.filePath(dictionaries));
        if (!QFile::copy(built.filePath(dictionaries), m_app.filePath(dictionaries)))
            m_error = QStringLiteral("cannot copy the address dictionaries");
        for (const KvLink &link : links) {
            const QString plugin = QStringLiteral("drivers/lib%1.so").arg(QLatin1String(link.driver));
            // A failure here replaces an earlier message, also the one about the dictionaries;
            // error() is non-empty either way.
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

// The scripted KV controller behind `unit` on COM port `port` below `root`.
struct Controller
{
    // Station 1 has to agree with the station in the node rows of the project.
    explicit Controller(const char *unit)
        : device(QStringLiteral("keyence/kvdevice.py"),
                 {QStringLiteral("--unit"), QLatin1String(unit), QStringLiteral("--station"), QStringLiteral("1")})
    {
    }

    // The order matters: the pty pair must exist before a link can point to it, and the device
    // then opens the slave side. The chain stops at the first step that fails. Ports count from
    // one and device names from zero, so port 1 becomes ttyO0.
    bool start(const QString &root, int port)
    {
        return line.start() && line.linkBelow(root, QStringLiteral("ttyO%1").arg(port - 1))
            && device.startSerial(line.slaveSide());
    }

    // Members are destroyed in reverse order, so the device goes first, while its line still
    // exists.
    PtyPair line;
    ScriptedDevice device;
};

} // namespace

TEST(PanelHostKeyenceSerial, EachAddressKindIsWatchedAndWrittenOnBothLinks)
{
    // The folder is deleted with this object. Declared first, it outlives the controllers whose
    // links lie in it.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The constructor is explicit, so each element has to name the type.
    Controller controllers[2] = {Controller(links[0].unit), Controller(links[1].unit)};
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(controllers[k].start(root.path(), k + 1)) << qPrintable(controllers[k].device.lastError());
        ScriptedDevice &device = controllers[k].device;
        // R00115 is element 1 × 16 + 15 of the relays; CTC1 counts with CTH0.
        ASSERT_TRUE(device.set("DM", 100, {4660}));
        // The low word comes first: 0x86A0 + 0x10000 = 0x186A0, which is 100000.
        ASSERT_TRUE(device.set("DM", 200, {0x86A0, 0x0001}));
        ASSERT_TRUE(device.set("R", 31, {1}));
        ASSERT_TRUE(device.set("T", 5, {1}));
        ASSERT_TRUE(device.set("TS", 5, {250}));
        ASSERT_TRUE(device.set("CTH", 0, {123456}));
        ASSERT_TRUE(device.set("PCTC", 1, {5000}));
    }
    KvSerialProject project;
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    // This has to be a named object: a temporary would be gone at the end of the line, before the
    // first host run.
    HostRootFolder hostRoot(root.path());

    // Two links with seven kinds each make 14 tags, all read in one run.
    QStringList watched;
    for (const KvLink &link : links)
        for (const auto &t : tagKinds)
            watched << tagName(link, t.name);
    const HostRun first = runHost({"--project", project.path(), "--watch", watched.join(QLatin1Char(',')),
                                   "--duration", "3"});
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_TRUE(first.allLinesWellFormed()) << qPrintable(first.out.join('\n'));
    // One table does for both links, since both controllers were given the same values.
    const struct { const char *kind; const char *value; } read[] = {
        {"dm100", "4660"}, {"dm200", "100000"}, {"r115", "1"}, {"t5", "1"},
        {"ts5", "250"},    {"ctc1", "123456"},  {"pctc1", "5000"},
    };
    for (const KvLink &link : links)
        for (const auto &r : read)
            EXPECT_EQ(first.values(tagName(link, r.kind)), QStringList{r.value})
                << qPrintable(tagName(link, r.kind)) << "\n" << qPrintable(first.out.join('\n'))
                << qPrintable(first.err);

    // The kind ctc1 is read above but has no row here. The double word 70000 is 0x11170, so 0x1170
    // is expected in DM 200 and 1 in DM 201.
    const struct
    {
        const char *kind;
        const char *value;
        const char *area;
        int element;
        QList<int> memory;
    } writes[] = {
        {"dm100", "777", "DM", 100, {777}},
        {"dm200", "70000", "DM", 200, {0x1170, 0x0001}},
        {"r115", "0", "R", 31, {0}},
        {"t5", "0", "T", 5, {0}},
        {"ts5", "1000", "TS", 5, {1000}},
        {"pctc1", "600", "PCTC", 1, {600}},
    };
    for (int k = 0; k < 2; ++k) {
        for (const auto &w : writes) {
            const QString tag = tagName(links[k], w.kind);
            // The tag is watched in the same run that writes it, so the run shows whether the new
            // value is also read back.
            const HostRun run = runHost({"--project", project.path(), "--watch", tag, "--write",
                                         tag + "=" + QLatin1String(w.value), "--duration", "1"});
            // This assertion ends the whole test at the first failed run, so the message names the
            // tag.
            ASSERT_EQ(run.exitCode, 0) << qPrintable(tag) << ": " << qPrintable(run.err);
            EXPECT_EQ(run.lastValue(tag), QLatin1String(w.value)) << qPrintable(tag) << "\n"
                                                                  << qPrintable(run.out.join('\n'));
            // As many elements are read as the row lists, two for dm200 and one for the others.
            EXPECT_EQ(controllers[k].device.get(QLatin1String(w.area), w.element, w.memory.size()), w.memory)
                << qPrintable(tag);
        }
        // The neighbours of the written bits and words kept their values.
        EXPECT_EQ(controllers[k].device.get("R", 30, 3), QList<int>({0, 0, 0})) << links[k].prefix;
        // DM 101 follows the single word written at DM 100 and was not set by the test, so it
        // still has to be 0.
        EXPECT_EQ(controllers[k].device.get("DM", 101, 1), QList<int>({0})) << links[k].prefix;
    }
}
