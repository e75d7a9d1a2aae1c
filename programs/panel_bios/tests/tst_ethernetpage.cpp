// The Ethernet page: the two ports loaded from the ini map and the live
// interfaces, saved into the map, the tools and the stanzas file.
#include "pages/ethernetsettingspage.h"
#include "machinechanges.h"
#include "pages/networkinterfaces.h"
#include "rootfolder.h"
#include "settingswindow.h"
#include "widgets/lineeditwithkeypad.h"
#include "widgets/radiobutton.h"

#include <QDir>
#include <QFile>

namespace {

const QByteArray dhcpReport = "eth0      Link encap:Ethernet  HWaddr 00:1b:21:3a:4f:5c  \n"
                              "          inet addr:192.168.7.23  Bcast:192.168.7.255  Mask:255.255.0.0\n"
                              "          UP BROADCAST RUNNING MULTICAST  MTU:1500  Metric:1\n";

// The file lies below the test's root folder, so it can be written and compared without touching
// the machine's own.
QString stanzasFile()
{
    return RootFolder::path("/etc/network/interfaces");
}

class EthernetPageTest : public SettingsWindowTest
{
protected:
    // The folder is made first because the stanzas file is written into it, by the page on a save
    // and by some tests beforehand.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(RootFolder::path("/etc/network"))); }

    // The widgets belong to the window, so a Port is only good until the next makeWindow replaces
    // that window.
    struct Port
    {
        RadioButton *disable;
        RadioButton *dhcp;
        RadioButton *manual;
        LineEditWithKeyPad *address;
        LineEditWithKeyPad *netmask;
    };

    // The first port's widgets have plain names and the second's the same names with a "2" behind
    // them. The order below must follow the order of the struct's fields, since they are filled by
    // position.
    Port port(int index) const
    {
        const QByteArray suffix = index == 0 ? "" : "2";
        return {child<RadioButton>("disable_radioButton" + suffix),
                child<RadioButton>("auto_detect_radioButton" + suffix),
                child<RadioButton>("manual_input_radioButton" + suffix),
                child<LineEditWithKeyPad>("ip_address_lineEdit" + suffix),
                child<LineEditWithKeyPad>("ip_mask_lineEdit" + suffix)};
    }

    // Replaces any earlier window, so a loop can call it once per case. Answers for ifconfig must
    // be set before the call, because the page asks for them while it opens.
    void openEthernet(const QByteArray &ini)
    {
        makeWindow(ini);
        // What start-up ran is not the page's.
        tools.clear();
        openPage("Ethernet:3");
        ASSERT_EQ(window->currentPage(), BiosInterface::EthernetPage);
    }

    void setManual(int index, const QString &address, const QString &netmask)
    {
        const Port p = port(index);
        // The tap lands five pixels from the left edge at half the height, not in the middle of
        // the widget.
        QTest::mouseClick(p.manual, Qt::LeftButton, {}, QPoint(5, p.manual->height() / 2));
        // Manual mode comes before the texts because the two fields are only enabled in that mode.
        ASSERT_TRUE(p.manual->isChecked());
        p.address->setText(address);
        p.netmask->setText(netmask);
    }

    void click(RadioButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2)); }
};

TEST_F(EthernetPageTest, WithoutKeysBothPortsOpenDisabledWithEmptyDisabledFields)
{
    openEthernet("");
    for (int index : {0, 1}) {
        const Port p = port(index);
        // Checks the ten lookups, five for each port, before the pointers are used; a renamed
        // widget fails here instead of crashing below.
        ASSERT_TRUE(p.disable && p.dhcp && p.manual && p.address && p.netmask);
        EXPECT_TRUE(p.disable->isChecked()) << index;
        EXPECT_FALSE(p.dhcp->isChecked() || p.manual->isChecked()) << index;
        EXPECT_EQ(p.address->text(), "") << index;
        EXPECT_EQ(p.netmask->text(), "") << index;
        EXPECT_FALSE(p.address->isEnabled() || p.netmask->isEnabled()) << index;
    }
    // A disabled port is not asked for its live address.
    EXPECT_TRUE(tools.commandsOf("ifconfig").isEmpty());
}

