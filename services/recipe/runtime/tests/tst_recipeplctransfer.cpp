// Recipes written to and read from the libmodbus test slave through a real
// Modbus TCP link: field by field and by blocks, and what a refusing or
// silent slave leaves behind.
#include "controllertesting.h"
#include "kmessagecenter.h"
#include "messageboxrecorder.h"
#include "modbustestslave.h"
#include "recipeplcproject.h"
#include "recipeplcreaderwriter.h"
#include "reciperuntimeprocessor.h"
#include "recipeservice.h"
#include "readonlymount.h"
#include "recipetesting.h"
#include "runtimerecipevalueconfigdialog.h"
#include "runtimerecipevalueconfigdialoglite.h"
#include "screenruntime.h"
#include "testhost.h"
#include "waituntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using RecipeTesting::sqlite3;

namespace {

constexpr int Mixes = 1;   // three words at HR101..HR103, field by field
constexpr int Blocks = 2;  // seven words at HR201..HR207 in blocks of 2, 3 and 2
constexpr int Refused = 3; // HR301, HR10001 (which the slave does not have) and HR302
constexpr int Long = 4;    // 250 words at HR1001..HR1250 kept as one block, longer than a request holds
constexpr int RefusedBlock = 5; // blocks of 2 at HR401..HR402 and HR10002..HR10003, the second beyond the slave
constexpr int LongFields = 250;
using RecipePlcProject::RequestWords;
using RecipePlcProject::word;

QJsonObject group(int id, const QString &name, const QList<int> &addresses, const QJsonArray &recipes)
{
    return {{"id", id}, {"name", name}, {"fields", RecipePlcProject::fields(addresses)}, {"recipes", recipes}};
}

QJsonObject recipe(int id, const QJsonArray &values)
{
    return {{"id", id}, {"name", QStringLiteral("R%1").arg(id)}, {"values", values}};
}

// The dialogs whose "Write to PLC" sends the first recipe of a group: the
// management window (through its value table) and the light dialog of
// "RcpWriter".
enum class Writer { ManagementTable, LightDialog };

// What the operator saw of one press of "Write to PLC".
struct WriteSeen
{
    QString report;
    qint64 longestGapMs = -1;  // the longest the GUI's event loop stood still
    bool buttonOffMeanwhile = false;
    bool buttonOnAfter = false;
};

QJsonObject project(quint16 port)
{
    QJsonObject description = RecipePlcProject::modbusProject(port);
    QJsonArray tags;
    const QList<int> addresses{101, 102, 103, 201, 202, 203, 204, 205, 206, 207, 301, 10001, 302, 401, 402, 10002, 10003};
    for (int i = 0; i < addresses.size(); ++i)
        tags.append(word(i + 1, addresses.at(i)));
    QJsonObject blocks = group(Blocks, "Blocks", {201, 202, 203, 204, 205, 206, 207},
                               {recipe(10, {1, 2, 3, 4, 5, 6, 7})});
    blocks["blocks"] = QJsonArray{2, 3, 2};
    QList<int> longAddresses;
    QJsonArray longValues;
    for (int field = 0; field < LongFields; ++field) {
        longAddresses.append(1001 + field);
        longValues.append(field + 1);
        tags.append(word(tags.size() + 1, 1001 + field));
    }
    QJsonObject longBlock = group(Long, "Long", longAddresses, {recipe(10, longValues)});
    longBlock["blocks"] = QJsonArray{LongFields};
    QJsonObject refusedBlock = group(RefusedBlock, "RefusedBlock", {401, 402, 10002, 10003}, {recipe(10, {41, 42, 43, 44})});
    refusedBlock["blocks"] = QJsonArray{2, 2};
    description["tags"] = tags;
    description["recipes"] = QJsonArray{
        group(Mixes, "Mixes", {101, 102, 103}, {recipe(10, {11, 12, 13}), recipe(20, {21, 22, 23})}), blocks,
        group(Refused, "Refused", {301, 10001, 302}, {recipe(10, {31, 32, 33})}), longBlock, refusedBlock};
    return description;
}

// What the operator is told of the refused group's write.
QString refusedReport()
{
    return QStringLiteral("Write Fail. The PLC did not take the recipe. Written: F301 (HR301). Not taken: F10001 "
                          "(HR10001): the device refused it (write 1 word(s) to 1-HR10001> exception code:02). Not written: F302 "
                          "(HR302).");
}

class RecipePlcTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_slave.start()) << qPrintable(m_slave.lastError());
        m_project = std::make_unique<ControllerProject>(project(m_slave.port()), QStringList{"mb_tcp_slave_drv"});
        ASSERT_TRUE(m_project->isValid()) << qPrintable(m_project->error());
        startRuntime();
    }
    void TearDown() override { stopRuntime(); }

    void startRuntime()
    {
        m_runtime = std::make_unique<ScreenRuntime>(*m_project);
        m_runtime->start();
        RecipeService *service = RecipeService::instance();
        ASSERT_TRUE(RecipeService::isInit());
        m_processor = std::make_unique<RecipeRuntimeProcessor>();
        m_processor->setRecipeService(service);
        m_processor->setCommunicatorInterfaces(m_runtime->controller.getCommunicatorMap());
        m_processor->connectkActions(&m_runtime->router, SLOT(processKAction(KACTION_PACKDATA)));
        KHost::setMessageCenter(&m_messages);
    }
    void stopRuntime()
    {
        KHost::setMessageCenter(nullptr);
        m_processor.reset();
        m_runtime.reset();
        RecipeService::drop();
    }

    // Runs the action on the worker and waits for its report.
    QString act(const QString &action, int group)
    {
        const int before = m_messages.posted().size();
        m_processor->process(action, {{"Recipe Group", group}}, "2");
        if (!waitUntil([&] { return m_messages.posted().size() > before; }, 15000))
            return QStringLiteral("no report");
        return m_messages.posted().last().text;
    }
    QString stored(int group, int recipe, int field) const
    {
        return sqlite3(recipeFile(), QStringLiteral("select hex(\"%1\") from Value_%2 where rcpID=%3;")
                                         .arg(field)
                                         .arg(group)
                                         .arg(recipe));
    }
    QString recipeFile() const { return m_project->app().filePath("reserve/Recipe/recipe.db"); }

    WriteSeen writeFrom(Writer writer, int group)
    {
        RecipeService *service = RecipeService::instance();
        std::unique_ptr<QWidget> dialog;
        const int boxesBefore = MessageBoxRecorder::requests().size();
        const int postedBefore = m_messages.posted().size();
        std::function<QString()> report;
        if (writer == Writer::ManagementTable) {
            auto management =
                std::make_unique<RuntimeRecipeValueConfigDialog>(service, m_processor.get(), QSize(800, 480), true);
            auto *groups = management->findChild<QComboBox *>(QStringLiteral("comboBoxRecipeGroupNameSelect"));
            groups->setCurrentIndex(groups->findData(group));
            qobject_cast<QCheckBox *>(management->table()->cellWidget(0, 0))->click();
            report = [=] {
                const auto boxes = MessageBoxRecorder::requests();
                return boxes.size() > boxesBefore ? boxes.last().text : QString();
            };
            dialog = std::move(management);
        } else {
            dialog = std::make_unique<RuntimeRecipeValueConfigDialogLite>(service, m_processor.get(), group, true);
            report = [=] {
                const auto posted = m_messages.posted();
                return posted.size() > postedBefore ? posted.last().text : QString();
            };
        }
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
        QPushButton *write = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonWritePLC"));
        WriteSeen seen;
        if (!write || !write->isEnabled())
            return seen;
        QElapsedTimer sinceTurn;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            seen.longestGapMs = qMax(seen.longestGapMs, sinceTurn.restart());
        });
        sinceTurn.start();
        watch.start(5);
        write->click();
        seen.buttonOffMeanwhile = !write->isEnabled();
        waitUntil([&] { return !report().isEmpty(); }, 15000);
        QCoreApplication::processEvents();  // the watch's turn after a stall, should the press have held the GUI
        watch.stop();
        seen.report = report();
        seen.buttonOnAfter = write->isEnabled();
        return seen;
    }

    ModbusTestSlave m_slave = ModbusTestSlave::traced();
    std::unique_ptr<ControllerProject> m_project;
    std::unique_ptr<ScreenRuntime> m_runtime;
    std::unique_ptr<RecipeRuntimeProcessor> m_processor;
    TestMessageCenter m_messages;
};

