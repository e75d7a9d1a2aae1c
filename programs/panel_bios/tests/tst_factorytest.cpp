// The factory test window: its pages, the buzzer, brightness, colour and
// pixel tests, and Save with the panel's identity and interface names.
#include "factorytest/colorblending.h"
#include "factorytest/echotest.h"
#include "factorytest/interfacenames.h"
#include "factorytest/kpixeltestwidget.h"
#include "factorywindow.h"
#include "messagecapture.h"
#include "rootfolder.h"
#include "waituntil.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

namespace {

// The texts come in index order, so comparing the whole list also pins the indexes by which
// another test picks a brightness.
QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Tells, when the calibration runs, how many combo boxes exist by then.
class CalibrationWatch : public SettingsTools
{
public:
    // Stays -1 until xCal is run, so the comparison with 0 also fails when no calibration took
    // place at all.
    int comboBoxesAtCalibration = -1;

protected:
    // Takes the count before handing the call on to the base class, which still records the
    // command; without that call the sequence checked through commands() would be incomplete.
    Result runProgramSeparately(const QString &program, const QStringList &arguments, int timeoutMs) override
    {
        if (program == QLatin1String("xCal")) {
            // Looks at the widgets of the whole application, because the window under test is not
            // yet in the fixture's hands while makeWindow() is running.
            const QWidgetList widgets = QApplication::allWidgets();
            comboBoxesAtCalibration = int(std::count_if(widgets.begin(), widgets.end(), [](QWidget *w) {
                return qobject_cast<QComboBox *>(w) != nullptr;
            }));
        }
        return SettingsTools::runProgramSeparately(program, arguments, timeoutMs);
    }
};

using FactoryWindow = FactoryWindowTest;

TEST_F(FactoryWindow, TheTouchIsCalibratedBeforeTheWindowIsBuilt)
{
    // Nothing passes the watch to the window: its construction alone puts it in the path of the
    // commands, so it has to exist before makeWindow().
    CalibrationWatch watch;
    makeWindow();
    EXPECT_EQ(watch.commands(), QList<QStringList>({{"sleep", "2"}, {"xCal"}}));
    EXPECT_EQ(watch.comboBoxesAtCalibration, 0);
}

TEST_F(FactoryWindow, ItOpensOnTheIdentityPageWithItsChoices)
{
    makeWindow();
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), QSize(800, 600));
    EXPECT_EQ(window->maximumSize(), QSize(800, 600));
    EXPECT_EQ(window->font().pointSize(), 15);
    EXPECT_EQ(window->currentPage(), SoftwareSetup::IdentityPage);
    EXPECT_EQ(itemsOf(child<QComboBox>("modelBox")), QStringList({"M30", "M34", "M37", "M34C", "M37C"}));
    EXPECT_EQ(itemsOf(child<QComboBox>("typeBox")), QStringList({"HMI", "Panel PC"}));
    EXPECT_EQ(itemsOf(child<QComboBox>("brightnessBox")), QStringList({"10%", "20%", "40%", "60%", "80%", "100%"}));
    // The test clock stands at this fixed time; the date command expected in the test off the
    // panel is built from the same moment.
    EXPECT_EQ(child<QDateTimeEdit>("clockEdit")->dateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 7, 30)));
    EXPECT_EQ(child<QLineEdit>("echoAddressEdit")->text(), "192.168.0.30:33");
    const auto *frequency = child<QSpinBox>("frequencyBox");
    EXPECT_EQ(frequency->value(), 100);
    EXPECT_EQ(frequency->maximum(), 20000);
    EXPECT_EQ(frequency->suffix(), " KHz");
    const auto *duration = child<QSpinBox>("durationBox");
    EXPECT_EQ(duration->value(), 30);
    EXPECT_EQ(duration->maximum(), 5000);
    EXPECT_EQ(duration->suffix(), " ms");
    // Filling the brightness box tested nothing.
    EXPECT_TRUE(tools.commandsOf("xrandr").isEmpty());
}

