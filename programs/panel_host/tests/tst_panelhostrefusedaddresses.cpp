// The host end to end on links whose device or driver refuses some
// addresses, against the families' scripted devices: an address the driver
// does not send (Q5 on the A-series computer link) and addresses the device
// answers with its error reply fail alone, beside twenty good tags that
// read and write in the same run. One table holds a row for every plug-in
// of the identity table whose device refuses an address with a reply of
// its protocol, of its own or, for a device that refuses none, for one
// request its scripted device is told to refuse; a guard names the others
// with their reasons. The computer link's NAK beside a driver's refusal and
// Modbus exception 2 from the libmodbus slave have tests of their own. A
// device that drops every connection is connected again once a second, not
// at the poll rate.
#include "modbustestslave.h"
#include "refusingfamilies.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace {

constexpr int goodCount = refusingGoodCount;

QString dWord(int i)
{
    return QStringLiteral("D%1").arg(100 + i);
}

QString firstValue(int i)
{
    return QString::number(1000 + i);
}

QString writtenValue(int i)
{
    return QString::number(2000 + i);
}

void setGoodWords(ScriptedDevice &device, const QString &area = QStringLiteral("D"))
{
    for (int i = 0; i < goodCount; ++i)
        ASSERT_TRUE(device.set(area, 100 + i, {1000 + i}));
}

void expectWrittenWords(ScriptedDevice &device, const QString &area = QStringLiteral("D"))
{
    EXPECT_EQ(device.get(area, 100, goodCount), [] {
        QList<int> values;
        for (int i = 0; i < goodCount; ++i)
            values << 2000 + i;
        return values;
    }());
}

class PanelHostTcpFamily : public ::testing::TestWithParam<TcpFamily>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
    }

    QString word(int i) const { return QLatin1String(GetParam().wordArea) + QString::number(100 + i); }

    ScriptedDevice device{QLatin1String(GetParam().script), GetParam().arguments};
};

using PanelHostReconnectPacing = PanelHostTcpFamily;

std::string familyName(const ::testing::TestParamInfo<TcpFamily> &info)
{
    return info.param.name;
}

std::string refusingFamilyName(const ::testing::TestParamInfo<RefusingFamily> &info)
{
    return info.param.name;
}

using PanelHostRefusedAddresses = RefusingDeviceTest<RefusingFamily>;
using PanelHostUnusedErrorCode = RefusingDeviceTest<UnusedCode>;

} // namespace