// The pause after each field's write is spent on the worker: the GUI's
// event loop keeps turning meanwhile.
TEST_F(RecipePlcTransferTest, FieldByFieldWriteLeavesTheGuiFree)
{
    m_processor->updateObserverAndSetCurrentRcpID(Mixes, 20);
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTurn;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        longestGapMs = qMax(longestGapMs, sinceTurn.restart());
    });
    sinceTurn.start();
    watch.start(5);
    QElapsedTimer transfer;
    transfer.start();
    EXPECT_EQ(act("WriteRecipeToPLC", Mixes), QStringLiteral("Write done"));
    EXPECT_GE(transfer.elapsed(), 300);  // three fields, 100 ms after each
    EXPECT_LT(longestGapMs, 100);
    EXPECT_EQ(m_slave.readRegisters(100, 3), (QVector<quint16>{21, 22, 23}));
}

TEST_F(RecipePlcTransferTest, FieldByFieldReadIsStored)
{
    ASSERT_TRUE(m_slave.writeRegisters(100, {0x0701, 0x0702, 0x0703}));
    EXPECT_EQ(act("ReadRecipeFromPLC", Mixes), QStringLiteral("Read done."));
    EXPECT_EQ(stored(Mixes, 10, 1), QStringLiteral("0107"));
    EXPECT_EQ(stored(Mixes, 10, 2), QStringLiteral("0207"));
    EXPECT_EQ(stored(Mixes, 10, 3), QStringLiteral("0307"));
    EXPECT_EQ(stored(Mixes, 20, 1), QStringLiteral("1500"));  // another recipe: untouched
}

