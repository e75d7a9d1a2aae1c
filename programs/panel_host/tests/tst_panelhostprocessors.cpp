// Every action processor the tree defines, as the host routes it: each is a
// row of one table (or left out with the reason), each row is routed by the
// host on the sample project, as the PC runtime and the simulator route
// them, and the actions it supports reach it as stored actions through the
// host's own router. Then what the processors routed last do there: the
// sub-link information window opened and hidden by its actions with every
// station sound, and the file system service's copies below the root folder.
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "communicatorstatus.h"
#include "filesysservice.h"
#include "hostactionreceiver.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "kaction.h"
#include "kactionrouter.h"
#include "kruntimeflowcontrol.h"
#include "ksysfiledialog.h"
#include "modbustestslave.h"
#include "rootfolder.h"
#include "sampleonslave.h"
#include "servicefactory.h"
#include "systemtagmanager.h"
#include "waituntil.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Outcome = KActionProcessor::Outcome;

// A processor class of the tree and the name the router knows it by.
struct ProcessorRow
{
    const char *className;
    const char *name;
};

const ProcessorRow Processors[] = {
    {"SystemKActionProcessor", "SystemKActionProcessor"},
    {"IOAccessorKActionProcessor", "IOAccessorKActionProcessor"},
    {"SecurityService", "SecurityService"},
    {"CodeEditorControlKActionProcessor", "CodeEditorControl"},
    {"AlarmService", "AlarmService"},
    {"RecipeRuntimeProcessor", "RecipeService"},
    {"DataLoggerService", "Datalogger"},
    {"FtpService", "FtpService"},
    {"CommunicatorController", "CommunicatorController"},
    {"FileSysService", "FileSysService"},
    {"KFileSysActionProcessor", "KFileSysActionProcessor"},
    {"KTableControlKActionProcessor", "KTableControlKActionProcessor"},
    {"KAlarmTableControlKActionProcessor", "KAlarmTableControlKActionProcessor"},
    {"KAlarmHistoryTableControlKActionProcessor", "KAlarmHistoryTableControlKActionProcessor"},
    {"WidgetBehaviorKActionProcessor", "WidgetBehaviorKActionProcessor"},
    {"KTracePadActionProcessor", "KTracePadActionProcessor"},
};

const struct
{
    const char *className;
    const char *reason;
} LeftOut[] = {
    {"ActionTextsProcessor", "the base of the screen-widget processors, which are routed by their own names"},
    {"TriggerService", "supports no action: it sends the actions of its items"},
    {"AnimationService", "supports no action"},
};

// The actions of the rows not sent here, and why.
const struct
{
    const char *processor;
    const char *action;
    const char *reason;
} NotSent[] = {
    {"SystemKActionProcessor", "CloseApplication", "ends the run"},
    {"SystemKActionProcessor", "BacktoBIOS", "ends the run"},
};

bool isNotSent(const QString &processor, const QString &action)
{
    return std::any_of(std::begin(NotSent), std::end(NotSent), [&](const auto &row) {
        return processor == QLatin1String(row.processor) && action == QLatin1String(row.action);
    });
}