TEST_P(PanelHostRefusedAddresses, AnAddressTheDeviceRefusesFailsAloneBesideTwentyGoodTags)
{
    const RefusingFamily &family = GetParam();
    if (!family.fault.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(orderFault(family.fault));
    }
    const QString path = buildProject();
    ASSERT_FALSE(path.isEmpty());

    const auto written = [this](int i) { return writtenValue(i); };
    const HostRun run = RefusedNeighbours::run(path, family.count, {"refused"}, written, family.seconds);
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(run, family.count, {"refused"},
                                                                      [this](int i) { return firstValue(i); }));
    for (int i = 0; i < family.count; ++i)
        EXPECT_EQ(word(i), elements(writtenNumber(i))) << qPrintable(address(i));
    if (!family.serial) {
        EXPECT_EQ(device().acceptedConnections(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostRefusedAddresses, ::testing::ValuesIn(refusingFamilies()),
                         refusingFamilyName);

namespace {

std::string unusedCodeName(const ::testing::TestParamInfo<UnusedCode> &info)
{
    return info.param.family.name;
}

} // namespace

// Watched beside the good words, four of them written and the refused
// address written once: the good words show their values first and the
// writes land, the station stays Normal, the error answer is told once
// with its code, and the device is asked the refused address no more than
// once a poll and its write once.
TEST_P(PanelHostUnusedErrorCode, AnErrorAnswerOfACodeTheDriverDoesNotKnowFailsItsCommandAlone)
{
    const UnusedCode &row = GetParam();
    for (const QJsonObject &fault : row.faults)
        ASSERT_NO_FATAL_FAILURE(orderFault(fault));
    const QString path = buildProject();
    ASSERT_FALSE(path.isEmpty());
    QStringList watched{"refused"};
    QStringList arguments{"--project", path, "--write", "refused=" + refusedWrite()};
    for (int i = 0; i < family().count; ++i) {
        watched.prepend(RefusedNeighbours::goodName(i));
        if (i < 4)
            arguments << "--write" << RefusedNeighbours::goodName(i) + "=" + writtenValue(i);
    }
    const HostRun run = runHost(arguments + QStringList{"--watch", watched.join(','), "--duration", family().seconds});
    ASSERT_TRUE(run.finished);
    // A written word may show its written value first when the write comes
    // in the same round as its first read (a loaded machine).
    for (int i = 0; i < family().count; ++i) {
        const QString first = run.values(RefusedNeighbours::goodName(i)).value(0);
        EXPECT_TRUE(first == firstValue(i) || (i < 4 && first == writtenValue(i)))
            << i << ": " << qPrintable(first) << "\n" << qPrintable(run.err);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(word(i), elements(writtenNumber(i))) << qPrintable(address(i));
    EXPECT_TRUE(run.values("refused").isEmpty()) << "the fault missed its requests:\n"
                                                  << qPrintable(device().requests().join('\n'));
    EXPECT_FALSE(run.err.contains(QStringLiteral(" in error"))) << qPrintable(run.err);
    const QStringList told = run.err.split('\n').filter(QRegularExpression(QStringLiteral("\\brefused (failed|refused): ")));
    ASSERT_EQ(told.size(), 1) << qPrintable(run.err);
    EXPECT_TRUE(told.first().contains(row.codeText)) << qPrintable(told.first());
    const int polls = requestsHolding(device(), row.goodRead);
    EXPECT_GT(polls, 1);
    EXPECT_LE(requestsHolding(device(), row.refusedRead), polls) << qPrintable(device().requests().join('\n'));
    EXPECT_EQ(requestsHolding(device(), row.refusedWrite), row.refusedWrites)
        << qPrintable(device().requests().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostUnusedErrorCode, ::testing::ValuesIn(unusedCodes()), unusedCodeName);

namespace {

// The family's row of unusedCodes() named `name`, its device answering with
// `code` instead (the fault's "code", "char" or "number"), told `codeText`,
// with four good words.
UnusedCode withCode(const std::string &name, const QJsonValue &code, const QString &codeText,
                    const std::string &suffix)
{
    const QList<UnusedCode> rows = unusedCodes();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const UnusedCode &r) { return r.family.name == name; });
    if (found == rows.end())
        qFatal("no row %s in the table of unused codes", name.c_str());
    UnusedCode row = *found;
    row.family.name += suffix;
    row.family.fault = {};
    row.family.count = 4;
    row.codeText = codeText;
    for (QJsonObject &fault : row.faults) {
        for (const char *key : {"code", "char", "number"}) {
            if (fault.contains(QLatin1String(key)))
                fault[QLatin1String(key)] = code;
        }
    }
    return row;
}

// The codes the drivers once took for a fault of the line or of the
// station on the way, each the device's answer: Host Link C mode's end
// code 13 (its FCS error), the computer links' NAK 01 to 05 (the faults
// the PLC found in the request; all five on the AJ71, one on each other
// plug-in), the FBs error character 5, VarCom's ERR 2 and the FINS main
// codes 01, 02, 03 and 05 on TCP and on Host Link.
QList<UnusedCode> onceLineCodeAnswers()
{
    QList<UnusedCode> rows;
    for (const char *family : {"HostLinkCMode", "HostLinkDpa"})
        rows << withCode(family, "13", QStringLiteral("end code: 13"), "Code13");
    for (const char *code : {"01", "02", "03", "04", "05"})
        rows << withCode("ComputerLink", code, QStringLiteral("error code=") + QLatin1String(code),
                         std::string("Nak") + code);
    const struct { const char *family, *code, *text; } computerLinks[] = {
        {"ComputerLinkAnA", "01", "error code=01"}, {"ComputerLinkFormat4", "02", "error code=02"},
        {"ComputerLinkFx3u", "04", "error code:04"}, {"ComputerLinkFx", "05", "error code:05"}};
    for (const auto &link : computerLinks)
        rows << withCode(link.family, link.code, QLatin1String(link.text), std::string("Nak") + link.code);
    for (const char *family : {"FenmarFbs", "FenmarFbsTcp"})
        rows << withCode(family, "5", QStringLiteral("error code 5H"), "Char5");
    rows << withCode("PbaVarCom", 2, QStringLiteral("ERR 2"), "Err2");
    const struct { int code; const char *text; } finsCodes[] = {
        {0x0101, "0101"}, {0x0205, "0205"}, {0x0302, "0302"}, {0x0501, "0501"}};
    for (const auto &fins : finsCodes) {
        const std::string suffix = std::string("End") + fins.text;
        rows << withCode("Fins", fins.code, QStringLiteral("end code = %1H").arg(QLatin1String(fins.text)), suffix);
        rows << withCode("FinsHostLink", fins.code, QStringLiteral("error code: ") + QLatin1String(fins.text), suffix);
    }
    return rows;
}

// The NAK families: the Lust drive's bare NAK of a parameter it does not
// have (99), and the FR-A700's NAK with the error characters 0, 2, 4 and 7
// (the faults it found in the request) for the read and write of Pr.50;
// and the codes once taken for the line's. Each with the bytes of the
// refused read and write and of the first good word's read, and the reason
// told.
QList<UnusedCode> nakAnswers()
{
    // EOT, station "A", "70", the parameter, the index; a write has STX
    // after the station.
    RefusingFamily lust = refusingFamily("Lust");
    lust.count = 4;
    QList<UnusedCode> rows{{lust, {}, {"A7009900000"}, {"A\x02" "7009900000"}, {"A70012001000"}, "invalid param no."}};
    // ENQ, station 00, the instruction code: Pr.50 reads with 32 and writes
    // with B2 on page 00, Pr.100 reads with 00 on page 01.
    for (const char *code : {"0", "2", "4", "7"}) {
        UnusedCode row{refusingFamily("FrA700"), {}, {"\x05" "0032"}, {"\x05" "00B2"}, {"\x05" "0000"},
                       QStringLiteral("error code: H") + QLatin1String(code)};
        row.family.name += std::string("Nak") + code;
        row.family.fault = {};
        row.family.count = 4;
        for (const RequestBytes &bytes : {row.refusedRead, row.refusedWrite})
            row.faults.append(QJsonObject{{"mode", "nak"}, {"code", code}, {"match", requestText(bytes.first())}});
        rows.append(row);
    }
    return rows + onceLineCodeAnswers();
}

using PanelHostNakAnswer = RefusingDeviceTest<UnusedCode>;

// How long the device took from the first read of `goodRead` to the
// `reads`-th after it, in the run `arguments` start; -1 when that many
// never came. `more` holds the run until it is met too.
qint64 spanOfGoodReads(ScriptedDevice &device, const QStringList &arguments, const RequestBytes &goodRead, int reads,
                       HostRun &run,
                       const std::function<bool(const HostRun &)> &more = [](const HostRun &) { return true; })
{
    QElapsedTimer clock;
    clock.start();
    qint64 first = -1;
    qint64 last = -1;
    run = runUntil(arguments, [&](const HostRun &running) {
        const int heard = requestsHolding(device, goodRead);
        if (heard >= 1 && first < 0)
            first = clock.elapsed();
        if (heard >= 1 + reads && last < 0)
            last = clock.elapsed();
        return last >= 0 && more(running);
    });
    return last < 0 ? -1 : last - first;
}

} // namespace

// One parameter refused with a NAK, first in the poll beside four good
// ones, and written once: the good parameters show their values and are
// read about as often as in the same run without the refused one, the
// station stays Normal, the refusal is told once with its reason, and the
// refused read goes out at most once a poll and its write once.
TEST_P(PanelHostNakAnswer, ANakFailsItsCommandAloneAndTheGoodParametersKeepTheirRate)
{
    const UnusedCode &row = GetParam();
    const QString path = buildProject();
    ASSERT_FALSE(path.isEmpty());
    QStringList good;
    for (int i = 0; i < family().count; ++i)
        good << RefusedNeighbours::goodName(i);
    constexpr int reads = 10;

    HostRun faultFree;
    const qint64 faultFreeSpan = spanOfGoodReads(device(), {"--project", path, "--watch", good.join(',')},
                                                 row.goodRead, reads, faultFree);
    ASSERT_GT(faultFreeSpan, -1) << qPrintable(faultFree.err);

    for (const QJsonObject &fault : row.faults)
        ASSERT_NO_FATAL_FAILURE(orderFault(fault));
    ASSERT_TRUE(device().clearLog());
    HostRun run;
    const qint64 span = spanOfGoodReads(
        device(),
        {"--project", path, "--watch", (QStringList{"refused"} + good).join(','), "--write", "refused=" + refusedWrite()},
        row.goodRead, reads, run, [&](const HostRun &running) {
            return requestsHolding(device(), row.refusedRead) >= 2
                && running.err.contains(QStringLiteral("failed to write refused"));
        });
    ASSERT_TRUE(run.finished);
    const QString log = device().requests().join('\n');
    ASSERT_GT(span, -1) << "the good parameters were not read " << reads << " times\n" << qPrintable(run.err) << "\n"
                        << qPrintable(log);
    // A round costs one exchange more than without the refused parameter;
    // room for a busy machine.
    EXPECT_LE(span, 3 * faultFreeSpan + 1500) << "without the refused parameter " << faultFreeSpan << " ms\n"
                                              << qPrintable(run.err);
    for (int i = 0; i < family().count; ++i)
        EXPECT_EQ(run.values(RefusedNeighbours::goodName(i)).value(0), firstValue(i)) << qPrintable(run.err);
    EXPECT_TRUE(run.values("refused").isEmpty()) << qPrintable(log);
    EXPECT_FALSE(run.err.contains(QStringLiteral(" in error"))) << qPrintable(run.err);
    const QStringList told =
        run.err.split('\n').filter(QRegularExpression(QStringLiteral("\\brefused (failed|refused): ")));
    ASSERT_EQ(told.size(), 1) << qPrintable(run.err);
    EXPECT_TRUE(told.first().contains(row.codeText)) << qPrintable(told.first());
    EXPECT_TRUE(run.err.contains(QStringLiteral("failed to write refused = ") + refusedWrite())) << qPrintable(run.err);
    // Asked first in each round: the run may end between it and the good ones.
    EXPECT_LE(requestsHolding(device(), row.refusedRead), requestsHolding(device(), row.goodRead) + 1)
        << qPrintable(log);
    EXPECT_EQ(requestsHolding(device(), row.refusedWrite), 1) << qPrintable(log);
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostNakAnswer, ::testing::ValuesIn(nakAnswers()), unusedCodeName);

namespace {

// The plug-ins of the identity table whose protocol's error reply carries
// no code, each with why.
const std::map<std::string, const char *> &pluginsWithoutErrorCodes()
{
    static const char bareNak[] = "its device answers a refusal with a bare NAK, without a code";
    static const char noReason[] =
        "its device's only refusal is a bare NAK, a \"?\", a refusal frame without a reason or silence";
    static const char notAsked[] = "its device is not asked for addresses";
    static const char bridge[] =
        "it reads and writes the BACnet bridge server's image; the device's refusals are the server's, told through "
        "the host in tst_panelhostbacnetbridgevalues.cpp";
    static const std::map<std::string, const char *> reasons = {
        {"s7_300_mpi_drv", "it reads and writes the MPI adapter's image and never sees the PLC's answer"},
        {"s5_as511_drv", "the AS511 refusal is a bare DLE NAK"},
        {"fx2n_progport_drv", bareNak}, {"fx_progport_drv", bareNak}, {"fx3u_progport_drv", bareNak},
        {"winmo_plc_b_drv", bareNak}, {"winmo_plc_c_drv", bareNak}, {"winmo_plc_d_drv", bareNak},
        {"winmo_plc_e_drv", bareNak}, {"winmo_plc_f_drv", bareNak}, {"koyo_directnet_drv", bareNak},
        {"lust_servo_drv", bareNak},
        {"tecoasciiservo", noReason}, {"animatics_motor_drv", noReason}, {"mkscontroller", noReason},
        {"agilent_gauge_drv", noReason}, {"optex_disp5_drv", noReason}, {"optex_disp33_drv", noReason},
        {"scale", noReason}, {"ledpanel", noReason}, {"sir_ctl_drv", noReason}, {"zr420", noReason},
        {"hust_controller_drv", noReason},
        {"estic_handy_drv", notAsked}, {"labelPrinter", notAsked}, {"rgblamp", notAsked}, {"barcode", notAsked},
        {"kovrin", notAsked}, {"vehiclediag", notAsked}, {"offine", notAsked},
        {"gaming_mcu_drv", notAsked}, {"siruba_mes_drv", notAsked}, {"siruba_sewing_drv", notAsked},
        {"torque_tool_drv", notAsked}, {"internal", "no device: the panel's own memory"},
        {"bacnet_bridge_drv", bridge},
    };
    return reasons;
}

} // namespace

// Every plug-in whose protocol answers with an error code has its row;
// the others are named with their reason.
TEST(PanelHostUnusedErrorCodeCoverage, EveryPluginWithErrorCodesHasItsRow)
{
    std::vector<std::string> rows;
    for (const UnusedCode &row : unusedCodes())
        rows.push_back(row.family.driver.toStdString());
    expectEachPluginOnce(rows, {&pluginsWithoutErrorCodes()});
}

namespace {

// The plug-ins of the identity table without a row above, each with why
// (docs/drivers.md gives the same).
const std::map<std::string, const char *> &refusalsElsewhereOrNone()
{
    static const char bareNak[] = "its device answers a wrong sum and a wrong address with the same bare NAK";
    static const char noReason[] =
        "its device's only refusal is a bare NAK, a \"?\", a refusal frame without a reason or silence";
    static const char notAsked[] = "its device is not asked for addresses";
    static const char bridge[] =
        "it reads and writes the BACnet bridge server's image; the device's refusals are the server's, told through "
        "the host in tst_panelhostbacnetbridgevalues.cpp";
    static const std::map<std::string, const char *> reasons = {
        {"melsec_aj71_drv", "PanelHostComplinkRefusals below: an address the driver refuses beside NAK 06"},
        {"compactlogix_eip_drv", "tst_panelhostlogixrefusals.cpp"},
        {"micro800_eip_drv", "tst_panelhostlogixrefusals.cpp"},
        {"yamatake_dmc_drv", "its end codes refuse the registers of its run: tst_panelhostmultidrop.cpp"},
        {"yamatakedcp",
         "its words are the reads of the SDC plug-in it loads (the YamatakeSdc row); its own controller's end code "
         "42 in tst_panelhostmultidrop.cpp"},
        {"s7_300_mpi_drv", "it reads and writes the MPI adapter's image and never sees the PLC's answer"},
        {"s5_as511_drv", "the AS511 refusal is a bare DLE NAK"},
        {"fx2n_progport_drv", bareNak}, {"fx_progport_drv", bareNak}, {"fx3u_progport_drv", bareNak},
        {"winmo_plc_b_drv", bareNak}, {"winmo_plc_c_drv", bareNak}, {"winmo_plc_d_drv", bareNak},
        {"winmo_plc_e_drv", bareNak}, {"winmo_plc_f_drv", bareNak}, {"koyo_directnet_drv", bareNak},
        {"toshibalink",
         "it reads whole areas, which its controller serves whole: no read of one address is refused (its error "
         "message has a row in the unused-code table)"},
        {"ipp_link_drv", "it connects before each access and disconnects after it, where a row keeps one "
                         "connection for the run; its exception beside good outputs is its row of the unused-code "
                         "table"},
        {"vigor_ascii_drv", "its protocol leaves its error codes to the controller, and its addresses are 16-bit "
                            "byte offsets of the controller's memory, which every tag's address falls in"},
        {"tecoasciiservo", noReason}, {"animatics_motor_drv", noReason}, {"mkscontroller", noReason},
        {"agilent_gauge_drv", noReason}, {"optex_disp5_drv", noReason}, {"optex_disp33_drv", noReason},
        {"scale", noReason}, {"ledpanel", noReason}, {"sir_ctl_drv", noReason}, {"zr420", noReason},
        {"hust_controller_drv", noReason},
        {"estic_handy_drv", notAsked}, {"labelPrinter", notAsked}, {"rgblamp", notAsked}, {"barcode", notAsked},
        {"kovrin", notAsked}, {"vehiclediag", notAsked}, {"offine", notAsked},
        {"gaming_mcu_drv", notAsked}, {"siruba_mes_drv", notAsked}, {"siruba_sewing_drv", notAsked},
        {"torque_tool_drv", notAsked}, {"internal", "no device: the panel's own memory"},
        {"bacnet_bridge_drv", bridge},
    };
    return reasons;
}

} // namespace

// A new plug-in joins the table with its row or the list of those without
// one, with its reason; neither names a plug-in the identity table lacks.
TEST(PanelHostRefusedAddressesCoverage, EveryPluginHasItsRowOrAReason)
{
    std::vector<std::string> rows;
    for (const RefusingFamily &family : refusingFamilies())
        rows.push_back(family.driver.toStdString());
    expectEachPluginOnce(rows, {&refusalsElsewhereOrNone()});
}

TEST_P(PanelHostReconnectPacing, ADeviceThatDropsEveryConnectionIsConnectedAgainOnceASecond)
{
    ASSERT_TRUE(device.fault("drop", 100000));
    const EthernetLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model),
                                      device.tcpPort(), GetParam().station,
                                      RefusedNeighbours::goodTags(2, 4, [this](int i) { return word(i); }));
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "good0,good1", "--duration", "4"});
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.values("good0").isEmpty()) << qPrintable(run.out.join('\n'));
    // A read a second, each of the node's two attempts on a connection of
    // its own; room for one more read of a slow start.
    const int connections = device.acceptedConnections();
    EXPECT_GE(connections, 2);
    EXPECT_LE(connections, 12) << "connections in 4 s";
    EXPECT_EQ(run.err.count(QStringLiteral("station %1 in error").arg(GetParam().station)), 1)
        << qPrintable(run.err);
}