TEST_F(EthernetPageTest, EachPortOpensInTheModeItsKeysGive)
{
    const struct
    {
        const char *name;
        QByteArray ini;
        QByteArray report; // what "ifconfig eth0" prints; null: it does not finish
        bool dhcp;
        QString address;
        // Only the exact text "dhcp" selects DHCP; "DHCP" is taken as an address. "NULL" is the
        // text shown when no live address is known. The netmask comes from the report if it has
        // one, then from the stored key, then 255.255.255.0.
        QString netmask;
    } cases[] = {
        {"upper-case DHCP is a fixed address", "ethernet.eth0=DHCP\n", "", false, "DHCP", "255.255.255.0"},
        {"no stored netmask", "ethernet.eth0=10.0.0.5\n", "", false, "10.0.0.5", "255.255.255.0"},
        {"stored netmask", "ethernet.eth0=10.0.0.5\nethernet.eth0.mask=255.0.0.0\n", "", false, "10.0.0.5",
         "255.0.0.0"},
        {"the lease as the port holds it", "ethernet.eth0=dhcp\n", dhcpReport, true, "192.168.7.23", "255.255.0.0"},
        {"a report without an address", "ethernet.eth0=dhcp\nethernet.eth0.mask=255.255.255.128\n",
         "eth0      Link encap:Ethernet\n", true, "NULL", "255.255.255.128"},
        {"a report that never came", "ethernet.eth0=dhcp\n", QByteArray(), true, "NULL", "255.255.255.0"},
    };
    for (const auto &c : cases) {
        // Null and empty differ here: null makes the command one that never finishes, while an
        // empty report is a finished command that printed nothing. The fixed addresses have an
        // empty one, which is never asked for.
        if (c.report.isNull())
            tools.overrunCommand({"ifconfig", "eth0"});
        else
            tools.answerCommand({"ifconfig", "eth0"}, c.report);
        openEthernet(c.ini);
        const Port p = port(0);
        EXPECT_EQ(p.dhcp->isChecked(), c.dhcp) << c.name;
        EXPECT_EQ(p.manual->isChecked(), !c.dhcp) << c.name;
        EXPECT_EQ(p.address->text(), c.address) << c.name;
        EXPECT_EQ(p.netmask->text(), c.netmask) << c.name;
        // Only a fixed address is edited on the page.
        EXPECT_EQ(p.address->isEnabled(), !c.dhcp) << c.name;
        EXPECT_EQ(p.netmask->isEnabled(), !c.dhcp) << c.name;
        const QList<QStringList> asked = tools.commandsOf("ifconfig");
        // DHCP asks once for the live address and a fixed address not at all, since the ini map
        // already holds what is shown.
        EXPECT_EQ(asked.size(), c.dhcp ? 1 : 0) << c.name;
        if (c.dhcp) {
            EXPECT_EQ(asked.value(0), QStringList({"ifconfig", "eth0"})) << c.name;
        }
        // The keys of eth0 must not spill over: the second port has none and stays disabled.
        EXPECT_TRUE(port(1).disable->isChecked()) << c.name;
    }
}

TEST_F(EthernetPageTest, TheEnablingRuleFollowsTheModeButtonsAndKeepsTheTexts)
{
    openEthernet("ethernet.eth1=10.1.1.1\n");
    const Port p = port(1);
    ASSERT_TRUE(p.address->isEnabled());
    click(p.dhcp);
    EXPECT_FALSE(p.address->isEnabled() || p.netmask->isEnabled());
    click(p.manual);
    EXPECT_TRUE(p.address->isEnabled() && p.netmask->isEnabled());
    click(p.disable);
    EXPECT_FALSE(p.address->isEnabled() || p.netmask->isEnabled());
    // Going through DHCP and disabled only locks the fields, so the address is still there if
    // manual is chosen again.
    EXPECT_EQ(p.address->text(), "10.1.1.1");
}

