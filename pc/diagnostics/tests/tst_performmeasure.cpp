#include "clock.h"
#include "performmeasure.h"
#include "scopedrootfolder.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Processor times in clock ticks, as the kernel's files give them.
struct Ticks
{
    quint64 user = 0;
    quint64 system = 0;
    quint64 idle = 0;
    quint64 processUser = 0;
    quint64 processSystem = 0;
};

class PerformMeasureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkpath("proc/self"));
        writeTicks({});
        writeMemory(1000, 500000);
    }

    void TearDown() override
    {
        QSqlDatabase::removeDatabase("WXR");
    }

    void write(const QString &file, const QByteArray &content)
    {
        QFile out(root.filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
    }

    // Four processors' worth of lines; the figures are the machine's sums.
    void writeTicks(const Ticks &ticks)
    {
        write("proc/stat", QString("cpu  %1 0 %2 %3 0 0 0 0 0 0\ncpu0 1 2 3 4 5 6 7 8 9 10\nintr 12345\n")
                               .arg(ticks.user)
                               .arg(ticks.system)
                               .arg(ticks.idle)
                               .toLatin1());
        write("proc/self/stat", QString("4242 (hmi panel (pc)) S 1 4242 4242 0 -1 4194560 1000 0 0 0 %1 %2 0 0 "
                                        "20 0 12 0 100 123456789 3000 18446744073709551615\n")
                                    .arg(ticks.processUser)
                                    .arg(ticks.processSystem)
                                    .toLatin1());
    }

    void writeMemory(qint64 residentKb, qint64 availableKb)
    {
        write("proc/self/status", QString("Name:\thmi_panel_host\nVmPeak:\t  999999 kB\nVmRSS:\t  %1 kB\n")
                                      .arg(residentKb)
                                      .toLatin1());
        write("proc/meminfo", QString("MemTotal:       16000000 kB\nMemFree:         1234 kB\nMemAvailable:   %1 kB\n")
                                  .arg(availableKb)
                                  .toLatin1());
    }

    void openProject(const QString &ram)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "WXR");
        db.setDatabaseName(root.filePath("database"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE PanelSetting (Model TEXT, Resolution TEXT, RAM TEXT)"));
        query.prepare("INSERT INTO PanelSetting VALUES ('K7-Pro', '800X480', ?)");
        query.addBindValue(ram);
        ASSERT_TRUE(query.exec());
    }

    static quint64 ticksPerSecond() { return quint64(sysconf(_SC_CLK_TCK)); }

    QTemporaryDir root;
    ScopedRootFolder rootFolder{root.path()};
    SteppedClock clock;
};

TEST_F(PerformMeasureTest, WithoutAProjectTheLimitIsTheDefault)
{
    PerformMeasure meter;
    EXPECT_EQ(meter.memoryLimitKb(), 131072);
    EXPECT_EQ(meter.form().label_unit->text(), "/ 131072 KB");
    EXPECT_EQ(meter.form().progressBar_mem_percentage->maximum(), 131072);
    EXPECT_EQ(meter.getWorkingSetKb(), 1000);
    EXPECT_EQ(meter.getRam(), 500000);
    EXPECT_EQ(meter.form().progressBar_mem_percentage->value(), 1000);
}

struct RamText
{
    const char *text;
    int limit;
};

class MemoryLimit : public PerformMeasureTest, public ::testing::WithParamInterface<RamText>
{
};

TEST_P(MemoryLimit, TheNumberBeforeMBLessTenIsTheLimit)
{
    EXPECT_EQ(PerformMeasure::memoryLimitFor(GetParam().text), GetParam().limit) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, MemoryLimit,
                         ::testing::Values(RamText{"64MB", 55296}, RamText{"128MB", 120832},
                                           RamText{"1024MB", 1038336}, RamText{"64 MB", 55296},
                                           RamText{"MB", 131072}, RamText{"", 131072}, RamText{"128", 131072},
                                           RamText{"128 mb", 131072}, RamText{"lotsMB", 131072},
                                           RamText{"10MB", 131072}, RamText{"8MB", 131072},
                                           RamText{"99999999MB", 131072}));

struct WorkingSet
{
    qint64 residentKb;
    const char *label;
    int barValue;
};

class WorkingSetAgainstLimit : public PerformMeasureTest, public ::testing::WithParamInterface<WorkingSet>
{
};