// The host tells the station's error when it comes and when it goes.
TEST_P(PanelHostReconnectPacing, TheStationsErrorIsToldWhenItComesAndWhenItGoes)
{
    ASSERT_NO_FATAL_FAILURE(setGoodWords(device, QLatin1String(GetParam().wordArea)));
    ASSERT_TRUE(device.fault("drop", 2));
    const EthernetLinkProject project(QLatin1String(GetParam().driver), QLatin1String(GetParam().model),
                                      device.tcpPort(), GetParam().station,
                                      RefusedNeighbours::goodTags(1, 4, [this](int i) { return word(i); }));
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = runHost({"--project", project.path(), "--watch", "good0", "--duration", "4"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_EQ(run.values("good0"), QStringList{"1000"}) << qPrintable(run.out.join('\n'));
    const QString station = QStringLiteral("link 1 station %1 ").arg(GetParam().station);
    const int failed = run.err.indexOf(station + QStringLiteral("in error: "));
    const int answered = run.err.indexOf(station + QStringLiteral("answers again"));
    EXPECT_GE(failed, 0) << qPrintable(run.err);
    EXPECT_GT(answered, failed) << qPrintable(run.err);
}

INSTANTIATE_TEST_SUITE_P(Families, PanelHostReconnectPacing, ::testing::Values(fins, mcBinary, mcAscii, kv5000),
                         familyName);

// The A-series computer link on a pty pair: Q5 is no address the link
// carries, D9300 lies past the PLC's D area (NAK 06).
TEST(PanelHostComplinkRefusals, AnAddressTheDriverOrThePlcRefusesFailsAloneBesideTwentyGoodTags)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    DeviceOnPort line{QStringLiteral("melsec_complink/complinkdevice.py"),
                      {QStringLiteral("--line"), QStringLiteral("a"), QStringLiteral("--format"), QStringLiteral("1")}};
    ASSERT_NO_FATAL_FAILURE(line.start(root.path(), "ttyO0"));
    ASSERT_NO_FATAL_FAILURE(setGoodWords(line.device));
    QJsonArray tags = RefusedNeighbours::goodTags(goodCount, 4, dWord);
    tags.append(RefusedNeighbours::tag(101, "q5", 4, "Q5"));
    tags.append(RefusedNeighbours::tag(102, "d9300", 4, "D9300"));
    const SerialLinkProject project({{"melsec_aj71_drv", "Mitsubishi AJ71", 19200}}, tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());
    HostRootFolder hostRoot(root.path());

    const QStringList refused{"q5", "d9300"};
    const HostRun run = RefusedNeighbours::run(project.path(), goodCount, refused, writtenValue, "4");
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(run, goodCount, refused, firstValue));
    expectWrittenWords(line.device);
}

