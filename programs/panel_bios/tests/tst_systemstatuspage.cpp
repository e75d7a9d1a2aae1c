// The System Status page: version files, hardware addresses and the
// application folder's size, refreshed at each opening.
#include "pages/networkinterfaces.h"
#include "pages/statusinfopage.h"
#include "rootfolder.h"
#include "settingswindow.h"

#include <QLabel>
#include <QToolButton>

namespace {

// Two blanks follow the address before the line feed, as the expected value must come out trimmed,
// and the second line must not leak into it.
const QByteArray eth0Report = "eth0      Link encap:Ethernet  HWaddr 00:1b:21:3a:4f:5c  \n"
                              "          inet addr:10.0.0.2  Bcast:10.0.0.255  Mask:255.255.255.0\n";

class SystemStatusPageTest : public SettingsWindowTest
{
protected:
    // Labels are found by object name, "show " and the caption. A missing one gives a text that no
    // row is expected to hold, so the comparison fails readably instead of following a null
    // pointer.
    QString shown(const char *caption) const
    {
        const QLabel *label = child<QLabel>(QByteArray("show ") + caption);
        return label ? label->text() : QString("(no label)");
    }
    // Row 1 and row 6 share their caption: the model's label comes first.
    QStringList biosVersionRows() const
    {
        QStringList texts;
        for (const QLabel *label : window->findChildren<QLabel *>("show BIOS Version"))
            texts << label->text();
        return texts;
    }
    // The closing slash matters: the tests match du's argument list exactly, and the folder's own
    // line in the report ends with the same text.
    QString duFolder() const { return RootFolder::path("/home/dest") + "/"; }
};

TEST_F(SystemStatusPageTest, TheRowsShowTheVersionFilesTheMakerAndWhatTheToolsReport)
{
    // Files and tool answers have to be in place before makeWindow(), because making the page
    // already reads them. The line feeds written here do not show up in the rows.
    root.write("oem", "QUENITHZRP\n");
    root.write("model", "TR-M34C\n");
    root.write("fwver", "1042");
    root.write("bios.version", "17\n");
    tools.answerCommand({"ifconfig", "eth0"}, eth0Report);
    // A panel without eth1: the complaint comes on the error output alone.
    tools.answerCommand({"ifconfig", "eth1"}, "", "eth1: error fetching interface information: Device not found\n");
    const QByteArray folder = duFolder().toUtf8();
    // du lists subfolders ahead of the folder itself. The 12M of lib has to be passed over and the
    // 1.5G of the folder taken, which with the fixed total gives "1.5G/16384M".
    tools.answerCommand({"du", "-h", duFolder()}, "12M\t" + folder + "lib\n1.5G\t" + folder + "\n");
    makeWindow();

    EXPECT_EQ(shown("Application Size"), "1.5G/16384M");
    EXPECT_EQ(biosVersionRows(), QStringList({"QUENITH VE Series:TR-M34C", "17"}));
    EXPECT_EQ(shown("Firmware Version"), "1042");
    EXPECT_EQ(shown("Copyright"), QString::fromUtf8(StatusInfoPage::makerName));
    EXPECT_EQ(shown("Lan1 MAC Address"), "00:1b:21:3a:4f:5c");
    EXPECT_EQ(shown("Lan2 MAC Address"), "NULL");
    // Page creation ran the refresh: both ports asked, then the folder's size.
    EXPECT_EQ(tools.commandsOf("ifconfig"), QList<QStringList>({{"ifconfig", "eth0"}, {"ifconfig", "eth1"}}));
    EXPECT_EQ(tools.commandsOf("du"), QList<QStringList>({{"du", "-h", duFolder()}}));
    auto *update = child<QToolButton>("update_bios_toolButton");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->text(), "Update BIOS");
    EXPECT_EQ(window->statusInfoPage()->updateBiosButton(), update);
}

TEST_F(SystemStatusPageTest, TheSeriesCaptionNeedsTheExactOemWord)
{
    // Letter case and a trailing blank both break the match, and the row then shows the bare
    // model. A trailing line feed does not: the test above writes "QUENITHZRP\n" and still gets
    // the caption. With the word right and no model, the caption stands alone.
    const struct
    {
        QByteArray oem;
        QByteArray model;
        QString row;
    } cases[] = {{"QUENITHZRP", "M37C", "QUENITH VE Series:M37C"},
                 {"QuenithZRP", "M37C", "M37C"},
                 {"QUENITHZRP ", "M37C", "M37C"},
                 {"", "M30", "M30"},
                 {"QUENITHZRP", "", "QUENITH VE Series:"}};
    for (const auto &c : cases) {
        root.write("oem", c.oem);
        root.write("model", c.model);
        // A new window for each case, so that the row is built from the files just written.
        makeWindow();
        EXPECT_EQ(biosVersionRows().value(0), c.row) << c.oem.constData() << "/" << c.model.constData();
    }
}

