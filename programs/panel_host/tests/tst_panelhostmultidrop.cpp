// The host end to end on a serial line of two stations, for every family
// whose stations share one line: COM1 is the driver's end of the line bus
// below the host's root folder, and one scripted device of the family (a
// Modbus test slave for the Modbus plug-ins) serves each station on it.
// With both answering, each station shows its values and takes its writes;
// when one of them falls silent, the other's values keep coming within one
// time-out of their poll cycle.
// With one station switched off (its device away), and then with one whose
// tag is an address its device refuses, the other station's tags show
// their values, its writes land, it is never put in error, and the host
// ends within its duration. A device that holds readings only takes no
// writes.
#include "fixtureproject.h"
#include "hostrun.h"
#include "linebus.h"
#include "ordertaken.h"
#include "peerprocess.h"
#include "scripteddevice.h"

#include "devicetypes.h"
#include "driverinterface.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

constexpr int goodTags = 3;
// The tags of a station switched off: before the fix of each station's own
// error, each of them cost the line its time-outs every round.
constexpr int silentTags = 8;
constexpr double durationSeconds = 5;

// How the other station misbehaves.
enum class Other { Silent, Refusing };

struct MultidropFamily
{
    const char *name;
    const char *driver;
    const char *model;
    int baud;
    const char *script;
    QStringList arguments;     // the device's, besides its station
    const char *stationOption; // how the device takes its station
    int station;               // the sound station, the link's default node
    int otherStation;
    const char *address;       // a word's address, %1 its number
    int base;                  // of the number in the address
    const char *area;          // the device's memory of the words, %1 the station
    int first;                 // the first word's number
    // A word address of the other station that its device refuses; null
    // with `refusal`, a fault the device answers every request with.
    const char *refused;
    QJsonObject refusal;
    // The elements of `area` (and address numbers) one word spans, the
    // first one highest: 2 in a memory of bytes.
    int elementsPerWord = 1;
    // The plug-ins the driver loads beside it.
    QStringList companions = {};
    // The tags' data type: 4 a 16-bit word, 9 a double.
    int tagType = 4;
    // Whether the device takes writes: of one that holds readings only (a
    // gauge controller's pressures), the sound station's values alone are
    // checked.
    bool writable = true;
    // The time-outs a round costs the sound station once the other falls
    // silent: its own one, and where the family's replies do not name
    // their station the line's quiet wait after it (docs/not-done.md).
    int silenceTimeouts = 1;
    // The parameters of the device's silence fault that leave the read of
    // element `element` to station `station` unanswered and every other
    // request answered; null where the request holds the element's number
    // in ASCII digits of `base`.
    QJsonObject (*unansweredRead)(int station, int element) = nullptr;
    // Why no request reads one word alone, where none does.
    const char *noReadOfOneWord = nullptr;
    // The address's number less the element's, where they differ (a
    // Modbus register is one below its tag number).
    int addressOffset = 0;
};

void PrintTo(const MultidropFamily &family, std::ostream *out)
{
    *out << family.name;
}

// How the families' read requests spell an element, for the fault's
// "match": bytes that only the request of that element holds.

QJsonObject holding(const QByteArray &bytes)
{
    return {{"match", QString::fromLatin1(bytes.toHex())}};
}

