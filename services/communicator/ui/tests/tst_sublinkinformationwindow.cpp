#include "fakelink.h"
#include "linkinformation.h"
#include "sublinkinformationwindow.h"

#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class SublinkInformationWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { SublinkInformationWindow::install(); }
    void TearDown() override { SublinkInformationView::setFactory(nullptr); }
};

} // namespace

TEST_F(SublinkInformationWindowTest, AFailedStationBringsTheWindowUpWithItsRow)
{
    FakeLink plc1("PLC1");
    plc1.setStation(1, CommunicatorStatus::Normal);
    LinkInformation information;
    information.setStatusTagData(2, 1, -1);
    information.setLink({{2, &plc1}});
    information.setupUI();
    auto *window = qobject_cast<SublinkInformationWidget *>(information.view()->widget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(information.view()->requestSource(), window);

    information.updateUI();
    EXPECT_FALSE(window->isVisible());

    plc1.setStation(1, CommunicatorStatus::Error, "timeout!");
    information.updateUI();
    EXPECT_TRUE(window->isVisible());
    auto *table = window->findChild<QTableWidget *>("sublinkTable");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "PLC1");
    EXPECT_EQ(table->item(0, 2)->text(), "timeout!");

    // The operator's Close holds until the next failure is found.
    information.hideSublinkInformationDialog();
    plc1.setStation(1, CommunicatorStatus::Normal);
    information.updateUI();
    EXPECT_FALSE(window->isVisible());
    information.showSublinkInformationDialog();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SublinkInformationWindowTest, WithoutTheWindowTheViewIsATable)
{
    SublinkInformationView::setFactory(nullptr);
    LinkInformation information;
    EXPECT_EQ(information.view()->widget(), nullptr);
}
