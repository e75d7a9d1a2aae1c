/*
 * Runs gtest cases on the table window that LinkInformation drives through its view, with a
 * FakeLink as the PLC. The fixture registers the window's factory and then builds one
 * LinkInformation on link 2. Two of the cases change the fake's station state or refusals and call
 * updateUI(), which carries the change into the table. Widgets are found by object name, so
 * renaming sublinkTable, detailText or btnDetail breaks these cases.
 */
#include "fakelink.h"
#include "linkinformation.h"
#include "sublinkinformationwindow.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SublinkInformationWindowTest : public ::testing::Test
{
protected:
    // The link information is made once the window's factory is in.
    void SetUp() override
    {
        SublinkInformationWindow::install();
        plc1.setStation(1, CommunicatorStatus::Normal);
        information = std::make_unique<LinkInformation>();
        information->setStatusTagData(2, 1, -1);
        information->setLink({{2, &plc1}});
        information->setupUI();
    }
    void TearDown() override
    {
        // Destroyed while the factory is still set and plc1, whose address it was given, is still
        // alive.
        information.reset();
        // The factory is static and outlives the fixture, so a test run later would otherwise
        // still get this window.
        SublinkInformationView::setFactory(nullptr);
    }

    SublinkInformationWidget *window() const
    {
        // Null when the view has no widget or one of another class, so the tests assert on it
        // before use.
        return qobject_cast<SublinkInformationWidget *>(information->view()->widget());
    }

    // Station 1 of link 2, Normal until a test says otherwise.
    FakeLink plc1{"PLC1"};
    std::unique_ptr<LinkInformation> information;
};

} // namespace

TEST_F(SublinkInformationWindowTest, AFailedStationBringsTheWindowUpWithItsRow)
{
    // this-> is needed: the local variable already hides the method's name in its own initializer.
    SublinkInformationWidget *window = this->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(information->view()->requestSource(), window);

    // A pass with the station Normal leaves the window hidden, so its appearance below comes from
    // the error.
    information->updateUI();
    EXPECT_FALSE(window->isVisible());

    plc1.setStation(1, CommunicatorStatus::Error, "timeout!");
    information->updateUI();
    EXPECT_TRUE(window->isVisible());
    auto *table = window->findChild<QTableWidget *>("sublinkTable");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "PLC1");
    EXPECT_EQ(table->item(0, 2)->text(), "timeout!");

    // The operator's Close holds until the next failure is found.
    information->hideSublinkInformationDialog();
    plc1.setStation(1, CommunicatorStatus::Normal);
    information->updateUI();
    EXPECT_FALSE(window->isVisible());
    information->showSublinkInformationDialog();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SublinkInformationWindowTest, WithoutTheWindowTheViewIsATable)
{
    SublinkInformationView::setFactory(nullptr);
    LinkInformation plain;
    EXPECT_EQ(plain.view()->widget(), nullptr);
}

// A sound station's row names each address its device or driver refused
// with the reason, in the window as the operator sees it and in Detail.
TEST_F(SublinkInformationWindowTest, ASoundStationsRowShowsItsRefusedAddresses)
{
    plc1.refusals[1] = QStringLiteral("D32768: end code = 1103H; TS5: no support");
    SublinkInformationWidget *window = this->window();
    ASSERT_NE(window, nullptr);
    information->showSublinkInformationDialog();
    information->updateUI();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    auto *table = window->findChild<QTableWidget *>("sublinkTable");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 1);
    const QString shown = QStringLiteral("Normal: Refused D32768: end code = 1103H; TS5: no support");
    const QTableWidgetItem *status = table->item(0, 2);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), shown);
    EXPECT_EQ(status->toolTip(), shown);
    // With no background set, value<QBrush>() would give a default brush, whose colour is black,
    // and the check would fail.
    EXPECT_EQ(status->data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white)) << "a sound station";
    // The cell as drawn: its text at the cell's place in the window.
    const QRect cell = table->visualItemRect(status);
    EXPECT_GT(cell.width(), table->viewport()->width() / 3) << "the status takes what the other columns leave";
    // visualItemRect() and grab() both use viewport coordinates here, so the rectangle needs no
    // mapping.
    const QImage drawn = table->viewport()->grab(cell).toImage();
    // Stays -1 when no pixel is darker than mid grey, which fails the check below because the text
    // width is positive.
    int rightmostInk = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qGray(drawn.pixel(x, y)) < 128)
                rightmostInk = qMax(rightmostInk, x);
    EXPECT_GT(rightmostInk, table->fontMetrics().horizontalAdvance(QStringLiteral("Normal: Refused")))
        << "the refusal's text is drawn after the status";

    auto *detail = window->findChild<QLabel *>("detailText");
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->isVisible());
    table->selectRow(0);
    // click() runs directly connected slots before it returns, so the label can be checked at
    // once.
    window->findChild<QPushButton *>("btnDetail")->click();
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->text(), QStringLiteral("PLC1, station 1: ") + shown);

    // The address answers again: the row is plain Normal.
    plc1.refusals.clear();
    information->updateUI();
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("Normal"));
}
