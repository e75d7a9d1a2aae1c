// The Ethernet setting dialog offscreen: digit entry per octet up to 255,
// tab and backspace, tabs, and what OK and Cancel store.
#include "commandrunner.h"
#include "ethernetsettingdialog.h"
#include "kethsetting.h"
#include "ksetting.h"
#include "machinechanges.h"
#include "memoryfram.h"
#include "messageboxrecorder.h"
#include "tempappdir.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the dialog over known stored addresses, with recorders in place of the message box and
// the command runner, so that OK can be pressed for real and its effects read back.
class EthernetDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxRecorder::install();
        MessageBoxRecorder::clear();
        // Stored before the dialog is created, because the constructor reads the settings once.
        // The values cover padding (1, 5 and 10) and the upper limit of 255.
        KEthSetting::getInstance()->setIP({192, 168, 1, 255});
        KEthSetting::getInstance()->setNetmask({255, 255, 255, 0});
        KEthSetting::getInstance()->setGateway({5, 10, 192, 1});
        dialog = std::make_unique<EthernetSettingDialog>();
    }
    void TearDown() override
    {
        dialog.reset();
        KSetting::drop();
    }

    void press(const QString &key) const
    {
        // The key names carry the page prefix, such as "ip_5" or "netmask_1", since every page has
        // a keypad of its own.
        auto *button = dialog->findChild<QPushButton *>(key);
        ASSERT_NE(button, nullptr) << qPrintable(key);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString shown(int page) const
    {
        QStringList texts;
        for (int octet = 0; octet < 4; ++octet)
            texts << dialog->display(page, octet)->text();
        return texts.join('.');
    }
    // Reports the cursor as page/octet/digit from the first display that has a selection. Pages
    // are scanned in order, so a mark left behind on an earlier page would be reported instead of
    // the right one.
    QString selected() const
    {
        for (int page = 0; page < 3; ++page) {
            for (int octet = 0; octet < 4; ++octet) {
                QLineEdit *display = dialog->display(page, octet);
                if (display->hasSelectedText())
                    return QStringLiteral("%1/%2/%3").arg(page).arg(octet).arg(display->selectionStart());
            }
        }
        return QStringLiteral("none");
    }

    TempAppDir app;
    MemoryFram fram;
    // As a panel's own firmware: OK reboots.
    MachineChanges::Scope panelFirmware{true};
    RecordingCommandRunner runner;
    std::unique_ptr<EthernetSettingDialog> dialog;
};

} // namespace