// HR20000 lies past the slave's 10000 holding registers: exception 2. HR100
// is the slave's register 99.
TEST(PanelHostModbusRefusals, ARegisterTheSlaveDoesNotHaveFailsAloneBesideTwentyGoodTags)
{
    QStringList sets;
    for (int i = 0; i < goodCount; ++i)
        sets << QStringLiteral("HR:%1=%2").arg(99 + i).arg(1000 + i);
    ModbusTestSlave slave(sets);
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    QJsonArray tags = RefusedNeighbours::goodTags(goodCount, 4, [](int i) { return QStringLiteral("HR%1").arg(100 + i); });
    tags.append(RefusedNeighbours::tag(101, "refused", 4, "HR20000"));
    const EthernetLinkProject project(QStringLiteral("mb_tcp_slave_drv"), QStringLiteral("Modbus TCP"), slave.port(), 1,
                                      tags);
    ASSERT_TRUE(project.error().isEmpty()) << qPrintable(project.error());

    const HostRun run = RefusedNeighbours::run(project.path(), goodCount, {"refused"}, writtenValue);
    EXPECT_NO_FATAL_FAILURE(RefusedNeighbours::expectRefusedFailAlone(run, goodCount, {"refused"}, firstValue));
    QVector<quint16> written;
    for (int i = 0; i < goodCount; ++i)
        written << quint16(2000 + i);
    EXPECT_EQ(slave.readRegisters(99, goodCount), written);
}