// The classes deriving from a processor base in the tree's sources, tests
// and test helpers aside.
QStringList definedProcessorClasses()
{
    const QRegularExpression declaration(QStringLiteral("class\\s+(\\w+)\\s*(?:final\\s*)?:([^{;]*)\\{"));
    const QRegularExpression processorBase(QStringLiteral("\\bpublic\\s+(KActionProcessor|ActionTextsProcessor)\\b"));
    QStringList classes;
    const QDir source(QStringLiteral(HMI_SOURCE_DIR));
    for (const QString &top : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (top == QLatin1String("build") || top == QLatin1String("testing") || top.startsWith(QLatin1Char('.')))
            continue;
        QDirIterator files(source.filePath(top), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QLatin1String("/tests/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            auto match = declaration.globalMatch(text);
            while (match.hasNext()) {
                const QRegularExpressionMatch found = match.next();
                if (processorBase.match(found.captured(2)).hasMatch())
                    classes << found.captured(1);
            }
        }
    }
    classes.sort();
    return classes;
}

// The action names docs/not-done.md gives, in double quotes.
QString notDoneText()
{
    QFile file(QDir(QStringLiteral(HMI_SOURCE_DIR)).filePath(QStringLiteral("docs/not-done.md")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

KACTION_PACKDATA storedAction(const QString &processor, const QString &action, QMap<QString, QVariant> parameters = {})
{
    KAction press;
    press.addServiceItem(processor, action, "0", parameters, "000");
    // As a button keeps it: through its text.
    return KAction(press.exportStringData()).getSetting();
}

Outcome run(InProcessHost &host, const QString &processor, const QString &action,
            const QMap<QString, QVariant> &parameters = {})
{
    const QVector<Outcome> outcomes = host.actionRouter().run(storedAction(processor, action, parameters));
    return outcomes.value(0, Outcome::NotAvailable);
}

QWidget *sublinkWindow()
{
    return ServiceFactory::instance()->communicatorController()->linkInformation().sublinkInformationWidget();
}

QTableWidget *sublinkTable()
{
    QWidget *window = sublinkWindow();
    return window ? window->findChild<QTableWidget *>() : nullptr;
}

bool sublinkWindowShown()
{
    QWidget *window = sublinkWindow();
    return window && window->isVisible();
}

} // namespace

TEST(PanelHostProcessors, EveryProcessorOfTheTreeIsARowOrLeftOutWithItsReason)
{
    QStringList known;
    for (const ProcessorRow &row : Processors)
        known << QString::fromLatin1(row.className);
    for (const auto &row : LeftOut)
        known << QString::fromLatin1(row.className);
    const QStringList defined = definedProcessorClasses();
    ASSERT_FALSE(defined.isEmpty());
    for (const QString &name : defined)
        EXPECT_TRUE(known.contains(name)) << qPrintable(name) << " is neither routed nor left out";
    for (const QString &name : known)
        EXPECT_TRUE(defined.contains(name)) << qPrintable(name) << " is no processor of the tree any more";
}

TEST(PanelHostProcessors, TheHostRoutesEveryRowAndEachOfItsActionsReachesIt)
{
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    InProcessHost host(sample.project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    KActionRouter &router = host.actionRouter();

    QStringList rows;
    for (const ProcessorRow &row : Processors)
        rows << QString::fromLatin1(row.name);
    rows.sort();
    EXPECT_EQ(router.processorNames(), rows);

    const QString notDone = notDoneText();
    ASSERT_FALSE(notDone.isEmpty());
    // The operator closes the dialogs the actions open and wait on, in a
    // window of their own or on the screen.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            QList<QDialog *> dialogs = window->findChildren<QDialog *>();
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialogs << dialog;
            for (QDialog *dialog : qAsConst(dialogs)) {
                if (dialog->isVisible())
                    dialog->close();
            }
        }
    });
    closer.start(20);
    int sent = 0;
    for (const QString &processor : qAsConst(rows)) {
        const QStringList actions = router.supportedActions(processor);
        EXPECT_FALSE(actions.isEmpty()) << qPrintable(processor);
        for (const QString &action : actions) {
            if (isNotSent(processor, action))
                continue;
            ++sent;
            const Outcome outcome = run(host, processor, action);
            if (outcome == Outcome::NotAvailable)
                EXPECT_TRUE(notDone.contains(QLatin1Char('"') + action + QLatin1Char('"')))
                    << qPrintable(processor) << " " << qPrintable(action)
                    << " is not available, and docs/not-done.md does not say why";
        }
    }
    EXPECT_GT(sent, 100);
    // A name no processor supports is not available, also of a routed one.
    EXPECT_EQ(run(host, "CommunicatorController", "NoSuchAction"), Outcome::NotAvailable);
    EXPECT_EQ(run(host, "NoSuchProcessor", "ShowSublinkInformationDialog"), Outcome::NotAvailable);
    host.shutDown();
}

// The PC runtime routes the same processors; the simulator's screen flow
// hands a press's action to them as the host does.
TEST(PanelHostProcessors, ThePcRuntimeAndTheSimulatorRouteThemAlike)
{
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    QStringList rows;
    for (const ProcessorRow &row : Processors)
        rows << QString::fromLatin1(row.name);
    rows.sort();
    {
        HostOptions pc;
        pc.pc = true;
        InProcessHost host(sample.project, pc);
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
        EXPECT_EQ(host.actionRouter().processorNames(), rows);
        host.shutDown();
    }

    QWidget container;
    container.resize(1024, 768);
    container.show();
    KRuntimeFlowControl flow;
    ASSERT_TRUE(flow.init(sample.project.path(), &container)) << qPrintable(flow.serviceRecords().join('\n'));
    HostActionReceiver *presses = flow.kactionReceiver();
    ASSERT_TRUE(presses);
    presses->kActionSlot(storedAction("CommunicatorController", "ShowSublinkInformationDialog"));
    EXPECT_TRUE(sublinkWindowShown());
    presses->kActionSlot(storedAction("CommunicatorController", "HideSublinkInformationDialog"));
    EXPECT_FALSE(sublinkWindowShown());
}

// With every station sound the window comes up only when asked: it shows
// the station's refused address on its row at once, and once hidden it
// stays hidden when the station fails.
TEST(PanelHostProcessors, TheSublinkWindowOpensByItsActionAndHideKeepsItDown)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    // Past the slave's 10000 registers: refused with exception 2.
    SampleProject project(slave.port(), {}, {}, QJsonArray{deviceTag(7001, "refusedWord", "HR20000")});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.watchedTags = QStringList{"refusedWord"};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    CommunicatorInterface *plc = ServiceFactory::instance()->communicatorController()->getCommunicatorInterface(2);
    ASSERT_TRUE(plc);
    ASSERT_TRUE(waitUntil([&] { return !plc->refusedAddresses(1).isEmpty(); })) << qPrintable(host.err());
    ASSERT_EQ(plc->status(1), CommunicatorStatus::Normal);
    QTest::qWait(1500);
    EXPECT_FALSE(sublinkWindowShown()) << "no station failed, and none asked for the window";

    EXPECT_EQ(run(host, "CommunicatorController", "ShowSublinkInformationDialog"), Outcome::Done);
    ASSERT_TRUE(sublinkWindowShown());
    QTableWidget *table = sublinkTable();
    ASSERT_TRUE(table);
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_TRUE(rows.contains(QStringLiteral("PLC1|1|Normal: Refused %1").arg(plc->refusedAddresses(1))))
        << qPrintable(rows.join(QLatin1Char('\n')));
    // Shown on request, it stays while the stations are sound.
    QTest::qWait(1500);
    EXPECT_TRUE(sublinkWindowShown());

    EXPECT_EQ(run(host, "CommunicatorController", "HideSublinkInformationDialog"), Outcome::Done);
    EXPECT_FALSE(sublinkWindowShown());
    ASSERT_TRUE(slave.pause());
    EXPECT_TRUE(waitUntil([&] { return plc->status(1) == CommunicatorStatus::Error; }, 20000));
    // Two refresh ticks with the station in error.
    QTest::qWait(2500);
    EXPECT_FALSE(sublinkWindowShown()) << "a failed station brought the hidden window back";
    host.shutDown();
}

