// The sample's "Recipe transfer" screen in the host's window: its buttons
// write the current recipe to the libmodbus test slave and read it back,
// and append a recipe named on the keyboard.
#include "applicationinputcontext.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "inputpanel.h"
#include "inputpanelcontext.h"
#include "modbustestslave.h"
#include "recipetesting.h"
#include "waituntil.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

void openRecipeTransferScreen(InProcessHost &host)
{
    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.click("moreButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 79; }));
    ASSERT_TRUE(host.click("recipeTransferButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 80; }));
}

} // namespace

TEST(PanelHostRecipes, TheTransferButtonsWriteAndReadTheCurrentRecipe)
{
    ModbusTestSlave slave({"HR:0=1"});
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    HostOptions options;
    options.watchedTags = QStringList{QStringLiteral("R>0_0")};
    InProcessHost host(project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    openRecipeTransferScreen(host);

    // "Slow": 20, 0.25 and "slow" into HR1, HR10 and HR20.
    ASSERT_TRUE(host.click("recipeWriteButton"));
    // The message center's entries go to stderr.
    ASSERT_TRUE(waitUntil([&] { return host.err().contains(QStringLiteral("Recipe: Write done")); }, 5000))
        << qPrintable(host.err());
    EXPECT_EQ(slave.readRegister(0), 20);
    EXPECT_EQ(slave.readText(19, 5), QByteArray("slow"));

    // The PLC changes the speed; a read brings it into the recipe.
    ASSERT_TRUE(slave.writeRegister(0, 77));
    ASSERT_TRUE(host.click("recipeReadButton"));
    ASSERT_TRUE(waitUntil([&] { return host.printedValues().contains(QStringLiteral("77")); }, 5000))
        << qPrintable(host.out() + host.err());
    EXPECT_TRUE(host.err().contains(QStringLiteral("Recipe: Read done."))) << qPrintable(host.err());
    host.shutDown();
}

TEST(PanelHostRecipes, AppendAsksForTheNameOnTheKeyboard)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    openRecipeTransferScreen(host);

    ASSERT_TRUE(host.click("recipeAppendButton"));
    auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    ASSERT_NE(context, nullptr);
    InputPanel *keyboard = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (keyboard = context->currentVisibleInputPanel()); }));
    keyboard->findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"))->setText(QStringLiteral("Extra fast"));
    const QList<QPushButton *> keys = keyboard->findChildren<QPushButton *>();
    auto enter = std::find_if(keys.begin(), keys.end(), [](QPushButton *key) { return InputPanel::keyValue(key) == "ENT"; });
    ASSERT_NE(enter, keys.end());
    (*enter)->click();

    const QString file = project.app().filePath(QStringLiteral("reserve/Recipe/recipe.db"));
    EXPECT_TRUE(waitUntil([&] { return RecipeTesting::sqlite3(file, "select group_concat(rcpID) from Value_1;") == "10,20,30,40"; }))
        << qPrintable(RecipeTesting::sqlite3(file, "select group_concat(rcpID) from Value_1;"));
    host.shutDown();
}