TEST_F(EthernetDialogTest, StoredNumbersShowWithThreeDigitsAndTheCursorOnTheFirst)
{
    EXPECT_EQ(shown(EthernetSettingDialog::IpPage), "192.168.001.255");
    // 5 and 1 come out as "005" and "001", the width the cursor needs.
    EXPECT_EQ(shown(EthernetSettingDialog::GatewayPage), "005.010.192.001");
    EXPECT_EQ(dialog->selectPos(), 0);
    EXPECT_EQ(selected(), "0/0/0");
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(EthernetDialogTest, DigitsAboveTwoHundredFiftyFiveAreRefusedAndTheCursorMovesOnOtherwise)
{
    // To the first digit of the fourth octet, 255.
    press("ip_tab");
    // Three tabs from position 0 go to 3, 6 and 9, the start of the fourth octet.
    press("ip_tab");
    press("ip_tab");
    EXPECT_EQ(dialog->selectPos(), 9);
    press("ip_3");
    EXPECT_EQ(shown(0), "192.168.001.255") << "355 is refused";
    EXPECT_EQ(dialog->selectPos(), 9);
    // A 1 in place of the first digit makes 155, which is accepted, so the cursor moves on to
    // position 10.
    press("ip_1");
    EXPECT_EQ(shown(0), "192.168.001.155");
    EXPECT_EQ(dialog->selectPos(), 10);
    EXPECT_EQ(selected(), "0/3/1");
    // 155 becomes 105 and then 104; the last digit sits at position 11, and (11 + 1) % 12 is 0.
    press("ip_0");
    press("ip_4");
    EXPECT_EQ(shown(0), "192.168.001.104");
    EXPECT_EQ(dialog->selectPos(), 0) << "from the last digit back to the first";
}

TEST_F(EthernetDialogTest, TabGoesToTheNextOctetAndBackspaceToTheStartOfThisOne)
{
    // Typing 1 over the first digit of 192 leaves 192, and 5 over the second makes 152. The cursor
    // is then at 2, still in octet 0, so backspace returns to 0.
    press("ip_1");
    press("ip_5");
    EXPECT_EQ(dialog->selectPos(), 2);
    press("ip_backspace");
    EXPECT_EQ(dialog->selectPos(), 0);
    EXPECT_EQ(shown(0), "152.168.001.255") << "nothing is erased";
    // Four tabs run once round the octets, the last one wrapping from 9 to 0.
    for (int expected : {3, 6, 9, 0}) {
        press("ip_tab");
        EXPECT_EQ(dialog->selectPos(), expected);
    }
}

TEST_F(EthernetDialogTest, ChangingTheTabResetsTheCursorAndClearsEverySelection)
{
    // Leaves the cursor at position 3 with a mark on the first page, so that the change of tab has
    // something to reset.
    press("ip_tab");
    auto *tabs = dialog->findChild<QTabWidget *>("tabWidget");
    tabs->setCurrentIndex(EthernetSettingDialog::NetmaskPage);
    EXPECT_EQ(dialog->selectPos(), 0);
    // Page 0 is searched first, so this answer also shows that its mark is gone.
    EXPECT_EQ(selected(), "1/0/0");
    // Goes to the first netmask octet, 255 to 155, which shows that the reset cursor applies to
    // the new page.
    press("netmask_1");
    EXPECT_EQ(shown(EthernetSettingDialog::NetmaskPage), "155.255.255.000");
}

TEST_F(EthernetDialogTest, OkStoresTheAddressesAndReboots)
{
    press("ip_tab");
    press("ip_tab");
    press("ip_tab");
    // The fourth octet goes from 255 to 055, 015 and 010; each step stays within 255, so none is
    // refused. It is stored as the number 10.
    press("ip_0");
    press("ip_1");
    press("ip_0");
    auto *ok = dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok);
    // The whole of applySetting() runs within this click, so the results can be read straight
    // after it.
    QTest::mouseClick(ok, Qt::LeftButton);
    KEthSetting *stored = KEthSetting::getInstance();
    EXPECT_EQ((QList<int>{stored->getIP(1), stored->getIP(2), stored->getIP(3), stored->getIP(4)}),
              (QList<int>{192, 168, 1, 10}));
    EXPECT_EQ(stored->getNetmask(4), 0);
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().title, "Change Network Setting");
    // Compares the full list: one command, without arguments.
    EXPECT_EQ(runner.commands(), QList<QStringList>{{"reboot"}});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(EthernetDialogTest, CancelStoresNothingAndDoesNotReboot)
{
    press("ip_1");
    auto *cancel = dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(KEthSetting::getInstance()->getIP(1), 192);
    EXPECT_TRUE(runner.commands().isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// On every panel size the dialog fits with OK and Cancel in view and its
// keys at their full height; only where the keypad does not fit does the
// page scroll, and then its lowest keys can be scrolled to.
TEST_F(EthernetDialogTest, FitsEveryPanelWithOkAndCancelInView)
{
    // Maps the widget's corner into the area's coordinates and asks for the whole rectangle, so a
    // partly cut widget fails.
    const auto inside = [this](QWidget *widget, QWidget *area) {
        return area->rect().contains(QRect(widget->mapTo(area, QPoint(0, 0)), widget->size()));
    };
    // The largest room gives the size of the dialog with nothing cut, the measure for the smaller
    // ones.
    dialog->fitInto(QSize(1280, 800));
    const QSize natural = dialog->size();
    for (const QSize room : {QSize(480, 272), QSize(800, 480), QSize(800, 600), QSize(1024, 600), QSize(1024, 768),
                             QSize(1280, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(room.width()).arg(room.height()).toStdString());
        // The same dialog is fitted again and again, from small to large, so a page minimum left
        // over from a lower room would show up as a wrong size.
        dialog->fitInto(room);
        dialog->show();
        // Without a running event loop the pending layout requests have to be delivered by hand
        // before positions and sizes are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_LE(dialog->width(), room.width());
        EXPECT_LE(dialog->height(), room.height());
        // Height alone decides, as in fitInto(): the pages scroll vertically only.
        const bool whole = natural.height() <= room.height();
        if (whole)
            EXPECT_EQ(dialog->size(), natural);
        auto *box = dialog->findChild<QDialogButtonBox *>("buttonBox");
        for (QDialogButtonBox::StandardButton which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
            EXPECT_TRUE(inside(box->button(which), dialog.get())) << which;
        auto *page = dialog->findChild<QScrollArea *>("ip_page");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->verticalScrollBar()->isVisible(), !whole);
        auto *five = dialog->findChild<QPushButton *>("ip_5");
        auto *zero = dialog->findChild<QPushButton *>("ip_0");
        // A key at its hinted height shows that the page scrolls instead of squeezing the keypad.
        EXPECT_EQ(five->height(), five->sizeHint().height());
        // 0 lies in the lowest row, so if it can be brought into view the rows above can be too;
        // where the page does not scroll this changes nothing.
        page->ensureWidgetVisible(zero);
        EXPECT_TRUE(inside(zero, page->viewport()));
        EXPECT_TRUE(inside(page->viewport(), dialog.get()));
        dialog->hide();
    }
}