TEST_F(EthernetPageTest, ASaveStoresAppliesAndWritesBothPorts)
{
    openEthernet("app.buzzer=1\n");
    setManual(0, "192.168.1.10", "255.255.255.0");
    click(port(1).dhcp);
    // Drops what opening the page and changing modes may have run, so the list below holds the
    // commands of the save alone.
    tools.clear();
    pressTitleBar("ok");

    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    // Lan 2's DHCP releases Lan 2's lease, not Lan 1's.
    EXPECT_EQ(tools.commands(), QList<QStringList>({{"ifconfig", "eth0", "192.168.1.10"},
                                                    {"dhclient", "eth1", "-r"},
                                                    {"dhclient", "eth1"}}));
    // The DHCP port stores no netmask key, and app.buzzer, which is not on this page, is written
    // back with the rest of the map.
    EXPECT_EQ(root.read("bios.ini"), "app.buzzer=1\n"
                                     "ethernet.eth0=192.168.1.10\n"
                                     "ethernet.eth0.mask=255.255.255.0\n"
                                     "ethernet.eth1=dhcp\n");
    // The loopback stanza comes first, then one stanza for each port in use. The comparison is
    // exact, down to the blank behind "auto lo".
    EXPECT_EQ(fileContent(stanzasFile()), "auto lo \n"
                                       "iface lo inet loopback\n"
                                       "\n"
                                       "auto eth0\n"
                                       "iface eth0 inet static\n"
                                       "address 192.168.1.10\n"
                                       "netmask 255.255.255.0\n"
                                       "\n"
                                       "auto eth1\n"
                                       "iface eth1 inet dhcp\n"
                                       "\n");
}

TEST_F(EthernetPageTest, DisablingAPortRunsNothingAndRemovesItsKeysAndStanza)
{
    openEthernet("ethernet.eth0=dhcp\nethernet.eth1=10.0.0.7\nethernet.eth1.mask=255.255.0.0\n");
    click(port(1).disable);
    tools.clear();
    pressTitleBar("ok");
    // The DHCP port is asked for a lease again; the disabled one gets nothing.
    EXPECT_EQ(tools.commands(), QList<QStringList>({{"dhclient", "eth0", "-r"}, {"dhclient", "eth0"}}));
    // Both keys of eth1 go, the address and the netmask. A netmask left behind would turn up again
    // when the port is next given an address.
    EXPECT_EQ(root.read("bios.ini"), "ethernet.eth0=dhcp\n");
    EXPECT_EQ(fileContent(stanzasFile()), "auto lo \niface lo inet loopback\n\nauto eth0\niface eth0 inet dhcp\n\n");
}

TEST_F(EthernetPageTest, AFixedAddressIsSetWithIfconfigWhileItsNetmaskWaitsForTheNextStart)
{
    const struct
    {
        const char *name;
        QByteArray ini;
        int port;
        QString editedNetmask; // null: as the page shows it
        QStringList command;
        QByteArray savedIni;
        QByteArray stanza;
    } cases[] = {
        {"a netmask-only change runs ifconfig with the unchanged address",
         "ethernet.eth0=10.0.0.5\nethernet.eth0.mask=255.255.255.0\n", 0, "255.255.0.0",
         {"ifconfig", "eth0", "10.0.0.5"}, "ethernet.eth0=10.0.0.5\nethernet.eth0.mask=255.255.0.0\n",
         "auto eth0\niface eth0 inet static\naddress 10.0.0.5\nnetmask 255.255.0.0\n\n"},
        {"no stored netmask saves the one shown", "ethernet.eth1=10.0.0.9\n", 1, QString(),
         {"ifconfig", "eth1", "10.0.0.9"}, "ethernet.eth1=10.0.0.9\nethernet.eth1.mask=255.255.255.0\n",
         "auto eth1\niface eth1 inet static\naddress 10.0.0.9\nnetmask 255.255.255.0\n\n"},
    };
    for (const auto &c : cases) {
        openEthernet(c.ini);
        if (!c.editedNetmask.isNull())
            port(c.port).netmask->setText(c.editedNetmask);
        tools.clear();
        pressTitleBar("ok");
        // The netmask is not part of the command. It appears only in bios.ini and in the stanza,
        // so a change of it alone still runs ifconfig with the old address.
        EXPECT_EQ(tools.commands(), QList<QStringList>({c.command})) << c.name;
        EXPECT_EQ(root.read("bios.ini"), c.savedIni) << c.name;
        EXPECT_EQ(fileContent(stanzasFile()), "auto lo \niface lo inet loopback\n\n" + c.stanza) << c.name;
    }
}