QByteArray upperHex(int value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

// The S7 item: area V (84), then the bit address in three bytes, high first.
QJsonObject ppiRead(int, int element)
{
    const int bit = element * 8;
    return holding(QByteArray("\x84") + char(bit >> 16) + char(bit >> 8 & 0xFF) + char(bit & 0xFF));
}

// ENQ, the station and the instruction code of a parameter below 100 (on
// page 0): its number, in two hexadecimal digits each.
QJsonObject frA700Read(int station, int element)
{
    return holding('\x05' + upperHex(station, 2) + upperHex(element, 2));
}

// A read carries its data number alone between STX and ETX.
QJsonObject mrJ4Read(int, int element)
{
    return holding('\x02' + upperHex(element, 2) + '\x03');
}

// Command 20 (read words) on device A0 (D), then the decimal digits four
// bits each, the lowest first; a 10 travels doubled.
QJsonObject vigorVsRead(int, int element)
{
    QByteArray bytes("\x20\xA0");
    for (int i = 0, rest = element; i < 3; ++i, rest /= 100) {
        bytes.append(char(rest % 10 | (rest / 10 % 10) << 4));
        if (bytes.endsWith('\x10'))
            bytes.append('\x10');
    }
    return holding(bytes);
}

// Command 51 and the byte address of D n below 9000, 1C00 + 2n.
QJsonObject vigorAsciiRead(int, int element)
{
    return holding("51" + upperHex(0x1C00 + 2 * element, 4));
}

// RD and the word number in four hexadecimal digits.
QJsonObject yamatakeNxRead(int, int element)
{
    return holding("RD" + upperHex(element, 4));
}

// The memory area read 0101 of area 82 (DM words), the word and bit 00.
QJsonObject finsRead(int, int element)
{
    return holding("010182" + upperHex(element, 4) + "00");
}

// The header: the station, read ('0') of V memory ('1') and the address
// plus one; the PLC's faults wait for an enquiry unless told the step.
QJsonObject directNetRead(int station, int element)
{
    QJsonObject parameters = holding(upperHex(station, 2) + "01" + upperHex(element + 1, 4));
    parameters.insert(QStringLiteral("on"), QStringLiteral("header"));
    return parameters;
}

// The fault's parameters for `family`'s read of `element` to `station`.
QJsonObject unansweredRead(const MultidropFamily &family, int station, int element)
{
    if (family.unansweredRead)
        return family.unansweredRead(station, element);
    return holding(QByteArray::number(element, family.base).toUpper());
}

const MultidropFamily families[] = {
    {"ComputerLink", "melsec_aj71_drv", "Mitsubishi AJ71", 19200, "melsec_complink/complinkdevice.py",
     {"--line", "a", "--format", "1"}, "--station", 0, 1, "D%1", 10, "D", 100,
     // NAK 06: past the PLC's D area.
     "D9300", {}},
    {"ComputerLinkAnA", "melsec_aj71_ana_drv", "Mitsubishi AJ71 for AnA/AnU", 19200,
     "melsec_complink/complinkdevice.py", {"--line", "a", "--format", "1"}, "--station", 0, 1, "D%1", 10, "D", 100,
     "D9300", {}},
    {"ComputerLinkFormat4", "melsec_aj71_format4_drv", "Mitsubishi AJ71 Format4", 19200,
     "melsec_complink/complinkdevice.py", {"--line", "a", "--format", "4"}, "--station", 0, 1, "D%1", 10, "D", 100,
     "D9300", {}},
    {"ComputerLinkFx3u", "fx3u_complink_drv", "Mitsubishi FX3U Series 232/485BD", 9600,
     "melsec_complink/complinkdevice.py", {"--line", "fx"}, "--station", 0, 1, "D%1", 10, "D", 100, nullptr,
     {{"mode", "nak"}}},
    {"ComputerLinkFx", "fx_complink_drv", "Mitsubishi FX/FX2N Series 232/485BD", 9600,
     "melsec_complink/complinkdevice.py", {"--line", "fx"}, "--station", 0, 1, "D%1", 10, "D", 100, nullptr,
     {{"mode", "nak"}}},
    {"McSerial3c", "mc_3c_serial_drv", "Mitsubishi QJ71C24 Series", 19200, "melsec_q/mcdevice.py", {"--frame", "3c"},
     "--station", 1, 2, "D%1", 10, "D", 100, "D40000", {}},
    {"WinmoDpa", "winmo_plc_a_drv", "WINMO DPA", 9600, "omron/finsdevice.py", {"--mode", "monitor"}, "--unit", 0, 1,
     "DM%1", 10, "D", 100, "DM32768", {}},
    {"Dmc50", "yamatake_dmc_drv", "YamatakeDmc", 38400, "yamatake/dmc50controller.py", {}, "--stations", 1, 2,
     "NA%1", 16, "R@%1", 0x1000, nullptr, {{"mode", "end_code"}, {"code", "05"}}},
    {"Mewtocol", "panasonic_plc_drv", "Panasonic PLC Series", 9600, "panasonic/mewtocoldevice.py", {}, "--stations",
     1, 2, "DT%1", 10, "DT@%1", 100, "DT40000", {}},
    {"FenmarFbs", "fenmar_fbs_drv", "FBs/FBe", 9600, "fenmar/fbdevice.py", {}, "--stations", 1, 2, "R%1", 10, "%1:R",
     10, "R10000", {}},
    {"VigorVs", "vigor_bin_drv", "VS Series", 9600, "vigor/vsdevice.py", {}, "--station", 1, 2, "D%1", 10, "D", 100,
     "D10000", {}, 1, {}, 4, true, 1, vigorVsRead},
    {"VigorAscii", "vigor_ascii_drv", "VB/VH/M Series", 9600, "vigor/asciidevice.py", {}, "--station", 1, 2, "D%1",
     10, "D", 100, nullptr, {{"mode", "error"}}, 1, {}, 4, true, 1, vigorAsciiRead},
    {"FenmarFb", "fenmar", "Fenmar FB", 9600, "fenmar/fbdevice.py", {}, "--stations", 1, 2, "R%1", 10, "%1:R", 10,
     "R10000", {}},
    {"FrA700", "fr_a700_inverter_drv", "Mitsubishi FR-A700", 9600, "fr_a700/fra700device.py", {}, "--stations", 0, 1,
     "Pr.%1", 10, "Pr@%1", 1, nullptr, {{"mode", "nak"}, {"code", "4"}}, 1, {}, 4, true, 1, frA700Read},
    // Only its enquiry's answer names the station, not its data blocks.
    {"Koyo", "koyo_directnet_drv", "Koyo DirectNet Series", 9600, "koyo/directnetdevice.py", {}, "--station", 1, 2,
     "V%1", 8, "V", 02000, nullptr, {{"mode", "nak"}, {"on", "header"}}, 1, {}, 4, true, 2,
     directNetRead},
    {"YamatakeNx", "yamatake_nx_drv", "NX-D15/25", 9600, "yamatake/cplcontroller.py", {"--model", "nx"}, "--station",
     1, 2, "W%1", 10, "W", 20, nullptr, {{"mode", "end_code"}, {"code", "41"}}, 1, {}, 4, true, 1, yamatakeNxRead},
    {"YamatakeSdc", "yamatakesdc", "YamatakeSdc", 9600, "yamatake/cplcontroller.py", {"--model", "sdc"},
     "--station", 1, 2, "RAM%1", 10, "W", 100, nullptr, {{"mode", "end_code"}, {"code", "41"}}},
    // Its answers are bare values.
    {"KvL20v", "keyence_l20v_drv", "KEYENCE KV-L20V Host Link", 9600, "keyence/kvdevice.py", {"--unit", "kv-l20v"},
     "--station", 1, 2, "DM%1", 10, "DM", 100, nullptr, {{"mode", "error"}}, 1, {}, 4, true, 2},
    {"OmronC", "omron_hostlink_c_drv", "Omron C", 9600, "omron/finsdevice.py", {"--mode", "monitor"}, "--unit", 0, 1,
     "DM%1", 10, "D", 100, "DM32768", {}},
    {"OmronCsCj", "omron_fins_hostlink_drv", "Omron CS/CJ", 9600, "omron/finsdevice.py", {"--mode", "run"}, "--unit",
     0, 1, "D%1", 10, "D", 100, "D32768", {}, 1, {}, 4, true, 1, finsRead},
    // Station 3 answers the request to VW20000 with the return code of an
    // address past its V memory.
    {"Ppi", "s7_200_ppi_drv", "S7-200 PPI", 9600, "ppi/ppidevice.py", {}, "--station", 2, 3, "VW%1", 10, "V", 100,
     "VW20000", {}, 2, {}, 4, true, 1, ppiRead},
    // PC01 to PC08 are plain 16-bit parameters; error code F refuses the
    // data number of every request.
    {"MrJ4", "mr_j4_servo_drv", "Servo Amplifier MR-J4-A", 9600, "mr_j4/mrj4device.py", {}, "--stations", 0, 1,
     "PC%1", 10, "PC@%1", 1, nullptr, {{"mode", "error"}, {"code", "F"}}, 1, {}, 4, true, 1, mrJ4Read},
    // End code 42: past the controller's 1000 words. Its words are the SDC
    // plug-in's reads.
    {"YamatakeDcp", "yamatakedcp", "YamatakeDcp", 9600, "yamatake/cplcontroller.py",
     {"--model", "dcp", "--words", "1000"}, "--station", 1, 2, "RAM%1", 10, "W", 100, "RAM2000", {}, 1,
     {"yamatakesdc"}},
    // NAK: a parameter the drive does not have.
    {"LustServo", "lust_servo_drv", "LustBus ServoC/CDE Series", 57600, "servo/lustdrive.py", {}, "--station", 1, 2,
     "USIGN16:12:%1", 10, "P12", 0, "USIGN16:99:0", {}},
    // The motor carries out any text and has no refusal: a report of an
    // element past its array is echoed without a number, and the driver
    // waits out its time-out for one.
    {"SmartMotor", "animatics_motor_drv", "SmartMotor D-style RS232", 9600, "servo/smartmotor.py", {}, "--station", 1,
     2, "aw%1", 10, "aw", 10, "aw200", {}, 1, {}, 4, true, 2},
    // Every parameter number has its parameter: a poll is refused with EOT.
    // Its answers name no station.
    {"MksMc700", "mkscontroller", "MKS MC700", 9600, "instruments/mc700device.py", {}, "--station", 11, 12, "PV%1",
     16, "P", 0x1A, nullptr, {{"mode", "eot"}}, 1, {}, 4, true, 2},
    // Two MaxTune drives on an RS-232 line: each answers only while its
    // station frame selects it. ERR 3 refuses the other drive's VR reads.
    {"PbaVarCom", "pba_varcom_drv", "MaxTune VarCom with checksum", 9600, "pba/maxtunedrive.py", {}, "--station", 1,
     2, "VR%1", 10, "VR", 0, nullptr, {{"mode", "error"}, {"name", "VR"}}, 1, {}, 4, true, 2},
    // Pressures, read only; "?FF" is the controller's answer to a command
    // it does not take. Its answers name no station.
    {"Xgs600", "agilent_gauge_drv", "XGS-600 Gauge Controller", 9600, "instruments/xgs600device.py", {}, "--station",
     0, 1, "D%1", 10, "GAUGE", 0, nullptr, {{"mode", "replace"}, {"hex", "3F46460D"}}, 1, {}, 9, false, 2,
     nullptr, "its one group request reads every gauge"},
};

// The link's station `station` on the bus, a device of the family.
QStringList deviceArguments(const MultidropFamily &family, int station)
{
    return family.arguments + QStringList{QLatin1String(family.stationOption), QString::number(station)};
}

// The first element of word `word` (counted from the first) in the area.
int wordElement(const MultidropFamily &family, int word)
{
    return family.first + word * family.elementsPerWord;
}

QString wordAddress(const MultidropFamily &family, int word)
{
    // Hexadecimal digits upper case; the name as the family spells it.
    return QString(QLatin1String(family.address))
        .arg(QString::number(wordElement(family, word) + family.addressOffset, family.base).toUpper());
}

// The elements of the area that hold the word `value`, and the words of
// `elements`.
QList<int> elementsOf(const MultidropFamily &family, int value)
{
    const int bits = 16 / family.elementsPerWord;
    QList<int> elements;
    for (int shift = 16 - bits; shift >= 0; shift -= bits)
        elements.append((value >> shift) & ((1 << bits) - 1));
    return elements;
}

QList<int> wordsOf(const MultidropFamily &family, const QList<int> &elements)
{
    const int bits = 16 / family.elementsPerWord;
    QList<int> words;
    for (int i = 0; i + family.elementsPerWord <= elements.size(); i += family.elementsPerWord) {
        int word = 0;
        for (int k = 0; k < family.elementsPerWord; ++k)
            word = word << bits | elements.at(i + k);
        words.append(word);
    }
    return words;
}

QString goodName(int i)
{
    return QStringLiteral("good%1").arg(i);
}

// A project on COM1 with a node for `station`, the default, and one for
// each of `otherStations`: the good tags at `goodAddresses` on the first,
// each other station's tags "other0" ... at `otherAddresses` (the first
// station's first), their names in `others`; the tags of `tagType`; the
// driver's plug-in and its `companions` in the project's drivers folder.
QString buildStationsProject(const TempAppDir &app, const SerialLinkSpec &link, const QList<int> &otherStations,
                             const QStringList &goodAddresses, const QStringList &otherAddresses,
                             QStringList &others, int tagType = 4, const QStringList &companions = {})
{
    QJsonArray tags;
    for (const QString &address : goodAddresses)
        tags.append(QJsonObject{{"id", tags.size() + 1}, {"name", goodName(tags.size())}, {"link", 1},
                                {"type", tagType}, {"address", address}});
    for (const int otherStation : otherStations) {
        for (const QString &address : otherAddresses) {
            others.append(QStringLiteral("other%1").arg(others.size()));
            tags.append(QJsonObject{{"id", 100 + tags.size()}, {"name", others.last()}, {"link", 1},
                                    {"type", tagType},
                                    {"address", QStringLiteral("%1-%2").arg(otherStation).arg(address)}});
        }
    }
    QJsonObject description = serialLinksDescription({link}, tags);
    QJsonArray nodes = description.value(QStringLiteral("nodes")).toArray();
    const QJsonObject soundNode = nodes.at(0).toObject();
    for (const int otherStation : otherStations) {
        QJsonObject otherNode = soundNode;
        otherNode.insert(QStringLiteral("id"), nodes.size() + 1);
        otherNode.insert(QStringLiteral("station"), otherStation);
        otherNode.insert(QStringLiteral("default"), 0);
        otherNode.insert(QStringLiteral("name"), QStringLiteral("station %1").arg(otherStation));
        nodes.append(otherNode);
    }
    description.insert(QStringLiteral("nodes"), nodes);
    QString error;
    if (!FixtureProject::build(description, app.path(), &error)
        || !copyBuiltPlugins(app, QStringList{link.driver} + companions, &error))
        return error;
    return QString();
}

// A run of the host on the project watching every tag, the other
// station's first, and, when `writing`, writing 2000 + i to each good tag,
// and how long it took.
struct TimedRun
{
    HostRun run;
    qint64 elapsedMs;
};

TimedRun runWatchingAndWriting(const QString &root, const QString &project, const QStringList &others,
                               bool writing = true)
{
    QStringList watched = others;
    QStringList arguments{"--project", project};
    for (int i = 0; i < goodTags; ++i) {
        watched.append(goodName(i));
        if (writing)
            arguments << "--write" << QStringLiteral("%1=%2").arg(goodName(i)).arg(2000 + i);
    }
    arguments << "--watch" << watched.join(QLatin1Char(',')) << "--duration" << QString::number(durationSeconds);
    HostRootFolder hostRoot(root);
    QElapsedTimer took;
    took.start();
    HostRun run = runHost(arguments, 60000);
    return {run, took.elapsed()};
}

// The sound station's tags showed its values first, it was never put in
// error, the other station's tags showed nothing (a silent one was told in
// error), and the host ended within its duration. Wrap in
// EXPECT_NO_FATAL_FAILURE.
void expectTheSoundStationUntouched(const TimedRun &timed, const QStringList &others, int station, int otherStation,
                                    Other how)
{
    const HostRun &run = timed.run;
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QString output = run.out.join(QLatin1Char('\n'));
    for (int i = 0; i < goodTags; ++i)
        EXPECT_EQ(run.values(goodName(i)).value(0), QString::number(1000 + i)) << qPrintable(output);
    for (const QString &name : others)
        EXPECT_TRUE(run.values(name).isEmpty()) << qPrintable(output);
    EXPECT_FALSE(run.err.contains(QStringLiteral("station %1 in error").arg(station))) << qPrintable(run.err);
    if (how == Other::Silent)
        EXPECT_TRUE(run.err.contains(QStringLiteral("station %1 in error").arg(otherStation))) << qPrintable(run.err);
    // Start-up and the end take about a second, more on a busy machine; the
    // request under way when the duration ends gives up at once, whatever
    // its time-out.
    EXPECT_LE(timed.elapsedMs, qint64(durationSeconds * 1000) + 3000) << qPrintable(run.err);
}

// The line bus on COM1 below a root folder of its own.
class LineBusOnComOne : public ::testing::Test
{
protected:
    void startBus(int devices = 2)
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(bus.start(devices)) << qPrintable(bus.lastError());
        const QDir dev(root.path() + QStringLiteral("/dev"));
        ASSERT_TRUE(dev.mkpath(QStringLiteral(".")) && QFile::link(bus.driverSide(), dev.filePath("ttyO0")));
    }

    QTemporaryDir root;
    LineBus bus;
    TempAppDir project;
    QStringList others;
};

