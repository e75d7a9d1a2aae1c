/*
 * Brings up a table row's scripted devices, builds the project that points at them, and checks the
 * host against the devices' memory. FamilyBench::start() has to come before any run, and within it
 * the devices start before the project is built, because the port numbers they get go into the
 * project's link addresses. The steps in FamilySteps then set device memory, run the host until a
 * condition on its output holds, and compare both what it printed and what the devices hold.
 */
#include "familyhost.h"

#include "fixtureproject.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

QStringList linkDrivers(const QJsonObject &description)
{
    QStringList drivers;
    for (const QJsonValue &link : description.value(QLatin1String("links")).toArray())
        drivers.append(link.toObject().value(QLatin1String("driver")).toString());
    // Links that share a driver need its plug-in copied only once.
    drivers.removeDuplicates();
    return drivers;
}

// The --watch argument of the tags of `values`.
QString watchList(const QList<TagValue> &values)
{
    QStringList names;
    std::transform(values.begin(), values.end(), std::back_inserter(names), [](const TagValue &v) { return v.tag; });
    return names.join(QLatin1Char(','));
}

} // namespace

FamilyBench::FamilyBench(const FamilyRow &row)
    : m_row(row)
{
    // Keeps the row's order, since DeviceMemory::device is an index into this list. The devices
    // are only created here; start() opens their ports.
    for (const FamilyDevice &spec : m_row.devices)
        m_devices.push_back(std::make_unique<DeviceOnPort>(spec.script, spec.arguments));
}

void FamilyBench::start(const QJsonArray &moreTags)
{
    ASSERT_TRUE(m_root.isValid());
    QString linkAddresses;
    for (size_t k = 0; k < m_devices.size(); ++k) {
        const FamilyDevice &spec = m_row.devices.at(int(k));
        ScriptedDevice &device = m_devices[k]->device;
        // A tty takes precedence over the network fields, and a serial device adds nothing to
        // linkAddresses.
        if (!spec.tty.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(m_devices[k]->start(m_root.path(), spec.tty));
            continue;
        }
        if (!spec.udpHost.isEmpty()) {
            ASSERT_TRUE(device.startUdp(spec.udpHost)) << qPrintable(device.lastError());
            linkAddresses += linkAddress(spec.link, spec.udpHost, device.udpPort());
            continue;
        }
        ASSERT_TRUE(spec.udp ? device.startUdp() : device.startTcp()) << qPrintable(device.lastError());
        linkAddresses += loopbackLinkAddress(spec.link, spec.udp ? device.udpPort() : device.tcpPort());
    }
    QString error;
    // Stays the row's own description when there is no sample; otherwise the file read below fills
    // it.
    QJsonObject description = m_row.description;
    if (!m_row.sample.isEmpty()) {
        // A sample that leaves its links' addresses open gets the devices'.
        const QMap<QString, QString> defines{{QStringLiteral("LINK_IP_DATA"), linkAddresses}};
        ASSERT_TRUE(FixtureProject::readFile(m_row.sample, defines, description, &error)) << qPrintable(error);
    }
    if (!moreTags.isEmpty()) {
        // Adding tags needs a project with at least one link, even if each added tag names its
        // own, because first() requires a non-empty array.
        const QJsonValue firstLink =
            description.value(QLatin1String("links")).toArray().first().toObject().value(QLatin1String("id"));
        QJsonArray tags = description.value(QLatin1String("tags")).toArray();
        for (const QJsonValue &tag : moreTags) {
            QJsonObject placed = tag.toObject();
            if (!placed.contains(QLatin1String("link")))
                placed.insert(QStringLiteral("link"), firstLink);
            tags.append(placed);
        }
        // The JSON values taken out above are copies, so the extended array has to be put back to
        // take effect.
        description.insert(QStringLiteral("tags"), tags);
    }
    // Reaches rows built from a description too, which have no define to fill, and replaces an
    // address already in the settings. A row with serial devices only keeps its settings as they
    // are.
    if (!linkAddresses.isEmpty()) {
        QJsonObject settings = description.value(QLatin1String("settings")).toObject();
        settings.insert(QStringLiteral("link_ip_data"), linkAddresses);
        description.insert(QStringLiteral("settings"), settings);
    }
    ASSERT_TRUE(FixtureProject::build(description, m_app.path(), &error)) << qPrintable(error);
    ASSERT_TRUE(copyBuiltPlugins(m_app, linkDrivers(description) + m_row.companions, &error)) << qPrintable(error);
    if (m_row.dictionaries) {
        const QString dictionaries = QStringLiteral("database/drivers");
        // QFile::copy() does not overwrite, so a file already at that place would make the copy
        // fail.
        QFile::remove(m_app.filePath(dictionaries));
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(dictionaries),
                                m_app.filePath(dictionaries)))
            << "cannot copy the address dictionaries";
    }
}

HostRun FamilyBench::run(const QStringList &arguments, int timeoutMs) const
{
    HostRootFolder hostRoot(m_root.path());
    return runHost(QStringList{"--project", m_app.path()} + arguments, timeoutMs);
}

HostRun FamilyBench::runUntil(const QStringList &arguments, const std::function<bool(const HostRun &)> &done) const
{
    HostRootFolder hostRoot(m_root.path());
    // The leading :: selects the free function; without it the call would find this method and
    // recurse.
    return ::runUntil(QStringList{"--project", m_app.path()} + arguments, done);
}