// Recipes on a flash read-only at start, on a real read-only mount: a read
// from the PLC that the flash does not take is told with the flash's state,
// and once it takes writes again the next read is stored.
TEST_F(RecipePlcTransferTest, ReadsOnAFlashReadOnlyAtStartAreStoredOnceItTakesWrites)
{
    if (!ReadOnlyMount::inChild()) {
        const QTemporaryDir unused;
        const ReadOnlyMount::Run run = ReadOnlyMount::runThisTest(unused.path());
        if (!run.skipReason.isEmpty())
            GTEST_SKIP() << qPrintable(run.skipReason);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out + run.err);
        return;
    }
    const QString folder = QFileInfo(recipeFile()).absolutePath();
    stopRuntime();
    ASSERT_TRUE(ReadOnlyMount::setReadOnly(folder, true));
    startRuntime();
    ASSERT_TRUE(m_slave.writeRegisters(100, {0x0701, 0x0702, 0x0703}));
    const QString refused = act("ReadRecipeFromPLC", Mixes);
    EXPECT_EQ(refused, QStringLiteral("Read Fail. The data will recovery! The values read could not be stored in %1, "
                                      "which is read-only.")
                           .arg(folder))
        << qPrintable(refused);

    ASSERT_TRUE(ReadOnlyMount::setReadOnly(folder, false));
    EXPECT_EQ(act("ReadRecipeFromPLC", Mixes), QStringLiteral("Read done."));
    EXPECT_EQ(stored(Mixes, 10, 1), QStringLiteral("0107"));
}

TEST_F(RecipePlcTransferTest, BlocksGoBothWays)
{
    EXPECT_EQ(act("WriteRecipeToPLC", Blocks), QStringLiteral("Write done"));
    EXPECT_EQ(m_slave.readRegisters(200, 7), (QVector<quint16>{1, 2, 3, 4, 5, 6, 7}));

    ASSERT_TRUE(m_slave.writeRegisters(200, {70, 60, 50, 40, 30, 20, 10}));
    EXPECT_EQ(act("ReadRecipeFromPLC", Blocks), QStringLiteral("Read done."));
    QStringList values;
    for (int field = 1; field <= 7; ++field)
        values.append(stored(Blocks, 10, field));
    EXPECT_EQ(values, (QStringList{"4600", "3C00", "3200", "2800", "1E00", "1400", "0A00"}));
}