class PanelHostMultidrop : public LineBusOnComOne, public ::testing::WithParamInterface<MultidropFamily>
{
protected:
    void SetUp() override
    {
        const MultidropFamily &family = GetParam();
        const QList<int> stations = QList<int>{family.station} + otherStations();
        ASSERT_NO_FATAL_FAILURE(startBus(stations.size()));
        for (const int station : stations) {
            devices.push_back(std::make_unique<ScriptedDevice>(QLatin1String(family.script),
                                                               deviceArguments(family, station)));
            ASSERT_TRUE(devices.back()->startSerial(bus.deviceSides().at(int(devices.size()) - 1)))
                << qPrintable(devices.back()->lastError());
        }
        for (int i = 0; i < goodTags; ++i)
            ASSERT_TRUE(orderTaken(
                sound(), sound().set(area(family.station), wordElement(family, i), elementsOf(family, 1000 + i))));
    }

    // The stations on the line besides the sound one, a device each.
    virtual QList<int> otherStations() const { return {GetParam().otherStation}; }

    ScriptedDevice &sound() { return *devices.at(0); }
    ScriptedDevice &other(int k = 0) { return *devices.at(size_t(k) + 1); }
    // Appends the other stations' words 0 to goodTags - 1 to `addresses`,
    // each device holding 3000 + i in word i.
    void addOtherStationsWords(QStringList &addresses)
    {
        const MultidropFamily &family = GetParam();
        const QList<int> stations = otherStations();
        for (int i = 0; i < goodTags; ++i) {
            addresses.append(wordAddress(family, i));
            for (int k = 0; k < stations.size(); ++k)
                ASSERT_TRUE(orderTaken(other(k), other(k).set(area(stations.at(k)), wordElement(family, i),
                                                              elementsOf(family, 3000 + i))));
        }
    }
    QString area(int station) const
    {
        const QString area = QLatin1String(GetParam().area);
        return area.contains(QLatin1String("%1")) ? area.arg(station) : area;
    }

    // Both nodes with the time-out `timeoutMs`.
    QString buildProject(const QStringList &otherAddresses, int timeoutMs = 300)
    {
        const MultidropFamily &family = GetParam();
        QStringList good;
        for (int i = 0; i < goodTags; ++i)
            good.append(wordAddress(family, i));
        return buildStationsProject(project,
                                    {QLatin1String(family.driver), QLatin1String(family.model), family.baud,
                                     family.station, timeoutMs},
                                    otherStations(), good, otherAddresses, others, family.tagType,
                                    family.companions);
    }

    // The writes landed in the sound station's memory too.
    void runAndExpectTheSoundStationUntouched(Other how)
    {
        const MultidropFamily &family = GetParam();
        const TimedRun timed = runWatchingAndWriting(root.path(), project.path(), others, family.writable);
        EXPECT_NO_FATAL_FAILURE(expectTheSoundStationUntouched(timed, others, family.station, family.otherStation,
                                                               how));
        if (family.writable) {
            EXPECT_EQ(
                wordsOf(family, sound().get(area(family.station), family.first, goodTags * family.elementsPerWord)),
                QList<int>({2000, 2001, 2002}))
                << qPrintable(timed.run.err);
        }
    }