namespace FamilySteps {

void presetMemory(FamilyBench &bench, const QList<DeviceMemory> &memory)
{
    for (const DeviceMemory &m : memory)
        ASSERT_TRUE(bench.device(m.device).set(m.area, m.number, m.values)) << qPrintable(m.area) << m.number;
}

void expectShown(FamilyBench &bench, const QList<TagValue> &shown)
{
    // Waits only until each tag has printed something, right or wrong, so a wrong value ends the
    // run and is reported below instead of running into a time-out.
    const HostRun run = bench.runUntil({"--watch", watchList(shown)}, [&shown](const HostRun &watched) {
        return std::all_of(shown.cbegin(), shown.cend(),
                           [&watched](const TagValue &s) { return !watched.values(s.tag).isEmpty(); });
    });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.allLinesWellFormed()) << qPrintable(run.out.join('\n'));
    // Compares the whole list: a tag that printed "0" and then the expected "21" fails, although
    // its last value is right.
    for (const TagValue &s : shown)
        EXPECT_EQ(run.values(s.tag), QStringList{s.value})
            << qPrintable(s.tag) << "\n" << qPrintable(run.out.join('\n')) << qPrintable(run.err);
}

void expectMemory(FamilyBench &bench, const QList<DeviceMemory> &memory)
{
    // Reads back as many elements as are expected: number 10 with two values covers 10 and 11. A
    // mismatch does not stop the loop, so each differing block is reported.
    for (const DeviceMemory &m : memory)
        EXPECT_EQ(bench.device(m.device).get(m.area, m.number, m.values.size()), m.values)
            << "device " << m.device << " " << qPrintable(m.area) << m.number;
}

namespace {

// The host told `w` written and printed its value.
bool shownWritten(const HostRun &run, const FamilyWrite &w)
{
    // Both signs are needed. A tag that already held the value prints it before the write is made,
    // and the message alone does not show that the value came back.
    return run.err.contains(QStringLiteral("wrote %1 = ").arg(w.tag)) && run.values(w.tag).contains(w.value);
}

void writeEachInARun(FamilyBench &bench, const QList<FamilyWrite> &writes)
{
    // A failed run stops the loop, whereas a wrong value or wrong memory is reported and the next
    // write still runs.
    for (const FamilyWrite &w : writes) {
        const HostRun run = bench.runUntil({"--watch", w.tag, "--write", w.tag + "=" + w.value},
                                           [&w](const HostRun &watched) { return shownWritten(watched, w); });
        ASSERT_EQ(run.exitCode, 0) << qPrintable(w.tag) << ": " << qPrintable(run.err);
        EXPECT_EQ(run.lastValue(w.tag), w.value) << qPrintable(w.tag) << "\n" << qPrintable(run.out.join('\n'));
        EXPECT_NO_FATAL_FAILURE(expectMemory(bench, {w.memory})) << qPrintable(w.tag);
    }
}

void writeAllInOneRun(FamilyBench &bench, const FamilyRow &row)
{
    // The written tags have to be among row.shown, since the wait below needs their printed
    // values.
    QStringList arguments{"--watch", watchList(row.shown)};
    for (const FamilyWrite &w : row.written)
        arguments << "--write" << w.tag + "=" + w.value;
    const HostRun run = bench.runUntil(arguments, [&row](const HostRun &watched) {
        return std::all_of(row.written.cbegin(), row.written.cend(),
                           [&watched](const FamilyWrite &w) { return shownWritten(watched, w); })
            && std::all_of(row.shownWhileWriting.cbegin(), row.shownWhileWriting.cend(),
                           [&watched](const TagValue &v) { return watched.values(v.tag).contains(v.value); });
    });
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // Memory is read once all writes are done, so two writes of a row must not cover the same
    // element with different values.
    for (const FamilyWrite &w : row.written)
        EXPECT_NO_FATAL_FAILURE(expectMemory(bench, {w.memory})) << qPrintable(w.tag);
    QList<TagValue> last;
    for (const FamilyWrite &w : row.written)
        last.append({w.tag, w.value});
    // The wait accepts a value seen at any time; this asks that it also was the last, so one that
    // fell back afterwards fails.
    for (const TagValue &v : last + row.shownWhileWriting)
        EXPECT_EQ(run.lastValue(v.tag), v.value) << qPrintable(v.tag) << "\n" << qPrintable(run.out.join('\n'));
}

} // namespace

void expectNoWrongValue(FamilyBench &bench, const Misbehaviour &misbehaviour)
{
    ASSERT_NO_FATAL_FAILURE(presetMemory(bench, {misbehaviour.memory}));
    ScriptedDevice &device = bench.device(misbehaviour.memory.device);
    const QString &tag = misbehaviour.shown.tag;
    for (const Misbehaviour::Spell &spell : misbehaviour.spells) {
        // Queued before the host starts, so that its first requests already meet the faults.
        for (const DeviceFault &fault : spell.faults)
            ASSERT_TRUE(device.fault(fault.mode, fault.count, fault.parameters)) << qPrintable(fault.mode);
        // Compares addresses, not contents, as two spells may hold equal faults.
        const bool last = &spell == &misbehaviour.spells.last();
        const HostRun run = bench.runUntil({"--watch", tag}, [&](const HostRun &watched) {
            // The request count runs on over all spells, so only the last run waits for it: with
            // requestsAfter at 5 it goes on until the sixth request has come.
            return watched.values(tag).contains(misbehaviour.shown.value)
                && (!last || device.requests().size() > misbehaviour.requestsAfter);
        });
        ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
        EXPECT_EQ(run.values(tag), QStringList{misbehaviour.shown.value}) << qPrintable(run.out.join('\n'));
    }
    // Catches a last run that ended before its condition held, and applies even when there are no
    // spells.
    EXPECT_GT(device.requests().size(), misbehaviour.requestsAfter);
}

void expectWritten(FamilyBench &bench, const FamilyRow &row)
{
    if (row.writes == FamilyRow::Writes::OneRunEach)
        writeEachInARun(bench, row.written);
    else
        writeAllInOneRun(bench, row);
}

} // namespace FamilySteps
