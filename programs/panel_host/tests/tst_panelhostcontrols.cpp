// Controls of the sample screens end to end, reached through the screen
// buttons in the host's window and operated as a person would, against the
// libmodbus test slave: the list selectors of "Lists" write the chosen
// entry's value and select the entry of the value the slave holds; the
// trace pad of "Trace Pad" writes its glue line.
#include "communicator.h"
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "communicatorstatus.h"
#include "droplistbutton.h"
#include "hostrun.h"
#include "kcommandbutton.h"
#include "klist.h"
#include "ktracepad.h"
#include "listwidget.h"
#include "modbustestslave.h"
#include "paneldisplay.h"
#include "panelhost.h"
#include "peerprocess.h"
#include "servicefactory.h"
#include "tagsystem.h"
#include "waituntil.h"
#include "workingarea.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

int readRegister(quint16 port, int address)
{
    const QVector<quint16> values = ModbusTestSlave::readRegistersAt(port, address, 1);
    return values.isEmpty() ? -1 : values.first();
}

bool writeRegister(quint16 port, int address, int value)
{
    return ModbusTestSlave::writeRegistersAt(port, address, {quint16(value)});
}

// True once the station of the link carrying `tagName` has answered: until
// then the link refuses writes to it. `station` is the station the tag's
// address names or, for a plain address, the link's default station.
bool stationAnswered(const QString &tagName, int station)
{
    TagSystem *tags = TagSystem::instance();
    auto *controller = qobject_cast<CommunicatorController *>(
        qApp->property(CommunicatorController::ObjectName).value<QObject *>());
    const int tagId = tags ? tags->getIdByTagName(tagName) : -1;
    CommunicatorInterface *link
        = controller && tagId != -1 ? controller->getCommunicatorInterface(tags->getCommunicatorID(tagId)) : nullptr;
    return link && link->status(station) == CommunicatorStatus::Normal;
}

template<typename Control>
Control *shown(PanelHost &host, const char *name)
{
    Control *control = nullptr;
    waitUntil([&] { return (control = host.display()->window()->findChild<Control *>(QLatin1String(name))); });
    return control;
}

// The sample project on the test slave, shown by the host from its start
// screen on.
class SampleHost : public ::testing::Test
{
protected:
    void start(const QStringList &slaveArguments)
    {
        slave.reset(new PeerProcess(QStringLiteral(HMI_MODBUS_TEST_SLAVE), QStringList{"--tcp", "0"} + slaveArguments));
        slave->setReadyLine(QRegularExpression("^ready (\\d+)$"));
        ASSERT_TRUE(slave->start()) << qPrintable(slave->lastError());
        port = slave->readyMatch().captured(1).toUShort();
        project.reset(new SampleProject(port));
        ASSERT_TRUE(project->isValid()) << qPrintable(project->error());
        HostOptions options;
        options.projectDir = project->path();
        options.gui = true;
        host.reset(new PanelHost(options, out, err));
        ASSERT_TRUE(host->start()) << qPrintable(errText);
    }
    void TearDown() override
    {
        if (host)
            host->shutDown();
    }
    // Overview, Details, then the screen behind `button`, as the operator gets there.
    void openFromDetails(const char *button, int screen)
    {
        for (const char *name : {"detailsButton", button}) {
            auto *command = shown<KCommandButton>(*host, name);
            ASSERT_NE(command, nullptr) << name;
            QTest::mouseClick(command, Qt::LeftButton);
        }
        ASSERT_TRUE(waitUntil([&] { return host->display()->screenController()->currentScreenID() == screen; }))
            << qPrintable(errText);
    }

    std::unique_ptr<PeerProcess> slave;
    quint16 port = 0;
    std::unique_ptr<SampleProject> project;
    QString outText;
    QString errText;
    QTextStream out{&outText};
    QTextStream err{&errText};
    std::unique_ptr<PanelHost> host;
};

void clickRow(ListWidget *rows, int row)
{
    rows->doItemsLayout();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(rows->item(row)).center());
}

} // namespace

