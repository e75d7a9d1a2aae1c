#include "panelroot.h"
#include "usbdiskxfer.h"

#include <gtest/gtest.h>

TEST(XferArguments, takesTheActionAndFileInEitherOrder)
{
    const struct {
        QStringList arguments;
        XferArguments::Action action;
        QString file;
    } cases[] = {
        {{"find"}, XferArguments::Find, ""},
        {{"rw=write", "file=a.txt"}, XferArguments::Write, "a.txt"},
        {{"file=a.txt", "rw=read"}, XferArguments::Read, "a.txt"},
        {{"rw=read", "file=dir/x=y"}, XferArguments::Read, "dir/x=y"},
        {{"rw=copy", "file=a.txt"}, XferArguments::WrongForm, "a.txt"},
        {{"rw=write", "name=a.txt"}, XferArguments::WrongForm, ""},
        {{"rw=write", "file="}, XferArguments::WrongForm, ""},
        {{"rw=write", "=a.txt"}, XferArguments::WrongForm, ""},
        {{"rw=read", "rw=write"}, XferArguments::WrongForm, ""},
        {{"rw=write"}, XferArguments::WrongCount, ""},
        {{"found"}, XferArguments::WrongCount, ""},
        {{}, XferArguments::WrongCount, ""},
        {{"find", "rw=read", "file=a"}, XferArguments::WrongCount, ""},
    };
    for (const auto &test : cases) {
        const XferArguments parsed = XferArguments::parse(test.arguments);
        EXPECT_EQ(parsed.action, test.action) << qPrintable(test.arguments.join(' '));
        if (test.action == XferArguments::Read || test.action == XferArguments::Write) {
            EXPECT_EQ(parsed.file, test.file) << qPrintable(test.arguments.join(' '));
        }
    }
}

TEST(XferArguments, printsTheUsageAndFails)
{
    const struct {
        QStringList arguments;
        QString printed;
    } cases[] = {
        {{"rw=write"}, "Usage Error: Incorrect number of arguments\n\n"},
        {{"a", "b", "c"}, "Usage Error: Incorrect number of arguments\n\n"},
        {{"rw=move", "file=a"}, "Usage:\n\t/opt/usb_disk_xfer rw=read|write file=<file_name>\n\n"},
    };
    for (const auto &test : cases) {
        QString printed;
        QTextStream out(&printed);
        EXPECT_EQ(runUsbDiskXfer("/opt/usb_disk_xfer", test.arguments, out), 1);
        EXPECT_EQ(printed, test.printed);
    }
}

TEST(XferArguments, findAnswersWhetherThePanelIsThere)
{
    for (const bool present : {true, false}) {
        PanelRoot root;
        ASSERT_TRUE(root.isValid());
        if (present)
            root.addPanel();
        QString printed;
        QTextStream out(&printed);
        EXPECT_EQ(runUsbDiskXfer("usb_disk_xfer", {"find"}, out), present ? 0 : 1);
        EXPECT_TRUE(printed.startsWith("Find disk address\n"));
        EXPECT_TRUE(printed.endsWith(present ? "return 0\n" : "Not found matched disk\nreturn 1\n")) << qPrintable(printed);
    }
}

TEST(XferArguments, aTransferWithoutThePanelFails)
{
    PanelRoot root;
    QString printed;
    QTextStream out(&printed);
    EXPECT_EQ(runUsbDiskXfer("usb_disk_xfer", {"rw=read", "file=a.txt"}, out), 1);
    EXPECT_TRUE(printed.endsWith("Not found matched disk\n"));
}
