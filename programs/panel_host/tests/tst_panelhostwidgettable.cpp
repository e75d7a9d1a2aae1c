// The sample project's "Widget table" screen in the host's window: reached
// from the start screen through "Details", "More" and "Widget table", its
// cells show HR1100 to HR1109 of the libmodbus test slave, a value typed on
// the keypad of a numeric input cell lands in the slave, and the data-log
// table below shows the records of the sample's data log as they come,
// and the recipe table beside lists the recipes of the group "Mixes".
#include "hostrun.h"
#include "inprocesshost.h"
#include "inputpanelcontext.h"
#include "kdatalogtable.h"
#include "kservicetables.h"
#include "ktablemodelinterface.h"
#include "kwidgettable.h"
#include "modbustestslave.h"
#include "numinputpanel.h"
#include "waituntil.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int FirstRegister = 1099;  // HR1100

InputPanel *shownKeyboard()
{
    auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    return context ? context->currentVisibleInputPanel() : nullptr;
}

void typeOn(InputPanel *keypad, const QStringList &keys)
{
    const QList<QPushButton *> all = keypad->findChildren<QPushButton *>();
    for (const QString &value : keys) {
        auto key = std::find_if(all.begin(), all.end(), [&](QPushButton *k) { return InputPanel::keyValue(k) == value; });
        ASSERT_NE(key, all.end()) << qPrintable(value);
        (*key)->click();
    }
}

} // namespace

TEST(PanelHostWidgetTable, CellsShowTheSlaveAndTheKeypadWritesIt)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    ASSERT_TRUE(slave.writeRegisters(FirstRegister, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());

    ASSERT_TRUE(host.openFromMore("widgetTableButton", 83));
    auto *table = host.shown<KWidgetTable>("registerTable");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model().rowCount(), 10);
    EXPECT_TRUE(waitUntil([&] { return table->model().cell(4, 1).readingData == 15; })) << qPrintable(host.err());
    EXPECT_EQ(table->model().cell(0, 2).readingData, 11);

    // The rows of the second page come with the page.
    table->pageDown();
    EXPECT_TRUE(waitUntil([&] { return table->model().cell(9, 1).readingData == 20; })) << qPrintable(host.err());
    table->pageUp();

    // A touch on the "New value" cell of HR1102 opens the keypad; 321 goes to the slave.
    const QRect cell = table->cellRect(3, 2);
    QTest::mouseClick(table, Qt::LeftButton, {}, cell.center());
    InputPanel *keypad = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (keypad = shownKeyboard()); })) << qPrintable(host.err());
    typeOn(keypad, {"CLR", "3", "2", "1", "ENT"});
    EXPECT_TRUE(waitUntil([&] { return slave.readRegisters(FirstRegister + 2, 1) == QVector<quint16>{321}; }))
        << qPrintable(host.err());
    EXPECT_TRUE(waitUntil([&] { return table->model().cell(2, 1).readingData == 321; }));

    auto *log = host.shown<KDatalogTable>("datalogTable");
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->source(), nullptr) << "bound to the model of the first group";
    EXPECT_EQ(log->groupID(), 0);
    EXPECT_TRUE(waitUntil([&] { return log->source()->rowCount() >= 1; }, 5000)) << qPrintable(host.err());
    EXPECT_FALSE(log->source()->dataAt(0, 0).isEmpty());

    auto *recipes = host.shown<KRecipeTable>("recipeTable");
    ASSERT_NE(recipes, nullptr);
    ASSERT_NE(recipes->source(), nullptr) << "bound to the recipe runtime's model of group 1";
    ASSERT_EQ(recipes->source()->rowCount(), 3);
    EXPECT_EQ(recipes->source()->dataAt(2, 1), "Fast");
    host.shutDown();
}