TEST_F(SampleHost, ChoosingAListEntryWritesItsValueToTheSlaveAndTheSlavesValueSelectsIt)
{
    ASSERT_NO_FATAL_FAILURE(start({"--set", "HR:0=10"}));
    ASSERT_NO_FATAL_FAILURE(openFromDetails("listsButton", 5));
    KList *list = shown<KList>(*host, "speedList");
    KList *drop = shown<KList>(*host, "speedDrop");
    ASSERT_TRUE(list && drop);
    // HR1 holds 10: both selectors show "Slow" once the link is up.
    ASSERT_TRUE(waitUntil([&] { return list->activeList()->currentRow() == 1; })) << qPrintable(errText);
    EXPECT_TRUE(waitUntil([&] { return drop->activeList()->currentRow() == 1; }));

    clickRow(list->activeList(), 3);
    EXPECT_TRUE(waitUntil([&] { return readRegister(port, 0) == 90; })) << qPrintable(errText);
    EXPECT_TRUE(waitUntil([&] { return drop->activeList()->currentRow() == 3; })) << "read back into the drop form";

    // The drop form: open its popup and choose "Medium".
    QTest::mouseClick(drop->dropButton(), Qt::LeftButton);
    ASSERT_TRUE(drop->dropButton()->list()->isVisible());
    clickRow(drop->dropButton()->list(), 2);
    EXPECT_FALSE(drop->dropButton()->list()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return readRegister(port, 0) == 50; })) << qPrintable(errText);
    EXPECT_TRUE(waitUntil([&] { return list->activeList()->currentRow() == 2; }));

    // A value from elsewhere that no entry has clears the selection.
    ASSERT_TRUE(writeRegister(port, 0, 33));
    EXPECT_TRUE(waitUntil([&] { return list->activeList()->currentRow() == -1; }));
    ASSERT_TRUE(writeRegister(port, 0, 0));
    EXPECT_TRUE(waitUntil([&] { return list->activeList()->currentRow() == 0; }));
}

TEST_F(SampleHost, TheTracePadWritesItsGlueLineToTheSlave)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    // A link refuses writes to a station until a read of it has succeeded,
    // and the trace pad's screen reads nothing of the PLC: the operator
    // comes to it once the start screen has shown the PLC's values (station
    // 1 is the default station of the sample's PLC link).
    ASSERT_TRUE(waitUntil([] { return stationAnswered(KTracePad::deviceTagName(), 1); })) << qPrintable(errText);
    ASSERT_NO_FATAL_FAILURE(openFromDetails("tracePadButton", 8));
    auto *pad = shown<KTracePad>(*host, "tracePad");
    ASSERT_NE(pad, nullptr);
    WorkingArea *area = pad->workingArea();
    const int bands = area->bandCount();
    ASSERT_GT(bands, 2);

    // Two edges drawn with a finger: a slanted left one and a straight right one.
    auto draw = [area](const QList<QPoint> &points) {
        auto send = [area](QEvent::Type type, const QPoint &point) {
            QMouseEvent event(type, point, area->mapToGlobal(point), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(area, &event);
        };
        send(QEvent::MouseButtonPress, points.first());
        for (const QPoint &point : points)
            send(QEvent::MouseMove, point);
        send(QEvent::MouseButtonRelease, points.last());
    };
    QList<QPoint> left;
    QList<QPoint> right;
    for (int y = 0; y < area->height() - 1; ++y) {
        left << QPoint(40 + y / 10, y);
        right << QPoint(area->width() - 60, y);
    }
    draw(left);
    draw(right);
    auto press = [pad](const QString &text) {
        for (QPushButton *button : pad->findChildren<QPushButton *>()) {
            if (button->text() == text)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    };
    press("Create");
    ASSERT_EQ(area->curveState(), 1);
    press("Write");

    QVector<quint16> expected;
    for (const QList<QPoint> *glue : {&area->glueLeft(), &area->glueRight()})
        for (const QPoint &point : *glue)
            expected << quint16(point.x()) << quint16(point.y());
    ASSERT_EQ(expected.size(), 4 * (bands - 1));
    // "TracePadTag" is HR100, register 99.
    EXPECT_TRUE(waitUntil([&] { return ModbusTestSlave::readRegistersAt(port, 99, expected.size()) == expected; }, 10000))
        << qPrintable(errText);
    EXPECT_EQ(ModbusTestSlave::readRegistersAt(port, 99 + expected.size(), 4), QVector<quint16>(4, 0)) << "nothing past the glue data";
}

TEST_F(SampleHost, AScreenLeftBehindIsNoLongerPolled)
{
    start({});
    auto *link = dynamic_cast<Communicator *>(
        ServiceFactory::instance()->communicatorController()->getCommunicatorInterface(2));
    ASSERT_NE(link, nullptr);
    ASSERT_NE(shown<KCommandButton>(*host, "detailsButton"), nullptr);
    const int overviewCommands = link->allCommands().size();
    ASSERT_GT(overviewCommands, 0);

    // The inputs screen shows registers the start screen does not.
    openFromDetails("inputsButton", 4);
    for (const char *name : {"backButton", "overviewButton"}) {
        auto *command = shown<KCommandButton>(*host, name);
        ASSERT_NE(command, nullptr) << name;
        QTest::mouseClick(command, Qt::LeftButton);
    }
    ASSERT_TRUE(waitUntil([&] { return host->display()->screenController()->currentScreenID() == 1; }));
    EXPECT_EQ(link->allCommands().size(), overviewCommands);
}