TEST_F(EthernetPageTest, ATextThatIsNoDottedAddressIsRefusedOnThePageAndNothingChanges)
{
    const QByteArray ini = "ethernet.eth0=10.0.0.5\nethernet.eth0.mask=255.255.255.0\n";
    const struct
    {
        // The address and the netmask are copied line by line into the stanzas file, so a line
        // break inside one would add a line of its own there. The other rows are too short, empty,
        // out of range, begin with a blank, or are not IPv4.
        int port;
        QString address;
        QString netmask;
    } cases[] = {
        {0, "10.0.0.6\nup touch /tmp/owned", "255.255.255.0"},
        {0, "10.0.0.6", "255.255.255.0\npre-up reboot"},
        {1, "", "255.255.255.0"},
        {1, "10.1", "255.255.255.0"},
        {0, " 10.0.0.6", "255.255.255.0"},
        {0, "10.0.0.256", "255.255.255.0"},
        {0, "fe80::1", "255.255.255.0"},
        {1, "10.0.0.6", ""},
    };
    const QByteArray stanzasBefore = "auto lo \niface lo inet loopback\n\n";
    for (const auto &c : cases) {
        // Written afresh for each case, so any save that slipped through shows as a difference. It
        // is closed before the page opens so that the content is really on the disk.
        QFile before(stanzasFile());
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write(stanzasBefore);
        before.close();
        openEthernet(ini);
        setManual(c.port, c.address, c.netmask);
        tools.clear();
        pressTitleBar("ok");
        const QString what = c.address + " / " + c.netmask;
        EXPECT_EQ(window->currentPage(), BiosInterface::EthernetPage) << qPrintable(what);
        // The message names the port at fault: index 0 is "Lan 1:" and index 1 is "Lan 2:".
        EXPECT_TRUE(window->ethernetSettingsPage()->message().startsWith(c.port == 0 ? "Lan 1:" : "Lan 2:"))
            << qPrintable(window->ethernetSettingsPage()->message());
        // In the rows for the second port the first one holds the valid 10.0.0.5. That no command
        // ran even then shows that both ports are checked before either is applied.
        EXPECT_TRUE(tools.commands().isEmpty()) << qPrintable(what);
        EXPECT_EQ(root.read("bios.ini"), ini) << qPrintable(what);
        // The map in memory must be unchanged too, or a later save from another page would write
        // the refused text to bios.ini.
        EXPECT_EQ(window->settings().value("ethernet.eth0"), "10.0.0.5") << qPrintable(what);
        EXPECT_EQ(fileContent(stanzasFile()), stanzasBefore) << qPrintable(what);
    }
}

TEST_F(EthernetPageTest, AfterARefusalAMendedAddressIsSavedAndTheMessageGoes)
{
    openEthernet("");
    // 300 is above 255, the largest value a part of the address can have.
    setManual(0, "10.0.0.300", "255.255.255.0");
    pressTitleBar("ok");
    ASSERT_FALSE(window->ethernetSettingsPage()->message().isEmpty());
    // Only the address is mended; the manual mode and the netmask entered before the refusal are
    // still on the page.
    port(0).address->setText("10.0.0.30");
    pressTitleBar("ok");
    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    EXPECT_TRUE(window->ethernetSettingsPage()->message().isEmpty());
    EXPECT_EQ(root.read("bios.ini"), "ethernet.eth0=10.0.0.30\nethernet.eth0.mask=255.255.255.0\n");
}