// The panel's screen saver, started by its action and ended by a touch as
// the operator does, hides the window while it runs, a station failing
// meanwhile does not bring it up, and once the saver ends the window is
// back because the station is still in error.
TEST(PanelHostProcessors, TheSublinkWindowKeepsOutOfTheScreenSaver)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    CommunicatorInterface *plc = ServiceFactory::instance()->communicatorController()->getCommunicatorInterface(2);
    ASSERT_TRUE(plc);
    ASSERT_TRUE(waitUntil([&] { return plc->status(1) == CommunicatorStatus::Normal; }, 20000))
        << qPrintable(host.err());
    SystemTagManager *systemTags = SystemTagManager::instance();
    ASSERT_TRUE(systemTags);
    // Each refresh of the window puts new cells into its table.
    const auto refreshedTwice = [] {
        for (int tick = 0; tick < 2; ++tick) {
            QTableWidget *table = sublinkTable();
            const QTableWidgetItem *before = table ? table->item(0, 2) : nullptr;
            if (!waitUntil([&] { return table && table->item(0, 2) != before; }, 10000))
                return false;
        }
        return true;
    };
    const auto endSaverByTouch = [&] {
        QWidget *saver = systemTags->screenSaverScreen();
        ASSERT_TRUE(saver && saver->isVisible());
        QTest::mouseClick(saver, Qt::LeftButton);
        ASSERT_FALSE(systemTags->isScreenSaverOn());
    };

    EXPECT_EQ(run(host, "SystemKActionProcessor", "Call Screen Saver"), Outcome::Done);
    ASSERT_TRUE(systemTags->isScreenSaverOn());
    ASSERT_TRUE(slave.pause());
    EXPECT_TRUE(waitUntil([&] { return plc->status(1) == CommunicatorStatus::Error; }, 20000));
    ASSERT_TRUE(refreshedTwice());
    ASSERT_TRUE(systemTags->isScreenSaverOn()) << "something else ended the saver";
    EXPECT_FALSE(sublinkWindowShown()) << "a station failing under the saver brought the window up";
    // Asked for under the saver, it waits for the saver's end too.
    EXPECT_EQ(run(host, "CommunicatorController", "ShowSublinkInformationDialog"), Outcome::Done);
    EXPECT_FALSE(sublinkWindowShown());
    endSaverByTouch();
    EXPECT_TRUE(waitUntil([] { return sublinkWindowShown(); }, 15000)) << "the station is still in error";
    EXPECT_EQ(run(host, "CommunicatorController", "HideSublinkInformationDialog"), Outcome::Done);

    // Shown for a failed station when the saver starts, it goes at once.
    ASSERT_EQ(run(host, "CommunicatorController", "ShowSublinkInformationDialog"), Outcome::Done);
    ASSERT_TRUE(sublinkWindowShown());
    EXPECT_EQ(run(host, "SystemKActionProcessor", "Call Screen Saver"), Outcome::Done);
    EXPECT_FALSE(sublinkWindowShown());
    ASSERT_TRUE(refreshedTwice());
    ASSERT_TRUE(systemTags->isScreenSaverOn()) << "something else ended the saver";
    EXPECT_FALSE(sublinkWindowShown());
    endSaverByTouch();
    EXPECT_TRUE(waitUntil([] { return sublinkWindowShown(); }, 15000));
    ASSERT_TRUE(slave.resume());
    host.shutDown();
}

