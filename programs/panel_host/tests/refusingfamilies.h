#ifndef REFUSINGFAMILIES_H
#define REFUSINGFAMILIES_H

// The families of the host's refusal tables: each plug-in's scripted
// device, where its good words lie and one address its device refuses or is
// told to answer with an error, and the fixture that runs a row's device and
// project. The tables over the plug-in identity table share them.
#include "deviceonport.h"
#include "hostrun.h"
#include "refusedneighbours.h"
#include "scripteddevice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// How many good words a row has unless it says otherwise.
constexpr int refusingGoodCount = 20;

// One TCP family: its plug-in, its model and how its device starts.
struct TcpFamily
{
    const char *name;
    const char *driver;
    const char *model;
    const char *script;
    QStringList arguments;
    int station;
    const char *wordArea;       // "D100" is word 100 of "D"
    const char *refusedAddress; // one the device answers with an error
};

void PrintTo(const TcpFamily &family, std::ostream *os);

extern const TcpFamily fins, mcBinary, mcAscii, slmp, mc1e, kv5000;

// Where a family's good words lie: the i-th at address `form` with
// 100 + step * i, element 100 + step * i of the device's `area`; in an area
// of bytes (`bytes`) a word is two elements, high byte first. A family of
// bit areas (`bits`) has good bits instead, of one element each. An `area`
// with "%1" is one area a word (a controller's tag), the word its element
// 0: "G%1" has the word of address number n in area "Gn".
struct WordPlace
{
    const char *form;
    const char *area;
    int step = 1;
    bool bytes = false;
    // The device's element of address number n is n + offset.
    int offset = 0;
    // The first good word's number.
    int first = 100;
    bool bits = false;
};

// A family whose device refuses an address with an error reply of its
// protocol: its plug-in and device, on TCP or on COM1 (a pty pair), the
// place of its good words and the address its device refuses.
struct RefusingFamily
{
    std::string name;
    QString driver;
    QString model;
    QString script;
    QStringList arguments;
    bool serial;
    int station;
    WordPlace words;
    QString refusedAddress;
    // How long the host runs: a serial line takes longer for 21 reads and
    // 20 writes.
    QString seconds = QStringLiteral("3");
    // A fault the device gets before the run (its "mode" and parameters),
    // for a refusal the device makes of one request only.
    QJsonObject fault = {};
    // How many good words: as many as the device has in one run.
    int count = refusingGoodCount;
    // Off the serial line, datagrams rather than a TCP connection.
    bool udp = false;
    // The good and the refused tags' type (a bit family's are bits).
    int tagType = 4;
    // The device's loopback address for datagrams, when not 127.0.0.1: a
    // controller whose peer binds the same port number on 127.0.0.1.
    QString udpHost = {};
    // The plug-ins the driver loads beside it.
    QStringList companions = {};
};

void PrintTo(const RefusingFamily &family, std::ostream *os);

RefusingFamily onSerial(const char *name, const char *driver, const char *model, const char *script,
                        const QStringList &arguments, int station, const WordPlace &words, const char *refusedAddress,
                        const QJsonObject &fault = {}, int count = refusingGoodCount);
RefusingFamily onLoopback(RefusingFamily family);

// The bytes of `text` as the hexadecimal digits a fault's "match" takes.
QString requestText(const QByteArray &text);

// Every family of the refused-address table.
QList<RefusingFamily> refusingFamilies();
// The family's row of refusingFamilies() named `name`.
RefusingFamily refusingFamily(const std::string &name);

// Bytes a request holds, all of them.
using RequestBytes = QList<QByteArray>;

// A family's row with, for the table of error answers of codes no driver
// knows, the faults that answer one address's read and write with such a
// code, the bytes of those requests and of the first good word's read,
// and the text of the code in the reason told.
struct UnusedCode
{
    RefusingFamily family;
    QList<QJsonObject> faults;
    RequestBytes refusedRead, refusedWrite, goodRead;
    QString codeText;
    // How often the device sees the refused write: none when the driver
    // reads a bit's area before writing it and that read is refused.
    int refusedWrites = 1;
    // What a fault of the kit's names, on a device that takes a request's
    // faults at one step of its transaction, to wait for the read's step.
    QJsonObject faultStep = {};
};

void PrintTo(const UnusedCode &row, std::ostream *os);

// Every family whose protocol answers with an error code, its device
// answering one address with a code none of its drivers knows: Modbus
// exception 0x0C, the FR-A700's NAK "9", PBA VarCom's ERR 9, the MR-J4's
// error code G, the computer links' NAK 7F, the KV host link's E9, FA-M3's
// ER 7F, FINS end code 3F3F, MC end code 7F7F, MEWTOCOL's 99, PCCC STS E0,
// the FBs error character 3, CPL end code 77 (the NX, the SDC's random
// read and reads, the DCP), the Hitachi status 7F, the CTC reply code 33,
// the Vigor VS status 7F and ASCII error 7F, Host Link C mode's end code
// 7F, the Toshiba controller's error text E77, the Logix CIP status 77,
// the ZUD-Oviv exception 0C (of outputs, a bit family).
QList<UnusedCode> unusedCodes();

// Families whose device refuses with a bare NAK (no code), each with the
// bytes of one address's read and of the first good word's: the FX
// programming-port lines, DirectNET and AS511. Their rows have no faults, writes
// nor code text.
QList<UnusedCode> bareRefusalRows();