TEST_F(EthernetPageTest, CancelKeepsTheStoredStateForTheNextOpening)
{
    openEthernet("ethernet.eth0=10.0.0.5\n");
    click(port(0).disable);
    pressTitleBar("cancel");
    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    EXPECT_EQ(root.read("bios.ini"), "ethernet.eth0=10.0.0.5\n");
    // The page is filled again from the stored settings on each opening, so the abandoned choice
    // of "disable" is gone.
    openPage("Ethernet:3");
    EXPECT_TRUE(port(0).manual->isChecked());
    EXPECT_EQ(port(0).address->text(), "10.0.0.5");
}

TEST(NetworkInterfaces, TheAddressReportIsReadBetweenItsTags)
{
    const struct
    {
        QString report;
        QString address;
        QString netmask;
    } cases[] = {
        {"inet addr:10.0.0.2  Bcast:10.0.0.255  Mask:255.255.255.0\n", "10.0.0.2", "255.255.255.0"},
        {"inet addr:10.0.0.2 Bcast:x Mask:255.255.0.0\r\n", "10.0.0.2", "255.255.0.0"},
        // A netmask that nothing ends is not taken.
        {"inet addr:10.0.0.2  Bcast:x  Mask:255.0.0.0", "10.0.0.2", "given"},
        {"no address here", "given", "given"},
    };
    for (const auto &c : cases) {
        // "given" marks what the caller passed in. A value that is not found leaves its text
        // untouched, which is how the page can keep a stored netmask.
        QString address = "given";
        QString netmask = "given";
        NetworkInterfaces::readAddressReport(c.report, &address, &netmask);
        EXPECT_EQ(address, c.address) << qPrintable(c.report);
        EXPECT_EQ(netmask, c.netmask) << qPrintable(c.report);
    }
}

// On a PC the tools are only told, and the stanzas file is written below
// the root folder that stands for the machine's "/", nowhere else.
TEST_F(EthernetPageTest, OffThePanelOkRunsNoToolAndWritesOnlyBelowTheRootFolder)
{
    // Overrides the fixture's own scope for the length of this test. It stands before the window
    // is made so that start-up is covered as well.
    const MachineChanges::Scope offThePanel(false);
    QStringList told;
    // The listener writes into a local list, so it has to be removed again before the test ends.
    MachineChanges::setListener([&told](const QString &change) { told << change; });
    openEthernet("");
    setManual(0, "10.9.8.7", "255.255.0.0");
    click(port(1).dhcp);
    // Only what the save reports is of interest, not what opening the page reported.
    told.clear();
    pressTitleBar("ok");
    MachineChanges::setListener({});

    // Commands that merely read may still reach the recorder; those that would change the machine
    // must not.
    for (const QStringList &command : tools.commands())
        EXPECT_FALSE(MachineChanges::changesMachine(command.first(), command.mid(1))) << qPrintable(command.join(' '));
    // The changes are told in the order they would be made: the first port, the second port, then
    // the file. The file is told under its name on the machine, although it is written below the
    // root folder.
    EXPECT_EQ(told, (QStringList{"ifconfig eth0 10.9.8.7", "dhclient eth1 -r", "dhclient eth1",
                                 "write /etc/network/interfaces"}));
    EXPECT_TRUE(fileContent(stanzasFile()).contains("iface eth0 inet static\naddress 10.9.8.7\n"));
    EXPECT_TRUE(stanzasFile().startsWith(RootFolder::root() + "/")) << qPrintable(stanzasFile());
}

TEST(NetworkInterfaces, OnlyTheFourNumberFormIsADottedAddress)
{
    // The lowest and the highest value a part can have, with an ordinary address between them.
    for (const char *good : {"0.0.0.0", "192.168.1.10", "255.255.255.255"})
        EXPECT_TRUE(NetworkInterfaces::isDottedIPv4(good)) << good;
    // Some address parsers accept short forms, leading zeros, hexadecimal parts or one single
    // number; these are refused here. A blank or line break at the end is refused too, not
    // trimmed, because the text is used just as it was entered.
    for (const char *bad : {"", "10.1", "010.0.0.1", "10.0.0.1 ", "10.0.0.1\n", "1.2.3.4.5", "::1", "a.b.c.d",
                            "0x0a.0.0.1", "4294967295"})
        EXPECT_FALSE(NetworkInterfaces::isDottedIPv4(bad)) << bad;
}

} // namespace