TEST_P(WorkingSetAgainstLimit, AboveTheLimitOfTheProjectsRamTheNumberTurnsRed)
{
    openProject("128MB");
    writeMemory(GetParam().residentKb, 2048);
    PerformMeasure meter;
    EXPECT_EQ(meter.memoryLimitKb(), 120832);
    EXPECT_EQ(meter.form().label_unit->text(), "/ 120832 KB");
    EXPECT_EQ(meter.form().progressBar_mem_percentage->maximum(), 120832);
    EXPECT_EQ(meter.form().label_number->text(), GetParam().label);
    EXPECT_EQ(meter.form().progressBar_mem_percentage->value(), GetParam().barValue);
    EXPECT_EQ(meter.getRam(), 2048);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorkingSetAgainstLimit,
                         ::testing::Values(WorkingSet{120833, "<font color='red'>120833</font>", 120832},
                                           WorkingSet{120832, "<font color='black'>120832</font>", 120832},
                                           WorkingSet{5, "<font color='black'>5</font>", 5},
                                           WorkingSet{qint64(1) << 32, "<font color='black'>0</font>", 0}));

TEST_F(PerformMeasureTest, ARamTextWithoutANumberKeepsTheDefaultLimit)
{
    openProject("fastMB");
    writeMemory(200000, 2048);
    PerformMeasure meter;
    EXPECT_EQ(meter.memoryLimitKb(), 131072);
    EXPECT_EQ(meter.form().label_unit->text(), "/ 131072 KB");
    EXPECT_EQ(meter.form().label_number->text(), "<font color='red'>200000</font>");
}

TEST_F(PerformMeasureTest, EverySecondTheProcessorSharesOfTheLastIntervalAreShown)
{
    const quint64 hz = ticksPerSecond();
    Ticks ticks{10 * hz, 5 * hz, 100 * hz, hz, hz};
    writeTicks(ticks);
    PerformMeasure meter;

    // One second of four processors: three idle, one kept busy by the process.
    ticks.user += 3 * hz / 4;
    ticks.system += hz / 4;
    ticks.idle += 3 * hz;
    ticks.processUser += 3 * hz / 4;
    ticks.processSystem += hz / 4;
    writeTicks(ticks);
    writeMemory(3000, 7000);
    clock.advance(1000);
    EXPECT_EQ(meter.getCpu(), 25);
    EXPECT_EQ(meter.form().progressBar_process->value(), 25);
    EXPECT_EQ(meter.form().progressBar_sys->value(), 25);
    EXPECT_EQ(meter.getWorkingSetKb(), 3000);
    EXPECT_EQ(meter.getRam(), 7000);

    // No processor time passed since: the figures stay.
    meter.updateUsage();
    EXPECT_EQ(meter.getCpu(), 25);
    EXPECT_EQ(meter.form().progressBar_sys->value(), 25);

    // An idle second.
    ticks.idle += 4 * hz;
    writeTicks(ticks);
    clock.advance(1000);
    EXPECT_EQ(meter.getCpu(), 0);
    EXPECT_EQ(meter.form().progressBar_process->value(), 0);
    EXPECT_EQ(meter.form().progressBar_sys->value(), 0);
}

TEST_F(PerformMeasureTest, TheDifferencesHoldAcrossTheWrapOfTheLow32Bits)
{
    const quint64 hz = ticksPerSecond();
    const quint64 unitsPerTick = 10000000 / hz;
    // The system time stands just below the wrap, the process time too.
    const quint64 belowWrap = (quint64(1) << 32) / unitsPerTick - hz / 10;
    Ticks ticks{0, belowWrap, 0, 0, belowWrap};
    writeTicks(ticks);
    PerformMeasure meter;
    ticks.system += hz;
    ticks.idle += hz;
    ticks.processSystem += hz / 2;
    writeTicks(ticks);
    meter.updateUsage();
    EXPECT_EQ(meter.getCpu(), 25);
    EXPECT_EQ(meter.form().progressBar_sys->value(), 50);
}

TEST_F(PerformMeasureTest, MissingKernelFilesLeaveTheFiguresAlone)
{
    PerformMeasure meter;
    QFile::remove(root.filePath("proc/stat"));
    QFile::remove(root.filePath("proc/self/stat"));
    QFile::remove(root.filePath("proc/self/status"));
    QFile::remove(root.filePath("proc/meminfo"));
    meter.updateUsage();
    EXPECT_EQ(meter.getCpu(), 0);
    EXPECT_EQ(meter.getWorkingSetKb(), 0);
    EXPECT_EQ(meter.getRam(), 0);
}