    // The host on the project, once `first` showed a value: the mean and
    // the longest wait between good0's values while the sound station's
    // word changes every 100 ms for `watchedMs`, the changes made and those
    // the host showed, and what the host printed in `run`.
    struct SoundWaits
    {
        double meanMs = 1e9;
        int longestMs = 0;
        int written = 0;
        int shown = 0;
        // The changes made while the host was not stopped (as
        // scripts/test-stalled stops it): one made while it was shows
        // only as the first value after it.
        double writtenWhileRunning = 0;
        // The sound station's rate as the share of the changes made while
        // the host ran that it showed: neither a writer slowed by a busy
        // machine nor a host stopped by it is a slower station.
        double shownShare() const { return writtenWhileRunning > 0 ? shown / writtenWhileRunning : 0; }
        SoundWaits &operator+=(const SoundWaits &more)
        {
            written += more.written;
            shown += more.shown;
            writtenWhileRunning += more.writtenWhileRunning;
            return *this;
        }
    };
    SoundWaits soundWaits(const QString &first, HostRun &run, int watchedMs = 4000);

    std::vector<std::unique_ptr<ScriptedDevice>> devices;
};

} // namespace

TEST_P(PanelHostMultidrop, AStationSwitchedOffLeavesTheOtherItsValuesAndWrites)
{
    const MultidropFamily &family = GetParam();
    ASSERT_TRUE(orderTaken(other(), other().goAway(600000)));
    QStringList addresses;
    for (int i = 0; i < silentTags; ++i)
        addresses.append(wordAddress(family, i));
    const QString error = buildProject(addresses);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    EXPECT_NO_FATAL_FAILURE(runAndExpectTheSoundStationUntouched(Other::Silent));
}

// A station switched off whose time-out outlasts the run holds back no
// value of the other one (a station's values go out before the poll turns
// to the next station) and no end of the run.
TEST_P(PanelHostMultidrop, AStationSilentForLongerThanTheRunHoldsBackNoValueOfTheOther)
{
    const MultidropFamily &family = GetParam();
    ASSERT_TRUE(orderTaken(other(), other().goAway(600000)));
    const QString error = buildProject({wordAddress(family, 0)}, 8000);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    QStringList watched;
    for (int i = 0; i < goodTags; ++i)
        watched.append(goodName(i));
    watched += others;
    HostRootFolder hostRoot(root.path());
    QElapsedTimer took;
    took.start();
    const HostRun run =
        runHost({"--project", project.path(), "--watch", watched.join(QLatin1Char(',')), "--duration", "3"}, 60000);
    for (int i = 0; i < goodTags; ++i)
        EXPECT_EQ(run.values(goodName(i)).value(0), QString::number(1000 + i)) << qPrintable(run.err);
    // Nor does the request under way hold the end.
    EXPECT_LE(took.elapsed(), 3000 + 3000) << qPrintable(run.err);
}

TEST_P(PanelHostMultidrop, AStationThatRefusesLeavesTheOtherItsValuesAndWrites)
{
    const MultidropFamily &family = GetParam();
    if (!family.refused) {
        QJsonObject parameters = family.refusal;
        const QString mode = parameters.take(QStringLiteral("mode")).toString();
        ASSERT_TRUE(orderTaken(other(), other().fault(mode, 1000000, parameters)));
    }
    const QString error =
        buildProject({family.refused ? QLatin1String(family.refused) : wordAddress(family, 0)});
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    EXPECT_NO_FATAL_FAILURE(runAndExpectTheSoundStationUntouched(Other::Refusing));
    // The refusal came from the other station's device, not the driver.
    EXPECT_FALSE(other().replies().isEmpty());
}

// Both stations answer: each shows its own values and takes its own
// writes, whatever the driver keeps of the station it spoke to last.
TEST_P(PanelHostMultidrop, BothStationsShowTheirOwnValuesAndTakeTheirOwnWrites)
{
    const MultidropFamily &family = GetParam();
    QStringList addresses;
    ASSERT_NO_FATAL_FAILURE(addOtherStationsWords(addresses));
    // Both answer: a time-out long enough that a busy machine keeping a
    // device from running for a while puts no station in error.
    const QString error = buildProject(addresses, 1500);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    QStringList watched = others;
    QStringList arguments{"--project", project.path()};
    for (int i = 0; i < goodTags; ++i) {
        watched.append(goodName(i));
        if (family.writable)
            arguments << "--write" << QStringLiteral("%1=%2").arg(goodName(i)).arg(2000 + i) << "--write"
                      << QStringLiteral("%1=%2").arg(others.at(i)).arg(4000 + i);
    }
    arguments << "--watch" << watched.join(QLatin1Char(',')) << "--duration" << QString::number(durationSeconds);
    HostRootFolder hostRoot(root.path());
    const HostRun run = runHost(arguments, 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    for (int i = 0; i < goodTags; ++i) {
        EXPECT_EQ(run.values(goodName(i)).value(0), QString::number(1000 + i)) << qPrintable(run.err);
        EXPECT_EQ(run.values(others.at(i)).value(0), QString::number(3000 + i)) << qPrintable(run.err);
    }
    EXPECT_FALSE(run.err.contains(QStringLiteral(" in error"))) << qPrintable(run.err);
    if (family.writable) {
        const int elements = goodTags * family.elementsPerWord;
        EXPECT_EQ(wordsOf(family, sound().get(area(family.station), family.first, elements)),
                  QList<int>({2000, 2001, 2002}))
            << qPrintable(run.err);
        EXPECT_EQ(wordsOf(family, other().get(area(family.otherStation), family.first, elements)),
                  QList<int>({4000, 4001, 4002}))
            << qPrintable(run.err);
    }
}

namespace {

// When the host printed each value of `tag`, by its own clock.
QList<QTime> printedTimes(const HostRun &run, const QString &tag)
{
    QList<QTime> times;
    for (const QString &line : run.out) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() >= 3 && fields.at(1) == tag)
            times.append(QTime::fromString(fields.at(0), QStringLiteral("hh:mm:ss.zzz")));
    }
    return times;
}

// The longest wait for a value of `times` from `from` to `to`, counted
// from the last value before `from`.
int longestWaitMs(const QList<QTime> &times, const QTime &from, const QTime &to)
{
    int longest = 0;
    QTime previous;
    for (const QTime &time : times) {
        if (time >= from && previous.isValid() && time <= to)
            longest = qMax(longest, previous.msecsTo(time));
        previous = time;
    }
    if (previous.isValid() && previous < to)
        longest = qMax(longest, previous.msecsTo(to));
    return longest;
}

} // namespace

// The sound station's word changes every 100 ms; the other station, with
// eight tags, answers and then falls silent. In that round and after it
// the sound station's values keep coming, each within one time-out of the
// poll cycle they came in before (two where the replies name no station).
TEST_P(PanelHostMultidrop, InTheRoundTheOtherFallsSilentTheSoundStationsValuesComeWithinATimeOut)
{
    const MultidropFamily &family = GetParam();
    // Longer than the room below and what the cycle before spent on the
    // other station's reads, so that one more time-out a round shows.
    constexpr int timeoutMs = 1500;
    constexpr int roomMs = 600;
    // Time enough after the other falls silent for a round of one more
    // time-out than allowed.
    const int watchedAfterMs = (family.silenceTimeouts + 1) * timeoutMs + 1000;
    QStringList addresses;
    for (int i = 0; i < silentTags; ++i)
        addresses.append(wordAddress(family, i));
    const QString error = buildProject(addresses, timeoutMs);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", project.path(), "--watch", (QStringList{goodName(0)} + others).join(','),
                      "--duration", "30"});
    // The other station answered.
    ASSERT_TRUE(host.waitForValues(others.first(), [](const QStringList &values) { return !values.isEmpty(); }));
    QElapsedTimer clock;
    clock.start();
    QTime start, away;
    for (int value = 1; clock.elapsed() < 2000 + watchedAfterMs; ++value) {
        if (!start.isValid())
            start = QTime::currentTime();
        if (!away.isValid() && clock.elapsed() >= 2000) {
            ASSERT_TRUE(orderTaken(other(), other().goAway(600000)));
            away = QTime::currentTime();
        }
        ASSERT_TRUE(orderTaken(sound(), sound().set(area(family.station), wordElement(family, 0),
                                                    elementsOf(family, 1000 + value % 500))));
        QThread::msleep(100);
    }
    const QTime end = QTime::currentTime();
    const HostRun run = host.stop();
    const QList<QTime> times = printedTimes(run, goodName(0));
    const int cycle = longestWaitMs(times, start.addMSecs(300), away);
    const int afterAway = longestWaitMs(times, away, end);
    EXPECT_GT(cycle, 0) << qPrintable(run.out.join('\n'));
    // The cycle and the time-outs, with room for a loaded machine: a round
    // that also waited for the line to go quiet, or out every tag of the
    // silent station, takes longer.
    EXPECT_LE(afterAway, cycle + family.silenceTimeouts * timeoutMs + roomMs)
        << "the poll cycle took " << cycle << " ms before\n" << qPrintable(run.err);
}