TEST_F(FactoryWindow, TestShowsTheTestPageForGoodAndTheButtonsHaveTheirRoles)
{
    makeWindow();
    const auto *box = window->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->orientation(), Qt::Vertical);
    EXPECT_EQ(box->buttonRole(button("Close")), QDialogButtonBox::RejectRole);
    EXPECT_EQ(box->buttonRole(button("Save")), QDialogButtonBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(button("Test")), QDialogButtonBox::ActionRole);

    QTest::mouseClick(button("Test"), Qt::LeftButton);
    EXPECT_EQ(window->currentPage(), SoftwareSetup::TestPage);
    // Save in between must not lead back to the identity page, and the second click on Test must
    // not switch the page over like a toggle.
    QTest::mouseClick(button("Save"), Qt::LeftButton);
    QTest::mouseClick(button("Test"), Qt::LeftButton);
    EXPECT_EQ(window->currentPage(), SoftwareSetup::TestPage);
}

TEST_F(FactoryWindow, CloseEndsTheProgramWithZero)
{
    makeWindow();
    // The click is queued so that it happens inside exec(); an exit asked for before the event
    // loop runs would have no effect, and the loop would go on until the guard fires.
    QTimer::singleShot(0, window.get(), [this] { QTest::mouseClick(button("Close"), Qt::LeftButton); });
    // Ends the loop with another code if Close does not end it; gone with
    // the test, so that no later loop of the process meets it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // Close ends the event loop and does not hide the window itself.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FactoryWindow, TheBuzzerButtonsBeepAsTheyAreLabelled)
{
    makeWindow();
    child<QSpinBox>("frequencyBox")->setValue(2500);
    child<QSpinBox>("durationBox")->setValue(300);
    // Two buttons share the label "Beep", so looking one up by its text could not tell them apart.
    // They are collected in child order: the first beeps without arguments, the second takes its
    // values from the two spin boxes set above.
    QList<QAbstractButton *> beeps;
    for (QAbstractButton *candidate : window->findChildren<QAbstractButton *>())
        if (candidate->text() == "Beep")
            beeps << candidate;
    // Has to stop the test on a wrong count, since the table below reads the entries at 0 and 1.
    ASSERT_EQ(beeps.size(), 2);

    const struct
    {
        QAbstractButton *pressed;
        QStringList command;
    } cases[] = {
        {beeps.at(0), {"beep"}},
        {beeps.at(1), {"beep", "-f", "2500", "-l", "300"}},
        {button("Beep f:2900 t:1000"), {"beep", "-f", "2900", "-l", "1000"}},
        {button("Beep f:2700 t:100"), {"beep", "-f", "2700", "-l", "100"}},
        {button("Beep f:2900 t:100"), {"beep", "-f", "2900", "-l", "100"}},
    };
    for (const auto &c : cases) {
        // Drops what the previous button started, so that the comparison sees one command per
        // click.
        tools.clear();
        ASSERT_TRUE(c.pressed);
        c.pressed->click();
        EXPECT_EQ(tools.commands(), QList<QStringList>({c.command})) << qPrintable(c.pressed->text());
    }
}

TEST_F(FactoryWindow, ABrightnessEntrySetsItsPercentageOnTheLastConnectedOutput)
{
    // Three outputs are connected here, and LVDS-1 is expected: VGA-1 is connected but not the
    // last, and DP-1 stands behind the empty line, where the listing is no longer taken into
    // account.
    tools.answer("xrandr", "Screen 0: current 800 x 600\n"
                           "VGA-1 connected 1024x768+0+0\n"
                           "HDMI-1 disconnected\n"
                           "LVDS-1 connected 800x600+0+0\n"
                           "\n"
                           "DP-1 connected 800x600+0+0\n");
    makeWindow();
    auto *brightness = child<QComboBox>("brightnessBox");
    // QComboBox reports a current index only when it changes, so neighbouring cases differ. Index
    // 0 comes after 2 for that reason: it is then a real change whatever entry the box started on.
    // Index 2 is "40%" and gives 0.4, while "100%" gives "1" without decimals.
    const struct
    {
        int index;
        QString factor;
    } cases[] = {{2, "0.4"}, {0, "0.1"}, {1, "0.2"}, {3, "0.6"}, {4, "0.8"}, {5, "1"}};
    for (const auto &c : cases) {
        tools.clear();
        brightness->setCurrentIndex(c.index);
        EXPECT_EQ(tools.commands(), QList<QStringList>({{"xrandr", "-q"},
                                                        {"xrandr", "--output", "LVDS-1", "--brightness", c.factor}}))
            << c.index;
    }
    // The entry already chosen starts nothing.
    tools.clear();
    // The last case left the box on index 5, so this call changes nothing and not even the query
    // for the outputs may run.
    brightness->setCurrentIndex(5);
    EXPECT_TRUE(tools.commands().isEmpty());
}

TEST_F(FactoryWindow, TheColourStripRunsFromBlueThroughYellowRedAndGreenBackToBlue)
{
    makeWindow();
    QTest::mouseClick(button("Test"), Qt::LeftButton);
    auto *strip = window->findChild<ColorBlending *>();
    ASSERT_TRUE(strip);
    EXPECT_GE(strip->minimumHeight(), 100);
    // At a width of 400 the five colour stops lie 100 pixels apart, which gives the x values in
    // the table; the last is 399 because that is the final pixel column.
    strip->resize(400, 100);
    const QImage image = strip->grab().toImage();
    // Allows 12 steps per channel, as a pixel need not lie exactly on a stop. A channel that goes
    // evenly from 0 to 255 across 100 pixels changes by about 2.5 per pixel, so the tolerance
    // covers a shift of roughly four pixels.
    const auto near = [](QColor seen, QColor expected) {
        return std::abs(seen.red() - expected.red()) <= 12 && std::abs(seen.green() - expected.green()) <= 12 &&
               std::abs(seen.blue() - expected.blue()) <= 12;
    };
    const struct
    {
        int x;
        QColor colour;
    } stops[] = {{0, Qt::blue}, {100, Qt::yellow}, {200, Qt::red}, {300, Qt::green}, {399, Qt::blue}};
    for (const auto &stop : stops) {
        // Top, middle and bottom row must agree, as the colour depends on x alone.
        for (int y : {0, 50, 99})
            EXPECT_TRUE(near(image.pixelColor(stop.x, y), stop.colour))
                << stop.x << "," << y << " " << qPrintable(image.pixelColor(stop.x, y).name());
    }
}

TEST_F(FactoryWindow, ThePixelTestShowsFiveColoursAndEndsOnTheFifthRelease)
{
    makeWindow();
    press("Pixel Test");
    // The guarded pointer turns null when the widget is deleted, which is how the test notices the
    // end without touching a dead object. The widget is searched among the top-level widgets
    // because it is a window of its own.
    QPointer<KPixelTestWidget> test;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<KPixelTestWidget *>(top))
            test = found;
    ASSERT_TRUE(test);
    EXPECT_TRUE(test->isVisible());
    // The whole screen but what the desktop keeps for itself.
    EXPECT_EQ(test->size(), QGuiApplication::primaryScreen()->availableGeometry().size());

    const QColor colours[] = {Qt::white, Qt::black, Qt::red, Qt::blue, Qt::green};
    for (const QColor &colour : colours) {
        // Catches a test that ends too early: after four releases the widget must still exist to
        // show green.
        ASSERT_TRUE(test);
        const QImage shown = test->grab().toImage();
        // Two opposite corners stand for the whole area, so a fill that stops short of the edge is
        // noticed.
        EXPECT_EQ(shown.pixelColor(0, 0), colour);
        EXPECT_EQ(shown.pixelColor(shown.width() - 1, shown.height() - 1), colour);
        // A release without a press before it is enough to move on to the next colour.
        QTest::mouseRelease(test.data(), Qt::LeftButton, {}, QPoint(10, 10));
    }
    // Waits because the deletion may be left to the event loop and need not be done when the fifth
    // release returns.
    EXPECT_TRUE(waitUntil([&] { return test.isNull(); }, 2000));
}

