// The serial input service on its whole road: link control hands it the
// "barcode" links of a project, the test scanner's driver reads codes from
// a pseudo-terminal, and the deliveries reach a byte-map PLC link, the open
// keyboard and a file server of the test.
#include "applicationinputcontext.h"
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "controllertesting.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "fakescanner.h"
#include "imagetesting.h"
#include "interface.h"
#include "kdatastream.h"
#include "kstaticpicture.h"
#include "nulldriver.h"
#include "rootfolder.h"
#include "screenpages.h"
#include "scopedrootfolder.h"
#include "serialservice.h"
#include "serialservicesink.h"
#include "simplefileclient.h"
#include "simplefileserver.h"
#include "systemtagmanager.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int PlcLink = 2;
constexpr int WordTag = 10;
constexpr int TextTag = 11;
constexpr int BitTag = 12;
constexpr int LongTextTag = 13;

QJsonObject target(int link, int tag, const QStringList &addresses = {})
{
    return QJsonObject{{"link", link}, {"tag", tag}, {"addresses", QJsonArray::fromStringList(addresses)}};
}

// The PLC link 2 on the byte-map driver, and `readers` barcode links 5, 6 ...
// on serial ports 2, 3 ... (the devices "ttyO1", "ttyO2" ...).
QJsonObject readerProject(const QJsonObject &serialInput, int readers)
{
    QJsonArray links{QJsonObject{{"id", PlcLink}, {"name", "PLC1"}, {"port", 2000}, {"driver", "test_bytemap_drv"},
                                 {"interval", 20}}};
    QJsonArray nodes{QJsonObject{{"id", 1}, {"link", PlcLink}, {"station", 1}, {"default", 1}}};
    for (int reader = 0; reader < readers; ++reader) {
        links.append(QJsonObject{{"id", 5 + reader}, {"name", QStringLiteral("Reader%1").arg(reader + 1)},
                                 {"port", 1002 + reader}, {"rs", 1}, {"driver", "barcode"}});
        nodes.append(QJsonObject{{"id", 5 + reader}, {"link", 5 + reader}, {"station", 1}, {"default", 1},
                                 {"timeout", 20}});
    }
    const auto tag = [](int id, int type, const QString &address, int scale = 0) {
        QJsonObject tag{{"id", id}, {"name", QStringLiteral("tag%1").arg(id)}, {"link", PlcLink}, {"type", type},
                        {"address", address}};
        if (scale > 0)
            tag["scale"] = scale;
        return tag;
    };
    const QJsonArray tags{tag(WordTag, 4, "W10"), tag(TextTag, 8, "T11", 8), tag(BitTag, 0, "B12"),
                          tag(LongTextTag, 8, "T13", 20)};
    return QJsonObject{{"links", links}, {"nodes", nodes}, {"tags", tags}, {"serialInput", serialInput}};
}

// The keyboard's input context while it lives: takes scans while "visible"
// and notes when each came.
class VisibleKeyboard : public ApplicationInputContext
{
    Q_OBJECT

public:
    VisibleKeyboard()
    {
        setApplication(this);
        clock.start();
    }
    void setFocusWidget(QWidget *) override {}
    bool filterEvent(const QEvent *) override { return false; }

    bool visible = true;
    QList<QByteArray> entries;
    QList<qint64> times;
    QElapsedTimer clock;

public slots:
    bool setDataToCurrentVisibleInputPanel(QByteArray data)
    {
        if (!visible)
            return false;
        entries << data;
        times << clock.elapsed();
        return true;
    }
};

class SerialInputTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SerialService::dropInstance();
        controller.reset();
        SystemTagManager::drop();
        hmiSetCurrentMainScreenPage(nullptr);
    }

    // Builds the project and its links; the readers' scanners are ready.
    void start(const QJsonObject &serialInput, int readers = 1)
    {
        ASSERT_TRUE(root.isValid());
        hostRoot = std::make_unique<ScopedRootFolder>(root.path());
        project = std::make_unique<ControllerProject>(readerProject(serialInput, readers));
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        ASSERT_TRUE(project->installPlugin("test_scanner_drv", "barcode")) << qPrintable(project->error());
        for (int reader = 0; reader < readers; ++reader) {
            scanners.emplace_back(std::make_unique<FakeScanner>());
            ASSERT_TRUE(scanners.back()->isOpen()) << qPrintable(scanners.back()->lastError());
            ASSERT_TRUE(scanners.back()->linkBelow(root.path(), QStringLiteral("ttyO%1").arg(reader + 1)));
        }
        controller = std::make_unique<CommunicatorController>();
        controller->initCommunicationDriver();
        // Its items are the system tags the tag database knows by now.
        systemTags = SystemTagManager::instance(QString::number(ControllerProject::ProjectAddress));
        systemTags->importProjectSettings();
        ASSERT_EQ(controller->getAllLinkIDs(), QList<int>{PlcLink});
        // A link writes to a station once it has read from it.
        observeTag(*controller, screen, WordTag);
        CommunicatorInterface *link = controller->getCommunicatorInterface(PlcLink);
        ASSERT_TRUE(waitUntil([link] { return !link->hasError(1); }, 3000));
        for (DriverInterface *driver : controller->drivers()) {
            if (QByteArray(driver->getThisObject()->metaObject()->className()) == "ByteMapDriver")
                plc = driver;
        }
        ASSERT_NE(plc, nullptr);
    }

    // As a tag connected to the system tag would write it.
    bool setBarcodeIndex(int tagId)
    {
        CommunicatorCommand command;
        command.address = QStringLiteral("S>Barcode_index");
        QByteArray bytes(4, '\0');
        qToLittleEndian<qint32>(tagId, bytes.data());
        systemTags->write(&command, bytes);
        return systemTags->readIntData(command.address) == tagId;
    }
    QByteArray plcValue(const QString &address) const { return driverValue(plc, address); }
    // The writes the PLC link has carried out, in order.
    QStringList plcWrites() const
    {
        QStringList writes;
        QMetaObject::invokeMethod(plc->getThisObject(), "log", Qt::DirectConnection, Q_RETURN_ARG(QStringList, writes));
        return writes.filter(QStringLiteral("write "));
    }
    bool plcHolds(const QString &address, const QByteArray &bytes) const
    {
        return waitUntil([&] { return plcValue(address) == bytes; }, 3000);
    }
    // Several poll periods, for what must not happen.
    static void idle(int ms = 1000) { QTest::qWait(ms); }

    QTemporaryDir root;
    std::unique_ptr<ScopedRootFolder> hostRoot;
    SerialServiceSink sink;
    std::unique_ptr<ControllerProject> project;
    std::vector<std::unique_ptr<FakeScanner>> scanners;
    std::unique_ptr<CommunicatorController> controller;
    QObject screen;
    SystemTagManager *systemTags = nullptr;
    DriverInterface *plc = nullptr;
};

// A driver whose reads give the scripted results in turn.
class ScriptedDriver : public NullDriver
{
public:
    explicit ScriptedDriver(QList<QByteArray> reads)
        : m_reads(std::move(reads))
    {
    }
    QByteArray read(AbstractDeviceInterface *, const CommunicatorCommand &command) override
    {
        commands << command;
        return m_reads.isEmpty() ? QByteArray() : m_reads.takeFirst();
    }

    QList<CommunicatorCommand> commands;

private:
    QList<QByteArray> m_reads;
};

QByteArray settingsBytes(int dataLength, const QMap<int, QList<QPair<int, QStringList>>> &tagMap, int mode,
                         bool fileRequest, const QString &target)
{
    QByteArray bytes;
    KDataStream out(&bytes, KDataStream::Write);
    out << dataLength << tagMap << mode << fileRequest << QStringLiteral("10.0.0.9") << 60701 << target;
    return bytes;
}

} // namespace