PanelHostMultidrop::SoundWaits PanelHostMultidrop::soundWaits(const QString &first, HostRun &run, int watchedMs)
{
    const MultidropFamily &family = GetParam();
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", project.path(), "--watch", (QStringList{goodName(0)} + others).join(',')});
    if (!host.waitForValues(first, [](const QStringList &values) { return !values.isEmpty(); }, 20000)) {
        run = host.stop();
        return {};
    }
    const QTime start = QTime::currentTime();
    StoppedTime stopped(host.processId());
    QElapsedTimer clock;
    clock.start();
    int written = 0;
    for (int value = 1; clock.elapsed() < watchedMs; ++value) {
        const bool set = sound().set(area(family.station), wordElement(family, 0), elementsOf(family, value % 500));
        EXPECT_TRUE(orderTaken(sound(), set));
        written += set;
        QThread::msleep(100);
    }
    const QTime end = QTime::currentTime();
    const double runningShare = 1 - double(stopped.stoppedMs()) / qMax<qint64>(1, clock.elapsed());
    run = host.stop();
    QList<QTime> timed;
    for (const QTime &time : printedTimes(run, goodName(0))) {
        if (time > start && time <= end)
            timed.append(time);
    }
    if (timed.isEmpty())
        return {};
    return {double(start.msecsTo(end)) / timed.size(), longestWaitMs(timed, start, end), written, int(timed.size()),
            written * qMax(0.0, runningShare)};
}

namespace {

// The node's time-out of the neighbour tests.
constexpr int neighbourTimeoutMs = 300;

// How long the longest of `requests` (hex) takes on a line of `baud`, at
// the link's 11 bits a character.
int longestRequestMs(const QStringList &requests, int baud)
{
    int longest = 0;
    for (const QString &request : requests)
        longest = qMax(longest, request.size() / 2);
    return (longest * 11 * 1000 + baud - 1) / baud;
}

} // namespace

// The share of the sound station's word's changes (one every 100 ms) that
// the host shows beside the other station answering every request late by
// 1.1, 1.2, 1.6, 4 and 4.5 times its time-out (a station that answers, but
// never in time), each against a run just before it with the other station
// answering in time, so that a busy machine's load weighs on both alike:
// the late station, asked on a back-off while it keeps failing, leaves the
// sound one at least 0.8 of its rate (where the frames name a station) and
// never puts it in error.
// The late-neighbour tables: every family of the table above, and the
// Modbus serial plug-ins, each station a scripted Modbus slave (which
// answers late on demand) in the plug-in's framing.
class PanelHostLateNeighbour : public PanelHostMultidrop
{
};

namespace {

// Why a late neighbour's cost to the sound station is not measured in
// `family`, or null.
const char *lateNeighbourRateLeftOut(const MultidropFamily &family)
{
    if (QLatin1String(family.driver) == QLatin1String("s7_200_ppi_drv"))
        return "its short acknowledgement (E5) names no station: a neighbour's, a little late, passes "
               "for the sound station's (docs/not-done.md)";
    return nullptr;
}

// The share of its clean rate the sound station keeps at the least beside a
// late neighbour. Where the frames name no station, every answer of the
// sound station waits for the silence after it while its neighbour keeps
// failing, and each of the neighbour's failures costs the line the quiet
// wait (docs/not-done.md).
double lateNeighbourRateBound(const MultidropFamily &family)
{
    return family.silenceTimeouts > 1 ? 0.3 : 0.8;
}

// How long the sound station's values are timed: the SDC's words come from
// a session refresh a second, and the three of them in the others' three
// seconds are too few to time.
int soundWatchMs(const MultidropFamily &family)
{
    return QLatin1String(family.driver) == QLatin1String("yamatakesdc") ? 9000 : 3000;
}

} // namespace

TEST_P(PanelHostLateNeighbour, ANeighbourAnsweringLateByAnyFactorLeavesTheSoundStationItsRateAndItsStatus)
{
    const MultidropFamily &family = GetParam();
    if (const char *why = lateNeighbourRateLeftOut(family))
        GTEST_SKIP() << why;
    QStringList addresses;
    ASSERT_NO_FATAL_FAILURE(addOtherStationsWords(addresses));
    const QString error = buildProject(addresses, neighbourTimeoutMs);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    for (const double factor : {1.1, 1.2, 1.6, 4.0, 4.5}) {
        ASSERT_TRUE(orderTaken(other(), other().clearFaults()));
        HostRun clean;
        const SoundWaits cleanWaits = soundWaits(goodName(0), clean, soundWatchMs(family));
        ASSERT_GT(cleanWaits.shown, 0) << qPrintable(clean.err);
        EXPECT_FALSE(clean.err.contains(QStringLiteral(" in error"))) << qPrintable(clean.err);
        // The link times a reply from its request's last character, and the
        // bus hands the device each request at once: the device waits the
        // longest request's time on the line more.
        const int requestMs = longestRequestMs(other().requests(), family.baud);
        ASSERT_TRUE(orderTaken(other(), other().fault(QStringLiteral("slow"), 1000000,
                                                      {{"ms", qRound(factor * neighbourTimeoutMs) + requestMs}})));
        HostRun late;
        const SoundWaits lateWaits = soundWaits(goodName(0), late, soundWatchMs(family));
        const double ratio = lateWaits.shownShare() / cleanWaits.shownShare();
        RecordProperty(QStringLiteral("rateRatioAt%1").arg(factor).toStdString(), QString::number(ratio, 'f', 2).toStdString());
        RecordProperty(QStringLiteral("shownAt%1").arg(factor).toStdString(),
                       QStringLiteral("%1/%2 beside %3/%4").arg(lateWaits.shown).arg(lateWaits.written)
                           .arg(cleanWaits.shown).arg(cleanWaits.written).toStdString());
        EXPECT_GE(ratio, lateNeighbourRateBound(family))
            << factor << " x late: the host showed " << lateWaits.shown << " of " << lateWaits.written
            << " values, " << cleanWaits.shown << " of " << cleanWaits.written << " beside a sound neighbour\n"
            << qPrintable(late.err);
        EXPECT_FALSE(late.err.contains(QStringLiteral("station %1 in error").arg(family.station)))
            << factor << "\n" << qPrintable(late.err);
    }
}

// A neighbour answering every request 3 to 6 times its time-out late: no
// value either station shows is another address's (a late reply taken for
// the next request's answer), and the sound station is never in error.
TEST_P(PanelHostLateNeighbour, ALateNeighboursRepliesAreNeverAnotherAddresssValue)
{
    const MultidropFamily &family = GetParam();
    QStringList addresses;
    ASSERT_NO_FATAL_FAILURE(addOtherStationsWords(addresses));
    const QString error = buildProject(addresses, neighbourTimeoutMs);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    for (const double factor : {3.0, 4.0, 4.5, 4.8, 5.0, 6.0}) {
        ASSERT_TRUE(orderTaken(other(), other().clearFaults()));
        ASSERT_TRUE(orderTaken(other(), other().fault(QStringLiteral("slow"), 1000000,
                                                      {{"ms", qRound(factor * neighbourTimeoutMs)}})));
        const TimedRun timed = runWatchingAndWriting(root.path(), project.path(), others, false);
        const HostRun &run = timed.run;
        ASSERT_TRUE(run.finished);
        for (int i = 0; i < goodTags; ++i) {
            for (const QString &value : run.values(goodName(i)))
                EXPECT_EQ(value, QString::number(1000 + i)) << factor << " x late, " << qPrintable(goodName(i));
            for (const QString &value : run.values(others.at(i)))
                EXPECT_EQ(value, QString::number(3000 + i)) << factor << " x late, " << qPrintable(others.at(i));
        }
        EXPECT_FALSE(run.err.contains(QStringLiteral("station %1 in error").arg(family.station)))
            << factor << "\n" << qPrintable(run.err);
    }
}