TEST_F(PerformMeasureTest, TheFormHasItsNamesCellsAndStyles)
{
    PerformMeasure meter;
    EXPECT_EQ(meter.objectName(), "PerformMeasure");
    EXPECT_EQ(meter.windowTitle(), "Form");
    EXPECT_EQ(meter.size(), QSize(283, 97));
    EXPECT_EQ(meter.minimumSize(), QSize(283, 97));
    EXPECT_TRUE(meter.windowFlags() & Qt::Tool);
    EXPECT_TRUE(meter.windowFlags() & Qt::CustomizeWindowHint);
    const UsageMeterForm &form = meter.form();
    const QGridLayout *grid = form.gridLayout;
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->objectName(), "gridLayout");
    EXPECT_EQ(meter.layout()->objectName(), "verticalLayout");
    const QList<QPair<QPair<int, int>, QString>> cells = {
        {{0, 0}, "progressBar_mem_percentage"}, {{0, 1}, "label_number"}, {{0, 2}, "label_unit"},
        {{1, 0}, "progressBar_process"}, {{1, 2}, "label_2"}, {{2, 0}, "progressBar_sys"}, {{2, 2}, "label"}};
    for (const auto &cell : cells) {
        QLayoutItem *item = grid->itemAtPosition(cell.first.first, cell.first.second);
        ASSERT_TRUE(item && item->widget()) << qPrintable(cell.second);
        EXPECT_EQ(item->widget()->objectName(), cell.second);
    }
    EXPECT_EQ(grid->itemAtPosition(1, 1), nullptr);
    EXPECT_EQ(grid->itemAtPosition(2, 1), nullptr);
    EXPECT_EQ(form.label_2->text(), "Process CPU");
    EXPECT_EQ(form.label->text(), "System CPU");
    const QString style = "QProgressBar {border: 2px solid grey;border-radius: 5px;}QProgressBar::chunk "
                          "{background-color: %1;width: 5px;}";
    EXPECT_EQ(form.progressBar_mem_percentage->styleSheet(), style.arg("#05B8CC"));
    EXPECT_EQ(form.progressBar_sys->styleSheet(), style.arg("#FF0000"));
    EXPECT_EQ(form.progressBar_process->styleSheet(), style.arg("#00FF00"));
    for (QProgressBar *bar : {form.progressBar_mem_percentage, form.progressBar_process, form.progressBar_sys})
        EXPECT_EQ(bar->alignment(), Qt::AlignCenter);
}

TEST_F(PerformMeasureTest, TheBareFormShows24OfAtMost131072)
{
    QWidget owner;
    UsageMeterForm form;
    form.setupUi(&owner);
    EXPECT_EQ(form.progressBar_mem_percentage->maximum(), 131072);
    EXPECT_EQ(form.progressBar_mem_percentage->value(), 24);
    EXPECT_TRUE(form.progressBar_mem_percentage->isTextVisible());
    EXPECT_EQ(form.progressBar_mem_percentage->textDirection(), QProgressBar::TopToBottom);
    form.progressBar_mem_percentage->setValue(131072);
    EXPECT_EQ(form.progressBar_mem_percentage->value(), 131072);
    EXPECT_EQ(form.label_number->text(), "0");
    EXPECT_EQ(form.label_unit->text(), "TextLabel");
    EXPECT_EQ(form.progressBar_process->value(), 0);
}

TEST_F(PerformMeasureTest, TheOverlayFollowsItsWidgetOnly)
{
    QWidget window;
    window.setGeometry(100, 80, 300, 200);
    window.show();
    QWidget other;
    other.setGeometry(500, 80, 100, 100);
    other.show();
    PerformMeasure meter;
    meter.stickToWidget(&window);
    EXPECT_TRUE(meter.isVisible());
    EXPECT_EQ(meter.pos(), window.geometry().bottomLeft());

    window.move(160, 40);
    EXPECT_TRUE(waitUntil([&] { return meter.pos() == window.geometry().bottomLeft(); }, 2000))
        << meter.pos().x() << "," << meter.pos().y();
    other.move(520, 90);
    QCoreApplication::processEvents();
    EXPECT_EQ(meter.pos(), window.geometry().bottomLeft());

    window.hide();
    EXPECT_FALSE(meter.isVisible());
    window.show();
    EXPECT_TRUE(meter.isVisible());
    meter.hide();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_TRUE(meter.isVisible());
}

TEST_F(PerformMeasureTest, TheInstanceIsMadeOnce)
{
    PerformMeasure *meter = PerformMeasure::getInstance();
    EXPECT_EQ(PerformMeasure::getInstance(), meter);
    EXPECT_EQ(meter->parent(), nullptr);
    EXPECT_FALSE(meter->isVisible());
}

} // namespace