TEST_F(SystemStatusPageTest, WithoutReportsTheAddressesReadNullAndTheSizeStandsAlone)
{
    // Any text on du's error output voids the size, even beside a usable one: 4.0K with a
    // complaint still gives "/16384M", the same as no output at all.
    const struct
    {
        const char *name;
        QByteArray duOutput;
        QByteArray duErrors;
    } cases[] = {
        {"no folder", "", "du: cannot access '/home/dest/': No such file or directory\n"},
        {"a size beside a complaint", "4.0K\t/home/dest/\n", "du: cannot read directory 'x': Permission denied\n"},
        {"no output at all", "", ""},
    };
    for (const auto &c : cases) {
        tools.answerCommand({"du", "-h", duFolder()}, c.duOutput, c.duErrors);
        makeWindow();
        EXPECT_EQ(shown("Application Size"), "/16384M") << c.name;
        // No answer was set for ifconfig here, so its report is empty and the address reads
        // "NULL".
        EXPECT_EQ(shown("Lan1 MAC Address"), "NULL") << c.name;
        // An empty firmware version shows as one blank.
        EXPECT_EQ(shown("Firmware Version"), " ") << c.name;
    }
}

TEST_F(SystemStatusPageTest, EachOpeningRefreshesTheChangingRowsOnly)
{
    root.write("bios.version", "17");
    makeWindow();
    ASSERT_EQ(shown("Lan1 MAC Address"), "NULL");
    tools.answerCommand({"ifconfig", "eth0"}, eth0Report);
    tools.answerCommand({"du", "-h", duFolder()}, "300M\t" + duFolder().toUtf8() + "\n");
    root.write("fwver", "7");
    root.write("bios.version", "18");
    // This forgets the calls made while the window was built but keeps the answers set above,
    // which the opening below still receives.
    tools.clear();

    openPage("System Status:9");
    EXPECT_EQ(window->currentPage(), BiosInterface::SystemStatusPage);
    EXPECT_EQ(shown("Lan1 MAC Address"), "00:1b:21:3a:4f:5c");
    EXPECT_EQ(shown("Application Size"), "300M/16384M");
    EXPECT_EQ(shown("Firmware Version"), "7");
    // The BIOS version is read once, when the page is made.
    EXPECT_EQ(biosVersionRows().value(1), "17");
    // Two ifconfig calls, one for each port, and one du. A higher number would mean that opening
    // the page refreshes more than once.
    EXPECT_EQ(tools.commands().size(), 3);

    // OK saves nothing, as Cancel.
    pressTitleBar("ok");
    EXPECT_EQ(window->currentPage(), BiosInterface::MainSettingsPage);
    // The test never writes bios.ini, so an empty text here means that OK did not write it either.
    EXPECT_EQ(root.read("bios.ini"), "");
}

TEST(HardwareAddress, TheTextAfterHWaddrUpToTheLineEnd)
{
    // Two different failures: without the word HWaddr the result is "NULL", but with the word and
    // an overlong text it is empty. The limit lies between 30 characters, which are accepted, and
    // 31. A report without a line feed is read to its end and trimmed.
    const struct
    {
        QString report;
        QString address;
    } cases[] = {
        {"eth0      Link encap:Ethernet  HWaddr 00:1b:21:3a:4f:5c  \nnext line", "00:1b:21:3a:4f:5c"},
        // 31 characters up to the line feed are no address.
        {"HWaddr " + QString(31, 'a') + "\n", ""},
        {"HWaddr " + QString(30, 'a') + "\n", QString(30, 'a')},
        {"eth0 HWaddr 00:1b:21:3a:4f:5c   ", "00:1b:21:3a:4f:5c"},
        {"eth0 Link encap:Local Loopback\n", "NULL"},
        {"", "NULL"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkInterfaces::hardwareAddress(c.report), c.address) << qPrintable(c.report);
}

} // namespace
