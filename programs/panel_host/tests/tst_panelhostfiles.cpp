// The file manager of the sample's "Details" screen in the host's window:
// opened on the project's export folder, it imports a table file into its
// three tags on the libmodbus test slave.
#include "hostrun.h"
#include "inprocesshost.h"
#include "ksysfiledialog.h"
#include "modbustestslave.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

QPushButton *buttonOf(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(PanelHostFiles, TheFilesButtonOpensTheFileManagerWhoseImportWritesTheSlave)
{
    SampleOnSlave sample;
    ASSERT_TRUE(sample.isReady());
    // A table as the panel exports them: tab-separated UTF-16, a header first.
    ASSERT_TRUE(sample.project.app().writeFile(
        "datalog-export/table.csv", QTextCodec::codecForName("UTF-16LE")->fromUnicode("a\tb\n7\t8\n9\t300\n")));

    InProcessHost host(sample.project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.click("filesButton"));
    KSysFileDialog *files = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (files = host.window()->findChild<KSysFileDialog *>()) && files->isVisible(); }))
        << qPrintable(host.err());

    auto *list = files->findChild<QListWidget *>();
    QList<QListWidgetItem *> table;
    ASSERT_TRUE(waitUntil([&] { return !(table = list->findItems("table.csv", Qt::MatchStartsWith)).isEmpty(); }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(table.first()).center());
    QPushButton *import = buttonOf(files, "import");
    ASSERT_TRUE(import && import->isEnabled());
    QTest::mouseClick(import, Qt::LeftButton);

    // HR800 on: the cells; HR790: the lines of the file; HR791: the loader's line.
    EXPECT_TRUE(waitUntil([&] { return sample.slave.readRegisters(799, 4) == QVector<quint16>({7, 8, 9, 300}); }))
        << qPrintable(host.err());
    EXPECT_TRUE(waitUntil([&] { return sample.slave.readRegister(789) == 3; }));
    EXPECT_TRUE(waitUntil([&] { return sample.slave.readRegister(790) > 0; }));

    // Closed, it goes.
    QPointer<KSysFileDialog> closed(files);
    QTest::mouseClick(buttonOf(files, "close"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed.isNull();
    }));
    host.shutDown();
}