// A stored copy names panel paths: they lie below the root folder, and a
// relative one below the application folder. What cannot be done says why.
TEST(PanelHostProcessors, FileSystemActionsWorkBelowTheRootFolderAndSayWhyWhenTheyCannot)
{
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    const QString stick = RootFolder::path("/media/sda1");
    ASSERT_TRUE(QDir().mkpath(stick + "/KExport_Data"));
    QFile report(stick + "/KExport_Data/report.csv");
    ASSERT_TRUE(report.open(QIODevice::WriteOnly) && report.write("a;b\n") == 4);
    report.close();
    InProcessHost host(sample.project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());

    EXPECT_EQ(run(host, "FileSysService", "CopyFile",
                  {{"srcPath", "/media/sda1/KExport_Data/report.csv"}, {"destPath", "/ftp/project/report.csv"}}),
              Outcome::Done);
    EXPECT_TRUE(waitUntil([] { return QFileInfo(RootFolder::path("/ftp/project/report.csv")).isFile(); }));
    EXPECT_EQ(run(host, "FileSysService", "CopyFile",
                  {{"srcPath", "/media/sda1/KExport_Data/report.csv"}, {"destPath", "kept/report.csv"}}),
              Outcome::Done);
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(sample.project.app().filePath("kept/report.csv")).isFile(); }));
    // A task that fails says so.
    EXPECT_EQ(run(host, "FileSysService", "CopyFile",
                  {{"srcPath", "/media/sda1/no-such.csv"}, {"destPath", "/ftp/project/x.csv"}}),
              Outcome::Done);
    EXPECT_TRUE(waitUntil([&] { return host.err().contains("CopyFile: Task "); })) << qPrintable(host.err());

    const struct
    {
        const char *processor;
        const char *action;
        QMap<QString, QVariant> parameters;
        const char *why;
    } refusals[] = {
        {"FileSysService", "CopyFile", {{"srcPath", "/media/../etc/passwd"}, {"destPath", "x"}}, "climbs"},
        {"FileSysService", "DeleteFile", {}, "No path is given"},
        {"FileSysService", "DeleteFile", {{"path", "/"}}, "holds the program's own files"},
        {"FileSysService", "GetDatabaseDirectory", {}, "a stored action does not have"},
        {"FileSysService", "SetMainStoragePath", {}, "No folder is given"},
        {"FileSysService", "Backup", {}, "main storage path"},
        {"SystemKActionProcessor", "FileSystem_Dialog_Show", {}, "No folder is given to show (root-fs)"},
        {"KFileSysActionProcessor", "FileSystem_Dialog_Show", {}, "No folder is given to show (root-fs)"},
        {"CommunicatorController", "ChangeFileMappingMemory", {}, "No mapping file is named"},
        {"CommunicatorController", "ChangeFileMappingMemoryByTag", {}, "No tag names the mapping file"},
        {"CommunicatorController", "ChangeFileMappingMemory", {{"FileMappingMemoryFileName", "../x"}},
         "cannot be taken"},
        // No trend of the PC runtime shows outside it.
        {"WidgetBehaviorKActionProcessor", "XYTrend_Curve_Setting", {{"Objectname", "trend"}}, "No trend"},
        {"WidgetBehaviorKActionProcessor", "XYTrend_Set_Begin", {{"Objectname", "trend"}}, "No trend"},
    };
    for (const auto &refusal : refusals) {
        const int before = host.err().size();
        EXPECT_EQ(run(host, refusal.processor, refusal.action, refusal.parameters), Outcome::Refused)
            << refusal.processor << " " << refusal.action;
        EXPECT_TRUE(waitUntil([&] { return host.err().mid(before).contains(QLatin1String(refusal.why)); }))
            << refusal.action << ": " << qPrintable(host.err().mid(before));
    }
    EXPECT_TRUE(QFileInfo(RootFolder::path("/ftp/project/report.csv")).isFile());
    // The file manager's own processor places its dialog on the screen as
    // the system actions do.
    EXPECT_EQ(run(host, "KFileSysActionProcessor", "FileSystem_Dialog_Show",
                  {{"root-fs", QStringList{"$RD$"}}, {"op-cancel", true}}),
              Outcome::Done);
    KSysFileDialog *files = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (files = host.window()->findChild<KSysFileDialog *>()) && files->isVisible(); }))
        << qPrintable(host.err());
    delete files;
    // Set from a stored action: the panel path, below the root folder.
    EXPECT_EQ(run(host, "FileSysService", "SetMainStoragePath", {{"returnValue", "/media/sda1/data"}}), Outcome::Done);
    QString main;
    ServiceFactory::instance()->fileSysService()->getMainStoragePath(main);
    EXPECT_EQ(main, RootFolder::path("/media/sda1/data"));
    host.shutDown();
}