// A block longer than one request of the link holds goes out as blocks
// within the link's limit, both ways; the driver sends a block longer than
// one write carries as two requests.
TEST_F(RecipePlcTransferTest, ABlockLongerThanARequestHoldsIsSplitBothWays)
{
    QVector<quint16> written;
    for (int field = 0; field < LongFields; ++field)
        written.append(quint16(field + 1));
    int served = m_slave.requests().size();
    EXPECT_EQ(act("WriteRecipeToPLC", Long), QStringLiteral("Write done"));
    EXPECT_EQ(m_slave.requests().mid(served), (QStringList{"16 1000 123", "16 1123 2", "16 1125 123", "16 1248 2"}));
    EXPECT_EQ(m_slave.readRegisters(1000, 125) + m_slave.readRegisters(1125, 125), written);

    QVector<quint16> device;
    for (int field = 0; field < LongFields; ++field)
        device.append(quint16(0x0100 + field));
    for (int first = 0; first < LongFields; first += 50)
        ASSERT_TRUE(m_slave.writeRegisters(1000 + first, device.mid(first, 50)));
    served = m_slave.requests().size();
    EXPECT_EQ(act("ReadRecipeFromPLC", Long), QStringLiteral("Read done."));
    EXPECT_EQ(m_slave.requests().mid(served), (QStringList{"3 1000 125", "3 1125 125"}));
    for (int field : {1, 125, 126, 250})
        EXPECT_EQ(stored(Long, 10, field), QStringLiteral("%1%2")
                                               .arg(field - 1, 2, 16, QLatin1Char('0'))
                                               .arg("01")
                                               .toUpper())
            << field;
}

// The dialogs hand the write to the worker: the GUI turns while the fields
// go out, their buttons rest meanwhile, and the report tells a recipe the
// device refused from one it took.
TEST_F(RecipePlcTransferTest, TheDialogsWriteOnTheWorkerAndReportTheDevicesAnswer)
{
    MessageBoxRecorder::install();
    const QString done = QStringLiteral("Write done");
    const QString refused = refusedReport();
    const struct
    {
        Writer writer;
        int group;
        QString report;
        int firstRegister;
        QVector<quint16> registers;  // from the first, after the write
    } cases[] = {{Writer::ManagementTable, Mixes, done, 100, {11, 12, 13}},
                 {Writer::LightDialog, Mixes, done, 100, {11, 12, 13}},
                 {Writer::ManagementTable, Refused, refused, 300, {31}},
                 {Writer::LightDialog, Refused, refused, 300, {31}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("writer %1, group %2").arg(int(c.writer)).arg(c.group).toStdString());
        ASSERT_TRUE(m_slave.writeRegisters(c.firstRegister, QVector<quint16>(c.registers.size(), 0)));
        const WriteSeen seen = writeFrom(c.writer, c.group);
        EXPECT_EQ(seen.report, c.report) << qPrintable(seen.report);
        EXPECT_GE(seen.longestGapMs, 0) << "the GUI's event loop turned";
        EXPECT_LT(seen.longestGapMs, 100);
        EXPECT_TRUE(seen.buttonOffMeanwhile);
        EXPECT_TRUE(seen.buttonOnAfter);
        EXPECT_EQ(m_slave.readRegisters(c.firstRegister, c.registers.size()), c.registers);
    }
}

// The slave refuses the second field: the write stops there and says
// which fields the device took, which it refused and which were not sent;
// the read stores nothing, not even the field it could read.
TEST_F(RecipePlcTransferTest, ARefusingSlaveFailsAndKeepsTheRecipe)
{
    ASSERT_TRUE(m_slave.writeRegisters(300, {0, 0}));
    const QString report = act("WriteRecipeToPLC", Refused);
    EXPECT_EQ(report, refusedReport()) << qPrintable(report);
    EXPECT_EQ(m_slave.readRegisters(300, 2), (QVector<quint16>{31, 0}));  // HR301 written, HR302 not

    ASSERT_TRUE(m_slave.writeRegister(300, 99));
    EXPECT_EQ(act("ReadRecipeFromPLC", Refused), QStringLiteral("Read Fail. The data will recovery!"));
    EXPECT_EQ(stored(Refused, 10, 1), QStringLiteral("1F00"));
    EXPECT_EQ(stored(Refused, 10, 2), QStringLiteral("2000"));
}