// A line of three stations: beside one answering every request ten
// time-outs late and one switched off, both asked on a back-off, the sound
// station keeps at least 0.8 of its rate (the share of its word's changes
// shown, against runs with both neighbours sound just before and after it,
// half as long each) and is never put in error, over a run long enough for
// the back-off to reach its longest and for the late station's replies to
// meet its own requests; no neighbour's value is another address's.
class PanelHostThreeStations : public PanelHostMultidrop
{
protected:
    QList<int> otherStations() const override { return {GetParam().otherStation, GetParam().otherStation + 1}; }
};

TEST_P(PanelHostThreeStations, ANeighbourTenTimeOutsLateAndASilentOneLeaveTheSoundStationItsRateAndItsStatus)
{
    const MultidropFamily &family = GetParam();
    if (const char *why = lateNeighbourRateLeftOut(family))
        GTEST_SKIP() << why;
    constexpr int watchedMs = 14000;
    QStringList addresses;
    ASSERT_NO_FATAL_FAILURE(addOtherStationsWords(addresses));
    const QString error = buildProject(addresses, neighbourTimeoutMs);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    HostRun clean;
    SoundWaits cleanWaits = soundWaits(goodName(0), clean, watchedMs / 2);
    ASSERT_GT(cleanWaits.shown, 0) << qPrintable(clean.err);
    EXPECT_FALSE(clean.err.contains(QStringLiteral(" in error"))) << qPrintable(clean.err);
    const int requestMs = longestRequestMs(other().requests(), family.baud);
    ASSERT_TRUE(orderTaken(other(0), other(0).fault(QStringLiteral("slow"), 1000000,
                                                    {{"ms", 10 * neighbourTimeoutMs + requestMs}})));
    ASSERT_TRUE(orderTaken(other(1), other(1).goAway(600000)));
    HostRun faulty;
    const SoundWaits faultyWaits = soundWaits(goodName(0), faulty, watchedMs);
    // The late device works off the requests it still holds first.
    ASSERT_TRUE(orderTaken(other(0), other(0).clearFaults()));
    ASSERT_TRUE(orderTaken(other(1), other(1).goAway(0)));
    HostRun cleanAfter;
    cleanWaits += soundWaits(goodName(0), cleanAfter, watchedMs / 2);
    EXPECT_FALSE(cleanAfter.err.contains(QStringLiteral(" in error"))) << qPrintable(cleanAfter.err);
    const double ratio = faultyWaits.shownShare() / cleanWaits.shownShare();
    RecordProperty("rateRatio", QString::number(ratio, 'f', 2).toStdString());
    RecordProperty("faultyLongestMs", faultyWaits.longestMs);
    EXPECT_GE(ratio, lateNeighbourRateBound(family))
        << "the host showed " << faultyWaits.shown << " of " << faultyWaits.written << " values (longest wait "
        << faultyWaits.longestMs << " ms), " << cleanWaits.shown << " of " << cleanWaits.written
        << " beside sound neighbours\n"
        << qPrintable(faulty.err);
    EXPECT_FALSE(faulty.err.contains(QStringLiteral("station %1 in error").arg(family.station)))
        << qPrintable(faulty.err);
    for (int i = 0; i < goodTags; ++i) {
        for (const QString &value : faulty.values(others.at(i)))
            EXPECT_EQ(value, QString::number(3000 + i)) << qPrintable(others.at(i));
        EXPECT_TRUE(faulty.values(others.at(goodTags + i)).isEmpty()) << qPrintable(others.at(goodTags + i));
    }
}

// The same beside a neighbour that leaves one of its addresses unanswered
// and answers its others: the failing command costs the sound station at
// most 2.5 time-outs a round on average (asked less often while it keeps
// failing), and neither station is put in error after the first round. The
// round it is asked in pays its time-out and the silence of one time-out
// that confirms the neighbour's next answer, asked again.
// The address left unanswered is word 40 of the other station: its
// device stays silent to the request that spells it as the family's table
// says, and to no other.
TEST_P(PanelHostMultidrop, ANeighbourLeavingOneAddressUnansweredCostsTheSoundStationAtMostTwoTimeOuts)
{
    const MultidropFamily &family = GetParam();
    if (family.noReadOfOneWord)
        GTEST_SKIP() << family.noReadOfOneWord;
    if (QLatin1String(family.driver) == QLatin1String("yamatakesdc"))
        GTEST_SKIP() << "its words come from a session refresh a second, not from the poll round: four of them "
                        "in the timed window are too few to time";
    constexpr int unanswered = 40;
    QStringList addresses{wordAddress(family, unanswered)};
    ASSERT_NO_FATAL_FAILURE(addOtherStationsWords(addresses));
    const QString error = buildProject(addresses, neighbourTimeoutMs);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    HostRun clean;
    const SoundWaits cleanWaits = soundWaits(others.at(1), clean);
    const double cleanWait = cleanWaits.meanMs;
    ASSERT_LT(cleanWait, 1e9) << qPrintable(clean.err);
    ASSERT_TRUE(orderTaken(other(), other().fault(QStringLiteral("silence"), 1000000,
                                                  unansweredRead(family, family.otherStation,
                                                                 wordElement(family, unanswered)))));
    HostRun faulty;
    const SoundWaits faultyWaits = soundWaits(others.at(1), faulty);
    const double faultyWait = faultyWaits.meanMs;
    RecordProperty("cleanWaitMs", qRound(cleanWait));
    RecordProperty("faultyWaitMs", qRound(faultyWait));
    RecordProperty("cleanLongestMs", cleanWaits.longestMs);
    RecordProperty("faultyLongestMs", faultyWaits.longestMs);
    // The fault hit the read of word 40 and no other.
    EXPECT_TRUE(faulty.values(others.at(0)).isEmpty()) << qPrintable(faulty.out.join('\n'));
    for (int i = 1; i <= goodTags; ++i)
        EXPECT_FALSE(faulty.values(others.at(i)).isEmpty()) << qPrintable(faulty.err);
    EXPECT_LE(faultyWait, cleanWait + 2.5 * neighbourTimeoutMs)
        << "the sound station's values came every " << cleanWait << " ms beside a sound neighbour\n"
        << qPrintable(faulty.err);
    // Each round pays at most the failing command's own time-out and the
    // confirming silence, where the replies name their station: the longest
    // wait is the clean one's and those two time-outs, with some room for a
    // loaded machine.
    if (family.silenceTimeouts == 1) {
        constexpr int roomMs = 250;
        EXPECT_LE(faultyWaits.longestMs, cleanWaits.longestMs + 2 * neighbourTimeoutMs + roomMs)
            << "the sound station's longest wait beside a sound neighbour was " << cleanWaits.longestMs << " ms\n"
            << qPrintable(faulty.out.join('\n')) << qPrintable(faulty.err);
    }
    EXPECT_FALSE(faulty.err.contains(QStringLiteral("station %1 in error").arg(family.station)))
        << qPrintable(faulty.err);
    EXPECT_LE(faulty.err.count(QStringLiteral(" in error")), 1) << qPrintable(faulty.err);
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostMultidrop, ::testing::ValuesIn(families),
                         [](const ::testing::TestParamInfo<MultidropFamily> &info) { return info.param.name; });