TEST(TypeToByteCount, GivesTheWidthOfTheNumberTypesOnly)
{
    const struct
    {
        CommunicatorCommand::DataType type;
        int bytes;
    } cases[] = {{CommunicatorCommand::BitType, -1},    {CommunicatorCommand::ByteType, 1},
                 {CommunicatorCommand::WordType, 2},    {CommunicatorCommand::DWordType, 4},
                 {CommunicatorCommand::QWordType, 8},   {CommunicatorCommand::BlockType, -1},
                 {CommunicatorCommand::BitRunType, -1}, {CommunicatorCommand::InvalidType, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(TypeToByteCount(c.type), c.bytes) << int(c.type);
}

TEST(SerialDevice, AnInputCountsAsNewAfterAnEmptyReadOrADifferentOne)
{
    ScriptedDriver driver({"A1", "A1", "", "A1", "B2", "", ""});
    Interface channel;
    SerialDevice device;
    device.m_driver = &driver;
    device.m_device = &channel;
    QList<bool> changed;
    QList<QByteArray> data;
    for (int read = 0; read < 7; ++read) {
        device.readData();
        changed << device.m_changed;
        data << device.m_data;
    }
    EXPECT_EQ(changed, QList<bool>({true, false, false, true, true, false, false}));
    EXPECT_EQ(data, QList<QByteArray>({"A1", "A1", "", "A1", "B2", "", ""}));
    // The default command: "S>NULL", a double word of length 1.
    ASSERT_FALSE(driver.commands.isEmpty());
    EXPECT_EQ(driver.commands.first().address, QStringLiteral("S>NULL"));
    EXPECT_EQ(driver.commands.first().dataType, CommunicatorCommand::DWordType);
    EXPECT_EQ(driver.commands.first().length, 1);
}

TEST(SerialInputSettings, ReadsTheFieldsAndTheFileTarget)
{
    const QMap<int, QList<QPair<int, QStringList>>> tagMap{{5, {{10, {"A1", "A2"}}}}, {-99, {{11, {}}}}};
    const struct
    {
        int mode;
        const char *target;
        int inputMode;
        bool fileRequest;
        int screenId;
        const char *widget;
    } cases[] = {{1, "3/P1", SerialInputSettings::IndexMode, true, 3, "P1"},
                 {0, "12/scanPicture", SerialInputSettings::TagListMode, true, 12, "scanPicture"},
                 {2, "3/P1", SerialInputSettings::TagListMode, true, 3, "P1"},
                 {-1, "3/P1", SerialInputSettings::TagListMode, true, 3, "P1"},
                 {1, "3", SerialInputSettings::IndexMode, false, 0, ""},
                 {1, "3/a/b", SerialInputSettings::IndexMode, false, 0, ""}};
    for (const auto &c : cases) {
        const SerialInputSettings settings =
            SerialInputSettings::fromBytes(settingsBytes(10, tagMap, c.mode, true, QString::fromLatin1(c.target)));
        EXPECT_EQ(settings.dataLength, 10);
        EXPECT_EQ(settings.tagMap, tagMap);
        EXPECT_EQ(settings.inputMode, c.inputMode) << c.mode;
        EXPECT_EQ(settings.fileRequest, c.fileRequest) << c.target;
        EXPECT_EQ(settings.host, QStringLiteral("10.0.0.9"));
        EXPECT_EQ(settings.port, 60701);
        EXPECT_EQ(settings.screenId, c.screenId) << c.target;
        EXPECT_EQ(settings.widgetName, QString::fromLatin1(c.widget)) << c.target;
    }
}

TEST(SerialInputSettings, AShortOrDamagedFileLeavesTheRestAtItsDefaults)
{
    const QByteArray whole = settingsBytes(10, {{5, {{10, {"A1", "A2"}}}}}, 1, true, "3/P1");
    // Version and data length, then the tag map cut inside its pair list.
    const SerialInputSettings cut = SerialInputSettings::fromBytes(whole.left(4 + 4 + 4 + 4 + 4 + 4 + 2));
    EXPECT_EQ(cut.dataLength, 10);
    EXPECT_TRUE(cut.tagMap.isEmpty());
    EXPECT_EQ(cut.inputMode, SerialInputSettings::TagListMode);
    EXPECT_FALSE(cut.fileRequest);

    // A hostile count ends at the end of the data.
    QByteArray hostile;
    {
        KDataStream out(&hostile, KDataStream::Write);
        out << 10 << 0x7fffffff << 5 << 0x7fffffff << 10;
    }
    const SerialInputSettings bounded = SerialInputSettings::fromBytes(hostile);
    EXPECT_TRUE(bounded.tagMap.isEmpty());
    EXPECT_FALSE(bounded.fileRequest);
}

TEST_F(SerialInputTest, IndexModeWritesTheScanIntoTheTagTheIndexNames)
{
    ASSERT_NO_FATAL_FAILURE(start(QJsonObject{{"dataLength", 10}, {"mode", "index"}}));
    SerialService *service = SerialService::getInstance();
    ASSERT_TRUE(service->isRunning());
    EXPECT_EQ(service->priority(), QThread::LowestPriority);

    // No tag named: nothing is written.
    ASSERT_TRUE(scanners[0]->scan("WXYZ"));
    idle();
    EXPECT_TRUE(plcWrites().isEmpty()) << qPrintable(plcWrites().join(", "));

    ASSERT_TRUE(setBarcodeIndex(LongTextTag));
    ASSERT_TRUE(scanners[0]->scan("ABCD"));
    EXPECT_TRUE(plcHolds("T13", QByteArray("ABCD") + QByteArray(6, '\0'))) << plcValue("T13").toHex().constData();
    ASSERT_TRUE(scanners[0]->scan("0123456789AB"));
    EXPECT_TRUE(plcHolds("T13", "0123456789")) << plcValue("T13").toHex().constData();
}

TEST_F(SerialInputTest, TagListModeCutsTheScanIntoPiecesOfEachTagsWidth)
{
    const QJsonObject settings{{"dataLength", 8},
                      {"targets", QJsonArray{target(5, WordTag, {"A1", "A2", "A3"}), target(5, TextTag),
                                             target(5, BitTag, {"B1"}), target(6, WordTag, {"C1"})}}};
    ASSERT_NO_FATAL_FAILURE(start(settings));
    ASSERT_TRUE(scanners[0]->scan("ABCDE"));
    EXPECT_TRUE(plcHolds("A3", QByteArray("E\0", 2)));
    EXPECT_EQ(plcValue("A1"), "AB");
    EXPECT_EQ(plcValue("A2"), "CD");
    EXPECT_TRUE(plcHolds("T11", QByteArray("ABCDE\0\0\0", 8)));
    // A bit has no width to cut by; another link's targets are not this one's.
    EXPECT_TRUE(plcValue("B1").isEmpty());
    EXPECT_TRUE(plcValue("C1").isEmpty());

    // A longer scan: the text tag takes it whole, the word tag as far as
    // its addresses go.
    ASSERT_TRUE(scanners[0]->scan("0123456789"));
    EXPECT_TRUE(plcHolds("T11", "0123456789"));
    EXPECT_TRUE(plcHolds("A3", "45"));
    EXPECT_EQ(plcValue("A1"), "01");
}

TEST_F(SerialInputTest, TheOpenKeyboardTakesTheScansInOrderOnePerPollPeriod)
{
    SimpleFileServer server(root.path());
    ASSERT_TRUE(server.listen());
    const QJsonObject settings{{"dataLength", 8},
                      {"targets", QJsonArray{target(5, TextTag)}},
                      {"fileServer", QJsonObject{{"host", "127.0.0.1"}, {"port", server.port()}, {"screen", 3},
                                                 {"picture", "P1"}}}};
    ASSERT_NO_FATAL_FAILURE(start(settings));
    VisibleKeyboard keyboard;
    // Three codes at once: the reader's driver gives one per read.
    ASSERT_TRUE(scanners[0]->scan("FIRST"));
    ASSERT_TRUE(scanners[0]->scan("SECOND"));
    ASSERT_TRUE(scanners[0]->scan("THIRD"));
    ASSERT_TRUE(waitUntil([&] { return keyboard.entries.size() == 3; }, 3000));
    EXPECT_EQ(keyboard.entries, QList<QByteArray>({"FIRST", "SECOND", "THIRD"}));
    for (int next = 1; next < keyboard.times.size(); ++next) {
        const qint64 gap = keyboard.times.at(next) - keyboard.times.at(next - 1);
        EXPECT_GE(gap, 250) << next;
        EXPECT_LE(gap, 600) << next;
    }
    // No tag is written, but each scan is still asked of the file server.
    EXPECT_TRUE(waitUntil([&] { return server.requests().size() == 3; }, 3000));
    EXPECT_EQ(server.requests(), QStringList({"FIRST", "SECOND", "THIRD"}));
    EXPECT_TRUE(plcWrites().isEmpty()) << qPrintable(plcWrites().join(", "));

    // A closed keyboard leaves the scan to the tags.
    keyboard.visible = false;
    ASSERT_TRUE(scanners[0]->scan("TAG"));
    EXPECT_TRUE(plcHolds("T11", QByteArray("TAG\0\0\0\0\0", 8)));
}

TEST_F(SerialInputTest, TwoReadersAreBothReadInEveryCycleTheLowerLinkFirst)
{
    ASSERT_NO_FATAL_FAILURE(start(QJsonObject{{"dataLength", 4}}, 2));
    // A long cycle, so that two codes read in one cycle arrive far closer
    // together than two cycles are apart, however busy the machine is.
    const int cycle = 1000;
    SerialService::getInstance()->setInterval(cycle);
    VisibleKeyboard keyboard;
    // The second reader scans first: the cycle still reads link 5 first.
    // A cycle that runs between the two scans reads them in two cycles and
    // shows nothing of the order; such a round is scanned again.
    int conclusive = 0;
    for (int round = 0; round < 5 && conclusive == 0; ++round) {
        keyboard.entries.clear();
        keyboard.times.clear();
        ASSERT_TRUE(scanners[1]->scan("LINK6"));
        ASSERT_TRUE(scanners[0]->scan("LINK5"));
        ASSERT_TRUE(waitUntil([&] { return keyboard.entries.size() == 2; }, 5 * cycle + 10000)) << round;
        if (keyboard.times.at(1) - keyboard.times.at(0) >= cycle / 2)
            continue;
        ++conclusive;
        EXPECT_EQ(keyboard.entries, QList<QByteArray>({"LINK5", "LINK6"}));
    }
    EXPECT_EQ(conclusive, 1) << "each round's codes were read in two cycles";
}

TEST_F(SerialInputTest, DirectInputGoesToTheTagsUpToTheFirstCarriageReturn)
{
    ASSERT_NO_FATAL_FAILURE(start(QJsonObject{{"dataLength", 10}, {"mode", "index"}}));
    VisibleKeyboard keyboard;
    SerialService *service = SerialService::getInstance();
    EXPECT_FALSE(service->hasUsbHidLink());
    ASSERT_TRUE(setBarcodeIndex(LongTextTag));
    const struct
    {
        int tag;
        QByteArray input;
        const char *address;
        QByteArray written;
    } cases[] = {// Tags other than texts take the data length.
                 {WordTag, "ABC\rDEF", "W10", QByteArray("ABC") + QByteArray(7, '\0')},
                 {WordTag, "", "W10", QByteArray(10, '\0')},
                 // A text tag keeps its own length (8 bytes).
                 {TextTag, "123456789", "T11", "12345678"},
                 {TextTag, "12", "T11", QByteArray("12") + QByteArray(6, '\0')}};
    for (const auto &c : cases) {
        ASSERT_TRUE(setBarcodeIndex(c.tag));
        service->setDirectInput(c.input);
        EXPECT_TRUE(plcHolds(c.address, c.written)) << c.input.constData() << " "
                                                      << plcValue(c.address).toHex().constData();
    }
    // Never offered to the keyboard.
    EXPECT_TRUE(keyboard.entries.isEmpty());
}

TEST_F(SerialInputTest, DirectInputInTagListModeUsesTheKeyboardReadersTargets)
{
    ASSERT_NO_FATAL_FAILURE(start(QJsonObject{{"dataLength", 6}, {"targets", QJsonArray{target(-99, WordTag, {"H1", "H2"}), target(5, TextTag)}}}));
    SerialService *service = SerialService::getInstance();
    EXPECT_TRUE(service->hasUsbHidLink());
    service->setDirectInput("XYZ\r\n");
    EXPECT_TRUE(plcHolds("H2", QByteArray("Z\0", 2)));
    EXPECT_EQ(plcValue("H1"), "XY");
    EXPECT_TRUE(plcValue("T11").isEmpty());
}

TEST_F(SerialInputTest, TheFetchedFileIsShownInThePictureOfItsScreenOnly)
{
    const QByteArray green = pngOf(Qt::green, QSize(16, 8));
    QTemporaryDir files;
    QFile file(files.filePath("CODE1"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(green) == green.size());
    file.close();
    SimpleFileServer server(files.path());
    ASSERT_TRUE(server.listen());
    const QJsonObject settings{{"dataLength", 8},
                      {"fileServer", QJsonObject{{"host", "127.0.0.1"}, {"port", server.port()}, {"screen", 3},
                                                 {"picture", "P1"}}}};
    ASSERT_NO_FATAL_FAILURE(start(settings));
    QWidget screen;
    KStaticPicture picture(&screen);
    picture.setObjectName("P1");
    picture.resize(32, 16);
    screen.setProperty("screenID", 4);
    hmiSetCurrentMainScreenPage(&screen);
    const auto shown = [&picture] {
        return picture.pixmap().isNull() ? QColor() : picture.pixmap().toImage().pixelColor(4, 4);
    };

    // Another screen: fetched, not shown.
    QSignalSpy fetched(SerialService::getInstance()->fileClient(), &SimpleFileClient::dataReady);
    ASSERT_TRUE(scanners[0]->scan("CODE1"));
    ASSERT_TRUE(fetched.wait(3000));
    EXPECT_FALSE(shown().isValid());
    // The same code again counts once the reader has had a read without it.
    idle(700);

    screen.setProperty("screenID", 3);
    ASSERT_TRUE(scanners[0]->scan("CODE1"));
    EXPECT_TRUE(waitUntil([&] { return shown() == QColor(Qt::green); }, 3000));
    EXPECT_EQ(server.requests(), QStringList({"CODE1", "CODE1"}));
}

TEST_F(SerialInputTest, ADroppedServiceStopsAndANewOneWorks)
{
    ASSERT_NO_FATAL_FAILURE(start(QJsonObject{{"dataLength", 4}}));
    VisibleKeyboard keyboard;
    QPointer<SerialService> first = SerialService::getInstance();
    SerialService::dropInstance();
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(scanners[0]->scan("LOST"));
    idle(700);
    EXPECT_TRUE(keyboard.entries.isEmpty());

    // A new instance with the reader handed over again reads on.
    sink.addSerialDevice(5, controller->drivers().last(),
                         new DeviceSetting(DEVICE_RS232, RootFolder::path("/dev/ttyO1"), 9600, 8, 0, 0),
                         new DriverSetting(20, 0, 1, 0));
    sink.start();
    ASSERT_TRUE(scanners[0]->scan("FOUND"));
    EXPECT_TRUE(waitUntil([&] { return keyboard.entries.contains("FOUND"); }, 3000));
}

#include "tst_serialservice.moc"