// Two interfaces, the second with the smaller hardware address.
const QByteArray twoInterfaces =
    "eth0      Link encap:Ethernet  HWaddr 00:1b:21:3a:4f:5c  \n"
    "          inet addr:192.168.0.7  Bcast:192.168.0.255  Mask:255.255.255.0\n"
    "\n"
    "eth1      Link encap:Ethernet  HWaddr 00:0c:29:aa:bb:cc\n"
    "          UP BROADCAST MULTICAST  MTU:1500  Metric:1\n"
    "\n"
    "lo        Link encap:Local Loopback\n";

// Prepares what Save needs below the test's root: an ifconfig listing with two addresses and the
// folder for the rules file. Save does not create that folder, as the test that removes it shows
// by the logged failure.
class FactorySave : public FactoryWindowTest
{
protected:
    void SetUp() override
    {
        tools.answer("ifconfig", twoInterfaces);
        ASSERT_TRUE(QDir().mkpath(RootFolder::path("/etc/udev/rules.d")));
        makeWindow();
    }
    QString rulesFile() const { return RootFolder::path("/etc/udev/rules.d/70-persistent-net.rules"); }
};

TEST_F(FactorySave, SaveWritesTheIdentityTheClockAndTheInterfaceNamesInOrder)
{
    const struct
    {
        QString type;
        bool movesXStartUp;
    } cases[] = {{"Panel PC", true}, {"HMI", false}};
    for (const auto &c : cases) {
        // Puts an older model name in place for each round, so that finding M37C afterwards proves
        // that this Save replaced it.
        root.write("model", "TR-M34C\n");
        child<QComboBox>("modelBox")->setCurrentText("M37C");
        child<QComboBox>("typeBox")->setCurrentText(c.type);
        child<QDateTimeEdit>("clockEdit")->setDateTime(QDateTime(QDate(2027, 11, 9), QTime(23, 5)));
        tools.clear();
        QTest::mouseClick(button("Save"), Qt::LeftButton);

        // The whole command list is compared, so order counts and an extra command fails the test.
        // For "Panel PC" the list begins with the mv of .xinitrc; for "HMI" it begins with the rm
        // of the model file.
        QList<QStringList> expected;
        if (c.movesXStartUp)
            expected << QStringList{"mv", RootFolder::path("/root/.xinitrc"), RootFolder::path("/root/xinitrc")};
        // The date argument is month, day, hour, minute and year run together: 9 November 2027,
        // 23:05 becomes 11 09 23 05 2027.
        expected << QStringList{"rm", BiosFolder::file("model")} << QStringList{"date", "110923052027"}
                 << QStringList{"hwclock", "-w"} << QStringList{"ifconfig"} << QStringList{"rm", rulesFile()};
        EXPECT_EQ(tools.commands(), expected) << qPrintable(c.type);
        EXPECT_EQ(root.read("model"), "M37C") << qPrintable(c.type);
        // Names follow the sorted addresses and not the listing: 00:0c... was listed as eth1 and
        // becomes eth0, 00:1b... becomes eth1. The blank, line break and three blanks that end
        // each rule are part of the expected content.
        EXPECT_EQ(fileContent(rulesFile()),
                  "SUBSYSTEM==\"net\", ACTION==\"add\", DRIVERS==\"?*\", ATTR{address}==\"00:0c:29:aa:bb:cc\", "
                  "ATTR{dev_id}==\"0x0\", ATTR{type}==\"1\", KERNEL==\"eth*\", NAME=\"eth0\" \n   "
                  "SUBSYSTEM==\"net\", ACTION==\"add\", DRIVERS==\"?*\", ATTR{address}==\"00:1b:21:3a:4f:5c\", "
                  "ATTR{dev_id}==\"0x0\", ATTR{type}==\"1\", KERNEL==\"eth*\", NAME=\"eth1\" \n   ")
            << qPrintable(c.type);
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(FactorySave, AnIfconfigThatDoesNotFinishLeavesTheRulesAlone)
{
    QFile rules(rulesFile());
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    rules.write("earlier rules\n");
    // Closing flushes the text to disk before Save gets to the file.
    rules.close();
    tools.overrunCommand({"ifconfig"});
    QTest::mouseClick(button("Save"), Qt::LeftButton);
    // With ifconfig as the last command, the rm of the rules file was not reached, so an
    // unfinished listing cannot cost the panel its earlier rules.
    EXPECT_EQ(tools.commands().last(), QStringList({"ifconfig"}));
    EXPECT_EQ(fileContent(rulesFile()), "earlier rules\n");
    // The model is written before ifconfig is asked, so it is saved all the same; M30 is the first
    // entry of the box, which this test leaves untouched.
    EXPECT_EQ(root.read("model"), "M30");
}

TEST_F(FactorySave, AFileThatCannotBeWrittenIsLoggedAndTheStepsBehindItStillRun)
{
    // With both folders gone, neither the model file nor the rules file can be created, which
    // brings about the two failures in a single Save.
    ASSERT_TRUE(QDir(BiosFolder::path()).removeRecursively());
    ASSERT_TRUE(QDir(RootFolder::path("/etc/udev")).removeRecursively());
    const MessageCapture messages;
    QTest::mouseClick(button("Save"), Qt::LeftButton);
    EXPECT_EQ(messages.linesContaining("Write model file:").size(), 1) << qPrintable(messages.lines().join('\n'));
    EXPECT_EQ(messages.linesContaining("Write interface names:").size(), 1)
        << qPrintable(messages.lines().join('\n'));
    // hwclock comes after the failed model file, and ifconfig after that, so one run of each shows
    // that Save went on.
    EXPECT_EQ(tools.commandsOf("hwclock").size(), 1);
    EXPECT_EQ(tools.commandsOf("ifconfig").size(), 1);
}

TEST_F(FactorySave, OffThePanelTheSystemFilesAndClocksStayAsTheyAre)
{
    QStringList told;
    // The listener holds a reference to the local list, so it has to be taken out again before the
    // list goes out of scope.
    MachineChanges::setListener([&told](const QString &change) { told << change; });
    {
        // Holds for the enclosing block only, so just the choice of type and the Save run off the
        // panel.
        const MachineChanges::Scope offThePanel(false);
        child<QComboBox>("typeBox")->setCurrentText("Panel PC");
        tools.clear();
        QTest::mouseClick(button("Save"), Qt::LeftButton);
    }
    MachineChanges::setListener({});
    // The rm of the model file is the one command still run; the others reach the listener as
    // text.
    EXPECT_EQ(tools.commands(), QList<QStringList>({{"rm", BiosFolder::file("model")}}));
    // The changes are told in the order in which Save would make them. The clock edit still shows
    // 5 March 2026, 14:07, hence 03 05 14 07 2026.
    EXPECT_EQ(told, QStringList({"mv " + RootFolder::path("/root/.xinitrc") + " " + RootFolder::path("/root/xinitrc"),
                                 "date 030514072026", "hwclock -w", "ifconfig", "write " + rulesFile()}));
    EXPECT_FALSE(QFile::exists(rulesFile()));
    // The BIOS folder is the setup program's own.
    EXPECT_EQ(root.read("model"), "M30");
}

TEST(FactoryInterfaceNames, TheAddressesStandBehindHWaddrAndSortAsText)
{
    const struct
    {
        QString listing;
        QStringList addresses;
    } cases[] = {
        {"", {}},
        {"lo Link encap:Local Loopback\n", {}},
        {QString::fromLatin1(twoInterfaces), {"00:1b:21:3a:4f:5c", "00:0c:29:aa:bb:cc"}},
        {"eth0 HWaddr   AA:bb\t cc  \n", {"AA:bb cc"}},
        {"eth0 HWaddr", {""}},
    };
    // Addresses come back in listing order, so 00:1b... stays ahead of 00:0c... here; sorting is
    // left to rules(). Outer white space is cut and inner runs shrink to one blank: "AA:bb\t cc"
    // becomes "AA:bb cc".
    for (const auto &c : cases)
        EXPECT_EQ(InterfaceNames::hardwareAddresses(c.listing), c.addresses) << qPrintable(c.listing);

    EXPECT_EQ(InterfaceNames::rules({}), "");
    // Sorted by text, upper case before lower case.
    const QString rules = InterfaceNames::rules({"b0", "a0", "B0"});
    // Compared by character code, "B" (66) comes before "a" (97) and "b" (98), so B0, a0 and b0
    // are numbered eth0, eth1 and eth2, whatever order they were passed in.
    EXPECT_LT(rules.indexOf("\"B0\""), rules.indexOf("\"a0\""));
    EXPECT_LT(rules.indexOf("\"a0\""), rules.indexOf("\"b0\""));
    EXPECT_TRUE(rules.contains("ATTR{address}==\"B0\", ATTR{dev_id}==\"0x0\", ATTR{type}==\"1\", "
                               "KERNEL==\"eth*\", NAME=\"eth0\""));
    EXPECT_TRUE(rules.contains("\"b0\", ATTR{dev_id}==\"0x0\", ATTR{type}==\"1\", KERNEL==\"eth*\", NAME=\"eth2\""));
    // An address that looks like a placeholder stays as it is.
    EXPECT_TRUE(InterfaceNames::rules({"%2"}).contains("ATTR{address}==\"%2\""));
}

TEST(FactoryEchoAddress, AnAddressWithoutAUsablePortNamesNoServer)
{
    const struct
    {
        QString text;
        QString host;
        quint16 port;
        QString fault;
    } cases[] = {
        {"192.168.0.30:33", "192.168.0.30", 33, ""},
        {"127.0.0.1:65535", "127.0.0.1", 65535, ""},
        {"127.0.0.1:1:extra", "127.0.0.1", 1, ""},
        {"127.0.0.1", "", 0, "has no port"},
        {"", "", 0, "has no port"},
        {"127.0.0.1:", "", 0, "is not a number"},
        {"127.0.0.1:0", "", 0, "is not a number"},
        {"127.0.0.1:65536", "", 0, "is not a number"},
        {"127.0.0.1:-5", "", 0, "is not a number"},
        {"127.0.0.1:echo", "", 0, "is not a number"},
    };
    for (const auto &c : cases) {
        const EchoTest::Address address = EchoTest::parseAddress(c.text);
        EXPECT_EQ(address.host, c.host) << qPrintable(c.text);
        EXPECT_EQ(address.port, c.port) << qPrintable(c.text);
        // An empty text is contained in every string, so contains() would accept any fault here; a
        // case that expects none needs its own check.
        if (c.fault.isEmpty())
            EXPECT_TRUE(address.fault.isEmpty()) << qPrintable(c.text);
        else
            EXPECT_TRUE(address.fault.contains(c.fault)) << qPrintable(c.text + " " + address.fault);
    }
}

TEST(FactoryEchoMessage, ThreeFieldsJoinedByColonsEndInThePattern)
{
    EXPECT_EQ(EchoTest::testPattern().size(), 62);
    // For this port the message is the 14 characters "10:/dev/ttyS0:" followed by the 62 of the
    // pattern, 76 in all.
    EXPECT_EQ(EchoTest::message("10", "/dev/ttyS0", EchoTest::testPattern()), sentMessage("10", "/dev/ttyS0"));
    EXPECT_EQ(EchoTest::message("5", "2", "x"), "5:2:x");
}

} // namespace