namespace {

// The Modbus serial plug-ins as families of the scripted slave: a tag's
// register is one below its number (TECO's TP03 and Delta's DVP map D0
// onto registers 0x4338 and 0x1000).
MultidropFamily modbusFamily(const char *name, const char *driver, const char *model, const char *framing,
                             const char *address = "HR%1", int firstRegister = 99, int addressOffset = 1)
{
    MultidropFamily family{name, driver, model, 9600, "modbus/modbusdevice.py", {"--framing", framing}, "--station", 1,
                           2, address, 10, "HR", firstRegister, nullptr, {}};
    family.addressOffset = addressOffset;
    return family;
}

std::vector<MultidropFamily> lateNeighbourFamilies()
{
    std::vector<MultidropFamily> all(std::begin(families), std::end(families));
    all.push_back(modbusFamily("ModbusRtuOptimized", "mb_rtu_slave_drv", "Modbus RTU", "rtu"));
    all.push_back(modbusFamily("ModbusRtuNotOptimized", "safe_mb_rtu_slave_drv", "Modbus RTU Devices (Not Optimized)",
                               "rtu"));
    all.push_back(modbusFamily("ModbusTecoServo", "teco_modbus_servo_drv", "Teco Modbus Servo", "rtu"));
    all.push_back(modbusFamily("ModbusTecoPlc", "teco_plc_drv", "TECO PLC", "rtu", "D%1", 0x4338 + 100, -0x4338));
    all.push_back(modbusFamily("ModbusAsciiOptimized", "mb_ascii_slave_drv", "Modbus ASCII Devices", "ascii"));
    all.push_back(modbusFamily("ModbusAsciiNotOptimized", "safe_mb_ascii_slave_drv",
                               "Modbus ASCII Devices (Not Optimized)", "ascii"));
    all.push_back(modbusFamily("ModbusDvpAscii", "dvp_modbus_ascii_drv", "DVP Modbus ASCII", "ascii", "D%1",
                               0x1000 + 100, -0x1000));
    return all;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Families, PanelHostLateNeighbour, ::testing::ValuesIn(lateNeighbourFamilies()),
                         [](const ::testing::TestParamInfo<MultidropFamily> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Families, PanelHostThreeStations, ::testing::ValuesIn(lateNeighbourFamilies()),
                         [](const ::testing::TestParamInfo<MultidropFamily> &info) { return info.param.name; });

// A station back from a run of failures long enough for its back-off to
// reach its longest (1, 2, then 4 s), beside a neighbour answering every
// request five time-outs late: it shows its value again within that
// back-off and 3 s of coming back, and no value either station shows is
// another address's.
class PanelHostStationComingBack : public PanelHostMultidrop
{
};

TEST_P(PanelHostStationComingBack, ItShowsItsValueWithinItsBackOffBesideALateNeighbour)
{
    const MultidropFamily &family = GetParam();
    constexpr int awayMs = 12000;
    constexpr int longestBackOffMs = 4000;
    constexpr int backWithinMs = longestBackOffMs + 3000;
    QStringList addresses;
    ASSERT_NO_FATAL_FAILURE(addOtherStationsWords(addresses));
    const QString error = buildProject(addresses, neighbourTimeoutMs);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    ASSERT_TRUE(orderTaken(other(), other().fault(QStringLiteral("slow"), 1000000, {{"ms", 5 * neighbourTimeoutMs}})));
    HostRootFolder hostRoot(root.path());
    RunningHost host({"--project", project.path(), "--watch", (QStringList{goodName(0)} + others).join(',')});
    ASSERT_TRUE(host.waitForValue(goodName(0), QStringLiteral("1000"), 20000)) << qPrintable(host.stop().err);
    ASSERT_TRUE(orderTaken(sound(), sound().goAway(awayMs)));
    QElapsedTimer away;
    away.start();
    ASSERT_TRUE(
        orderTaken(sound(), sound().set(area(family.station), wordElement(family, 0), elementsOf(family, 1500))));
    const bool shown = host.waitForValue(goodName(0), QStringLiteral("1500"), awayMs + backWithinMs);
    const qint64 backAfterMs = away.elapsed() - awayMs;
    const HostRun run = host.stop();
    ASSERT_TRUE(shown) << qPrintable(run.err);
    RecordProperty("backAfterMs", QString::number(backAfterMs).toStdString());
    EXPECT_LE(backAfterMs, backWithinMs) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("station %1 in error").arg(family.station))) << "it was away";
    for (const QString &value : run.values(goodName(0)))
        EXPECT_TRUE(value == QLatin1String("1000") || value == QLatin1String("1500")) << qPrintable(value);
    for (int i = 0; i < goodTags; ++i) {
        for (const QString &value : run.values(others.at(i)))
            EXPECT_EQ(value, QString::number(3000 + i)) << qPrintable(others.at(i));
    }
}


// A write to a station sitting out its back-off (switched off as the host
// starts, back later: while it is away, or once it is back but not yet
// asked again) is told by what the device did: written, and then in its
// memory, or failed with its cause (refused unsent while the station does
// not answer), and so within the run; never left untold.
TEST_P(PanelHostStationComingBack, AWriteToAStationOnItsBackOffIsToldByWhatTheDeviceDid)
{
    const MultidropFamily &family = GetParam();
    QStringList addresses;
    ASSERT_NO_FATAL_FAILURE(addOtherStationsWords(addresses));
    const QString error = buildProject(addresses, neighbourTimeoutMs);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    const QString write = QStringLiteral("%1 = 77").arg(others.at(0));
    // Failed at the device, or refused unsent as its station did not answer.
    const QRegularExpression failed(
        QStringLiteral("(failed to write %1|%1 not sent): \\S").arg(QRegularExpression::escape(write)));
    const struct
    {
        int awayMs;
        const char *writeWait;
    } cases[] = {{4000, "1"}, {2000, "3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.awayMs);
        ASSERT_TRUE(orderTaken(
            other(), other().set(area(family.otherStation), wordElement(family, 0), elementsOf(family, 3000))));
        ASSERT_TRUE(orderTaken(other(), other().goAway(c.awayMs)));
        HostRootFolder hostRoot(root.path());
        const HostRun run = runHost({"--project", project.path(), "--watch",
                                     (QStringList{goodName(0)} + others).join(','), "--write",
                                     others.at(0) + QStringLiteral("=77"), "--write-wait", c.writeWait, "--duration",
                                     "10"},
                                    60000);
        ASSERT_TRUE(run.finished);
        const QString told = run.out.join(QLatin1Char('\n')) + QLatin1Char('\n') + run.err;
        const bool written = told.contains(QStringLiteral("wrote ") + write);
        EXPECT_NE(written, told.contains(failed)) << "told once, written or failed with its cause\n"
                                                  << qPrintable(told);
        EXPECT_FALSE(told.contains(QStringLiteral("before it wrote"))) << qPrintable(told);
        const QList<int> held =
            wordsOf(family, other().get(area(family.otherStation), family.first, family.elementsPerWord));
        EXPECT_EQ(held, QList<int>({written ? 77 : 3000})) << qPrintable(told);
        RecordProperty(QStringLiteral("writtenAfterAway%1").arg(c.awayMs).toStdString(), written ? "yes" : "no");
    }
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostStationComingBack, ::testing::Values(families[0], families[2]),
                         [](const ::testing::TestParamInfo<MultidropFamily> &info) { return info.param.name; });

namespace {

// How a Modbus plug-in frames its requests, and so which slave serves a
// station: the libmodbus test slave speaks RTU, the pymodbus one ASCII.
enum class Framing { Rtu, Ascii };

// Each slave's tables hold this many entries: a register at or past it is
// refused (exception 2).
constexpr int slaveRegisters = 20000;

struct ModbusPlugin
{
    const char *name;
    const char *driver;
    const char *model;
    Framing framing = Framing::Rtu;
    // A register's address in the plug-in's terms, %1 its number; the
    // first good tag's number and the register it names on the wire.
    const char *address = "HR%1";
    int first = 100;
    int firstRegister = 99;
    // An address past the slave's registers.
    const char *refused = "HR30000";
    // The function a write of one word goes out with.
    int wordWrite = 16;
};

void PrintTo(const ModbusPlugin &plugin, std::ostream *out)
{
    *out << plugin.name;
}

void PrintTo(Other how, std::ostream *out)
{
    *out << (how == Other::Silent ? "Silent" : "Refusing");
}

// TECO's TP03 and Delta's DVP map D0 onto registers 0x4338 and 0x1000;
// D5000 lies past the slave's registers in both maps. The DVP writes a
// word alone with a single register write.
const ModbusPlugin modbusPlugins[] = {
    {"Optimized", "mb_rtu_slave_drv", "Modbus RTU"},
    {"NotOptimized", "safe_mb_rtu_slave_drv", "Modbus RTU Devices (Not Optimized)"},
    {"TecoServo", "teco_modbus_servo_drv", "Teco Modbus Servo"},
    {"TecoPlc", "teco_plc_drv", "TECO PLC", Framing::Rtu, "D%1", 100, 0x4338 + 100, "D5000"},
    {"AsciiOptimized", "mb_ascii_slave_drv", "Modbus ASCII Devices", Framing::Ascii},
    {"AsciiNotOptimized", "safe_mb_ascii_slave_drv", "Modbus ASCII Devices (Not Optimized)", Framing::Ascii},
    {"DvpAscii", "dvp_modbus_ascii_drv", "DVP Modbus ASCII", Framing::Ascii, "D%1", 100, 0x1000 + 100, "D5000",
     6},
};

QString modbusAddress(const ModbusPlugin &plugin, int number)
{
    return QString(QLatin1String(plugin.address)).arg(number);
}

// A Modbus test slave serves each station on the bus, in the plug-in's
// framing.
class PanelHostMultidropModbus : public LineBusOnComOne,
                                 public ::testing::WithParamInterface<std::tuple<ModbusPlugin, Other>>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startBus()); }

    const ModbusPlugin &plugin() const { return std::get<0>(GetParam()); }

    // The slave of `station` on the bus's device end `end`, its holding
    // registers from `firstRegister` on set to `values`, tracing every
    // request it answers.
    std::unique_ptr<PeerProcess> startSlave(int end, int station, int firstRegister = 0,
                                            const QStringList &values = {})
    {
        const QString device = bus.deviceSides().at(end);
        QStringList arguments{"--size", QString::number(slaveRegisters), "--trace"};
        if (!values.isEmpty())
            arguments << "--set" << QStringLiteral("HR:%1=%2").arg(firstRegister).arg(values.join(QLatin1Char(',')));
        std::unique_ptr<PeerProcess> slave;
        if (plugin().framing == Framing::Rtu)
            slave = std::make_unique<PeerProcess>(QStringLiteral(HMI_MODBUS_TEST_SLAVE),
                                                  QStringList{"--rtu", device, "--baud", "9600", "--parity", "N",
                                                              "--slave", QString::number(station)}
                                                      + arguments);
        else
            slave = std::make_unique<PeerProcess>(QStringLiteral("/usr/bin/python3"),
                                                  QStringList{QStringLiteral(HMI_PYMODBUS_SLAVE), "--port", device,
                                                              "--framer", "ascii", "--units",
                                                              QString::number(station)}
                                                      + arguments);
        slave->setReadyLine(QRegularExpression(QStringLiteral("^ready ")));
        // Python takes a while to load pymodbus on a busy machine.
        slave->setStartTimeout(15000);
        return slave->start() ? std::move(slave) : nullptr;
    }

    static QStringList tracedRequests(PeerProcess &slave)
    {
        QStringList requests;
        for (const QString &line : QString::fromLatin1(slave.output(QProcess::StandardOutput)).split('\n'))
            if (line.startsWith(QLatin1String("request ")))
                requests.append(line.mid(8));
        return requests;
    }
};

} // namespace