// By blocks the same: the first block went, the second was refused whole.
TEST_F(RecipePlcTransferTest, ARefusedBlockSaysWhichFieldsWentAndWhichDidNot)
{
    ASSERT_TRUE(m_slave.writeRegisters(400, {0, 0}));
    const QString report = act("WriteRecipeToPLC", RefusedBlock);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Write Fail. The PLC did not take the recipe. Written: F401 (HR401), "
                                                 "F402 (HR402). Not taken: F10002 (HR10002), F10003 (HR10003): the "
                                                 "device refused it")))
        << qPrintable(report);
    EXPECT_FALSE(report.contains(QLatin1String("Not written"))) << qPrintable(report);
    EXPECT_EQ(m_slave.readRegisters(400, 2), (QVector<quint16>{41, 42}));
}

TEST_F(RecipePlcTransferTest, ASlaveGoingSilentFailsAndKeepsTheRecipe)
{
    m_processor->process("WriteRecipeToPLC", {{"Recipe Group", Mixes}}, "2");
    ASSERT_TRUE(waitUntil([&] { return m_slave.readRegister(100) == 11; }, 5000));
    ASSERT_TRUE(m_slave.pause());  // between the first and second field
    ASSERT_TRUE(waitUntil([&] { return !m_messages.posted().isEmpty(); }, 15000));
    // The station's own error text follows, as the driver words it.
    const QString report = m_messages.posted().last().text;
    EXPECT_TRUE(report.startsWith(QStringLiteral("Write Fail. The PLC did not take the recipe. Written: F101 (HR101). "
                                                 "Not taken: F102 (HR102): its station on link 2 does not answer")))
        << qPrintable(report);
    EXPECT_TRUE(report.endsWith(QStringLiteral(". Not written: F103 (HR103)."))) << qPrintable(report);
    EXPECT_EQ(act("ReadRecipeFromPLC", Mixes), QStringLiteral("Read Fail. The data will recovery!"));
    EXPECT_EQ(stored(Mixes, 10, 1), QStringLiteral("0B00"));
    ASSERT_TRUE(m_slave.resume());
}

// A second transfer action while the first is under way is refused as
// busy: the device gets the recipe once.
TEST_F(RecipePlcTransferTest, ASecondTransferWhileOneRunsIsRefusedAsBusy)
{
    const QString busy = QStringLiteral("Recipe Database is busy. The action will be cancel.");
    for (const char *second : {"WriteRecipeToPLC", "ReadRecipeFromPLC"}) {
        SCOPED_TRACE(second);
        const int before = m_messages.posted().size();
        ASSERT_TRUE(m_slave.writeRegisters(100, {0, 0, 0}));
        ASSERT_TRUE(waitUntil([&] { return !m_processor->isTransferQueued(); }, 5000));
        m_processor->process("WriteRecipeToPLC", {{"Recipe Group", Mixes}}, "2");
        m_processor->process(second, {{"Recipe Group", Mixes}}, "2");
        ASSERT_TRUE(waitUntil([&] { return m_messages.posted().size() >= before + 2; }, 15000));
        const auto posted = m_messages.posted();
        EXPECT_EQ(posted.at(before).text, busy);
        EXPECT_EQ(posted.at(before + 1).text, QStringLiteral("Write done"));
        // A second transfer would report too: three fields take 300 ms.
        EXPECT_FALSE(waitUntil([&] { return m_messages.posted().size() > before + 2; }, 600));
        EXPECT_EQ(m_slave.readRegisters(100, 3), (QVector<quint16>{11, 12, 13}));
    }
    // Once it is done, the next one runs.
    ASSERT_TRUE(waitUntil([&] { return !m_processor->isTransferQueued(); }, 5000));
    EXPECT_EQ(act("WriteRecipeToPLC", Mixes), QStringLiteral("Write done"));
}

// A processor going away while a transfer runs waits for its worker.
TEST_F(RecipePlcTransferTest, TheProcessorWaitsForItsWorker)
{
    m_processor->process("WriteRecipeToPLC", {{"Recipe Group", Mixes}}, "2");
    ASSERT_TRUE(waitUntil([&] { return m_slave.readRegister(100) == 11; }, 5000));
    QElapsedTimer going;
    going.start();
    m_processor.reset();
    EXPECT_LT(going.elapsed(), 1000);  // the pause in progress ends at once
    EXPECT_NE(m_slave.readRegister(102), 13);  // the last field was never written
}

} // namespace