// The requests of the device's log that hold all of `bytes`.
int requestsHolding(ScriptedDevice &device, const RequestBytes &bytes);
// Where in the device's log the first request holding all of `bytes` is
// (-1 for none), and where in it the last of them begins: a read asked
// first in the poll is in an earlier request, or earlier in the same one
// (a request that asks several addresses).
struct RequestPlace
{
    int request = -1;
    int offset = -1;
    bool operator<(const RequestPlace &other) const
    {
        return request < other.request || (request == other.request && offset < other.offset);
    }
};
inline void PrintTo(const RequestPlace &place, std::ostream *os)
{
    *os << "request " << place.request << " at " << place.offset;
}
RequestPlace firstPlaceHolding(ScriptedDevice &device, const RequestBytes &bytes);

inline const RefusingFamily &familyOf(const RefusingFamily &family)
{
    return family;
}

inline const RefusingFamily &familyOf(const UnusedCode &row)
{
    return row.family;
}

// A row's device on its line or port, its good words and its project.
template <typename Row>
class RefusingDeviceTest : public ::testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        if (family().serial) {
            ASSERT_TRUE(m_root.isValid());
            ASSERT_NO_FATAL_FAILURE(m_line.start(m_root.path(), "ttyO0"));
        } else if (!family().udpHost.isEmpty()) {
            ASSERT_TRUE(m_line.device.startUdp(family().udpHost)) << qPrintable(m_line.device.lastError());
        } else {
            ASSERT_TRUE(family().udp ? m_line.device.startUdp() : m_line.device.startTcp())
                << qPrintable(m_line.device.lastError());
        }
    }

    const RefusingFamily &family() const { return familyOf(this->GetParam()); }
    ScriptedDevice &device() { return m_line.device; }

    int number(int i) const { return family().words.first + family().words.step * i; }
    bool areaAWord() const { return QLatin1String(family().words.area).contains(QLatin1String("%1")); }
    QString area(int i) const
    {
        const QString area = QLatin1String(family().words.area);
        return areaAWord() ? area.arg(number(i)) : area;
    }
    int element(int i) const { return areaAWord() ? 0 : number(i) + family().words.offset; }
    QString address(int i) const
    {
        const WordPlace &words = family().words;
        const QString form = *words.form ? QLatin1String(words.form) : QLatin1String(words.area) + QLatin1String("%1");
        return form.arg(number(i));
    }
    QList<int> elements(int value) const
    {
        return family().words.bytes ? QList<int>{value >> 8, value & 0xFF} : QList<int>{value};
    }
    // The i-th good word's value in the device before the run, and the
    // value written to it: bits take turns.
    int firstNumber(int i) const { return family().words.bits ? i % 2 : 1000 + i; }
    int writtenNumber(int i) const { return family().words.bits ? 1 - i % 2 : 2000 + i; }
    QString firstValue(int i) const { return QString::number(firstNumber(i)); }
    QString writtenValue(int i) const { return QString::number(writtenNumber(i)); }
    int tagType() const { return family().words.bits ? 0 : family().tagType; }
    // The value written to the refused tag.
    QString refusedWrite() const { return QLatin1String(family().words.bits ? "1" : "5"); }
    void setWord(int i, int value)
    {
        ASSERT_TRUE(device().set(area(i), element(i), elements(value)));
    }
    QList<int> word(int i) { return device().get(area(i), element(i), elements(0).size()); }
    // Orders `fault` ("mode" and its parameters) for every request it waits for.
    void orderFault(const QJsonObject &fault)
    {
        QJsonObject parameters = fault;
        parameters.remove(QStringLiteral("mode"));
        ASSERT_TRUE(device().fault(fault.value(QStringLiteral("mode")).toString(), 1000000, parameters))
            << qPrintable(device().lastError());
    }
    // The good words, firstNumber(i) in the device, and the tag "refused"
    // at the family's refused address, on the family's link; the project's
    // path.
    QString buildProject()
    {
        for (int i = 0; i < family().count; ++i) {
            setWord(i, firstNumber(i));
            if (this->HasFatalFailure())
                return QString();
        }
        QJsonArray tags = RefusedNeighbours::goodTags(family().count, tagType(), [this](int i) { return address(i); });
        tags.append(RefusedNeighbours::tag(101, "refused", tagType(), family().refusedAddress));
        QString error;
        if (family().serial) {
            m_serialProject.reset(new SerialLinkProject({{family().driver, family().model, 19200, family().station}},
                                                        tags, family().companions));
            error = m_serialProject->error();
            m_hostRoot.reset(new HostRootFolder(m_root.path()));
            EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
            return error.isEmpty() ? m_serialProject->path() : QString();
        }
        m_tcpProject.reset(new EthernetLinkProject(
            family().driver, family().model, family().udp ? device().udpPort() : device().tcpPort(), family().station,
            tags, 1, 300, family().udpHost.isEmpty() ? QStringLiteral("127.0.0.1") : family().udpHost));
        error = m_tcpProject->error();
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        return error.isEmpty() ? m_tcpProject->path() : QString();
    }

private:
    QTemporaryDir m_root;
    DeviceOnPort m_line{family().script, family().arguments};
    std::unique_ptr<EthernetLinkProject> m_tcpProject;
    std::unique_ptr<SerialLinkProject> m_serialProject;
    std::unique_ptr<HostRootFolder> m_hostRoot;
};

// Plug-ins a table leaves out, each with why.
using PluginReasons = std::map<std::string, const char *>;

// A table's guard: every plug-in of the identity table has one row (its
// library named once in `rowPlugins`) or stands in one of `lists`, and
// neither names a plug-in the identity table lacks.
void expectEachPluginOnce(const std::vector<std::string> &rowPlugins,
                          std::initializer_list<const PluginReasons *> lists);

#endif // REFUSINGFAMILIES_H