TEST_P(PanelHostMultidropModbus, TheOtherStationLeavesTheSoundOneItsValuesAndWrites)
{
    const Other how = std::get<1>(GetParam());
    QStringList good, values;
    for (int i = 0; i < goodTags; ++i) {
        good.append(modbusAddress(plugin(), plugin().first + i));
        values.append(QString::number(1000 + i));
    }
    const auto sound = startSlave(0, 1, plugin().firstRegister, values);
    ASSERT_TRUE(sound);
    std::unique_ptr<PeerProcess> other;
    QStringList otherAddresses{QLatin1String(plugin().refused)};
    if (how == Other::Silent) {
        otherAddresses.clear();
        for (int i = 0; i < silentTags; ++i)
            otherAddresses.append(modbusAddress(plugin(), plugin().first + i));
    } else {
        other = startSlave(1, 2);
        ASSERT_TRUE(other);
    }
    const QString error = buildStationsProject(
        project, {QLatin1String(plugin().driver), QLatin1String(plugin().model), 9600, 1}, {2}, good,
        otherAddresses, others);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);

    const TimedRun timed = runWatchingAndWriting(root.path(), project.path(), others);
    EXPECT_NO_FATAL_FAILURE(expectTheSoundStationUntouched(timed, others, 1, 2, how));
    const QStringList requests = tracedRequests(*sound);
    for (int i = 0; i < goodTags; ++i) {
        const QString write = QStringLiteral("%1 %2 1").arg(plugin().wordWrite).arg(plugin().firstRegister + i);
        EXPECT_TRUE(requests.contains(write)) << qPrintable(requests.join('\n'));
    }
    HostRootFolder hostRoot(root.path());
    const HostRun again =
        runHost({"--project", project.path(), "--watch", "good0,good1,good2", "--duration", "1.5"}, 60000);
    for (int i = 0; i < goodTags; ++i)
        EXPECT_EQ(again.values(goodName(i)).value(0), QString::number(2000 + i)) << qPrintable(again.err);
}

INSTANTIATE_TEST_SUITE_P(Plugins, PanelHostMultidropModbus,
                         ::testing::Combine(::testing::ValuesIn(modbusPlugins),
                                            ::testing::Values(Other::Silent, Other::Refusing)),
                         [](const ::testing::TestParamInfo<std::tuple<ModbusPlugin, Other>> &info) {
                             return ::testing::PrintToString(std::get<0>(info.param))
                                 + ::testing::PrintToString(std::get<1>(info.param));
                         });

namespace {

// The plug-ins for serial lines that the tables above leave out;
// docs/drivers.md gives each one's reason.
const char *const leftOut[] = {
    // No station in their frames: one device a line.
    "fx2n_progport_drv", "fx_progport_drv", "fx3u_progport_drv", "winmo_plc_b_drv", "winmo_plc_c_drv",
    "winmo_plc_d_drv", "winmo_plc_e_drv", "winmo_plc_f_drv", "melsec_q_serial_drv", "kv1k_serial_drv",
    "hitachi_plc_drv", "ctc_bin_drv", "tecoasciiservo", "optex_disp5_drv", "optex_disp33_drv", "zr420", "scale",
    "rgblamp", "estic_handy_drv", "labelPrinter", "s7_300_mpi_drv", "offine",
    // Its frames carry the controller address the panel writes into its
    // settings, one for the driver, not the node's station.
    "ledpanel",
    // MS/TP: a token-passing line the bridge server runs.
    "bacnet_bridge_drv",
    // Point-to-point lines: the S5 programming port, DF1 full duplex, the
    // HUST controller's tape frames, the SIR unit's FF EE frames.
    "s5_as511_drv", "micrologix_df1_drv", "plc5_df1_drv", "hust_controller_drv", "sir_ctl_drv",
    // Nothing asked on the line: only sent to, or heard unasked (the
    // gaming board, the Siruba MES link and sewing controller, the torque
    // tool).
    "kovrin", "barcode", "gaming_mcu_drv", "siruba_mes_drv", "siruba_sewing_drv", "torque_tool_drv",
};

QStringList onTheLineBus()
{
    QStringList names;
    for (const MultidropFamily &family : families)
        names.append(QLatin1String(family.driver));
    for (const ModbusPlugin &plugin : modbusPlugins)
        names.append(QLatin1String(plugin.driver));
    return names;
}

} // namespace

// A new plug-in for serial lines joins a table above or the list of those
// left out, with its reason in docs/drivers.md: a station chosen in the
// frames shares an RS-232 line too.
TEST(PanelHostMultidropCoverage, EveryPluginForSerialLinesIsOnTheLineBusOrLeftOutForAReason)
{
    const QStringList tested = onTheLineBus();
    QStringList left;
    for (const char *name : leftOut)
        left.append(QLatin1String(name));
    const QDir drivers(QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(QStringLiteral("drivers")));
    const QStringList libraries = drivers.entryList({QStringLiteral("lib*.so")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(libraries.isEmpty()) << qPrintable(drivers.path());
    QStringList multidrop;
    for (const QString &file : libraries) {
        QLibrary library(drivers.filePath(file));
        const auto create = reinterpret_cast<DriverInterface *(*)()>(library.resolve("CreateDriver"));
        if (!create)
            continue;
        const std::unique_ptr<DriverInterface> driver(create());
        const QString name = file.mid(3, file.size() - 6);
        // The loading tests' own plug-ins drive no device.
        if (!driver || name.startsWith(QLatin1String("test_"))
            || !(driver->supportedCommunicationFlags() & (DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485)))
            continue;
        multidrop.append(name);
        EXPECT_NE(tested.contains(name), left.contains(name)) << qPrintable(name);
    }
    for (const QString &name : tested + left)
        EXPECT_TRUE(multidrop.contains(name) || !QFile::exists(drivers.filePath("lib" + name + ".so")))
            << qPrintable(name) << " takes no serial line";
}
