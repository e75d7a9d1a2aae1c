// The sample's "Recipe transfer" screen in the host's window: its buttons
// write the current recipe to the libmodbus test slave and read it back,
// and append a recipe named on the keyboard.
#include "applicationinputcontext.h"
#include "hostrun.h"
#include "inprocesshost.h"
#include "inputpanel.h"
#include "inputpanelcontext.h"
#include "modbustestslave.h"
#include "krecipeselector.h"
#include "recipeschema.h"
#include "recipeservice.h"
#include "recipetagaccess.h"
#include "recipetesting.h"
#include "recipevaluetable.h"
#include "runtimerecipevalueconfigdialog.h"
#include "runtimerecipevalueconfigdialoglite.h"
#include "tagsystem.h"
#include "waituntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Details, More, then the button that opens `screen`.
void openFromMore(InProcessHost &host, const char *button, int screen)
{
    ASSERT_TRUE(host.click("detailsButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 2; }));
    ASSERT_TRUE(host.click("moreButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 79; }));
    ASSERT_TRUE(host.click(button));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == screen; }));
}

void openRecipeTransferScreen(InProcessHost &host)
{
    openFromMore(host, "recipeTransferButton", 80);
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


TEST(PanelHostRecipes, TheRecipesScreenChoosesAndTheManagementWindowWrites)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    openFromMore(host, "recipeTableButton", 96);

    // The selector shows the group's recipes; a choice goes to its row tag.
    auto *selector = host.window()->findChild<KRecipeSelector *>(QStringLiteral("recipesSelector"));
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->recipeBox()->count(), 3);
    selector->recipeBox()->setCurrentIndex(2);
    EXPECT_TRUE(waitUntil([&] { return slave.readRegister(1799) == 2; }, 5000)) << slave.readRegister(1799);

    ASSERT_TRUE(host.click("recipesManageButton"));
    RecipeValueTable *table = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (table = host.window()->findChild<RecipeValueTable *>()); }));
    ASSERT_TRUE(waitUntil([&] { return table->isVisible(); }));
    EXPECT_EQ(table->item(0, 2)->text(), "20");

    // A value press opens the keypad; typed values reach the database in the
    // unit tests (the host's recipe tags answer on no link the keypad can use).
    emit table->itemPressed(table->item(0, 2));
    auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(waitUntil([&] { return context->currentVisibleInputPanel() != nullptr; }));
    context->currentVisibleInputPanel()->close();

    // The checked recipe written: the slave holds it.
    ASSERT_TRUE(slave.writeRegister(0, 1));
    qobject_cast<QCheckBox *>(table->cellWidget(0, 0))->click();
    table->writeToPLC();
    EXPECT_EQ(slave.readRegister(0), 20);
    EXPECT_EQ(slave.readText(19, 5), QByteArray("slow"));
    host.shutDown();
}

namespace {

// What the keypad's entry for a field of a recipe does once it reaches the
// recipe tags (from the internal memory's thread): a write that leaves the
// screens alone.
bool storeAsTheKeypadDoes(int group, int field, int recipe, quint16 value)
{
    RecipeService *service = RecipeService::existingInstance();
    RecipeTagAccess *recipes = RecipeTagAccess::instance();
    if (!service || !recipes)
        return false;
    const int tag = service->getRecipeFieldDataMapDataCache(group).values().value(field).value(RcpTagIDIndex).toInt();
    bool found = false;
    CommunicatorCommand command = TagSystem::instance()->getCommunicatorCommandByIndex(tag, found);
    command.auxValue = recipe;
    command.address += QStringLiteral("#noUpdateObserver");
    QByteArray bytes;
    bytes.append(char(value & 0xff)).append(char(value >> 8));
    bool written = false;
    std::unique_ptr<QThread> link(QThread::create([&] { written = found && recipes->write(&command, bytes); }));
    link->start();
    link->wait();
    return written;
}

} // namespace

TEST(PanelHostRecipes, TheManagementDialogTakesBackAValueOnCancel)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    openFromMore(host, "recipeTableButton", 96);
    const QString file = project.app().filePath(QStringLiteral("reserve/Recipe/recipe.db"));
    const auto speedOfSlow = [&] { return RecipeTesting::sqlite3(file, "select hex(\"1\") from Value_1 where rcpID=10;"); };
    ASSERT_EQ(speedOfSlow(), "1400");

    ASSERT_TRUE(host.click("recipesManageButton"));
    QPointer<RuntimeRecipeValueConfigDialog> dialog;
    ASSERT_TRUE(waitUntil([&] { return (dialog = host.window()->findChild<RuntimeRecipeValueConfigDialog *>()); }));
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    EXPECT_EQ(dialog->geometry(), QRect(QPoint(1, 1), host.window()->size()));
    RecipeValueTable *table = dialog->table();
    ASSERT_EQ(table->item(0, 2)->text(), "20");

    // The value press opens the keypad; the typed value lands in the file.
    emit table->itemPressed(table->item(0, 2));
    auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(waitUntil([&] { return context->currentVisibleInputPanel() != nullptr; }));
    context->currentVisibleInputPanel()->close();
    ASSERT_TRUE(storeAsTheKeypadDoes(1, 0, table->recipeIdOfRow(0), 77));
    EXPECT_TRUE(waitUntil([&] { return table->item(0, 2)->text() == "77"; }));
    EXPECT_EQ(speedOfSlow(), "4D00");

    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); })) << "closed and gone";
    EXPECT_EQ(speedOfSlow(), "1400") << "the value is back";
    QVariant cached;
    RecipeService::existingInstance()->getRecipeFieldValue(1, 10, 0, cached);
    EXPECT_EQ(cached.toByteArray().toHex(), "1400");
    host.shutDown();
}

TEST(PanelHostRecipes, TheLightAndWriterDialogsOpenAndClose)
{
    ModbusTestSlave slave;
    ASSERT_TRUE(slave.start()) << qPrintable(slave.lastError());
    SampleProject project(slave.port());
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    InProcessHost host(project);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    openFromMore(host, "recipeTableButton", 96);

    for (const char *opener : {"recipesLiteButton", "recipesWriterButton"}) {
        SCOPED_TRACE(opener);
        ASSERT_TRUE(host.click(opener));
        QPointer<RuntimeRecipeValueConfigDialogLite> dialog;
        ASSERT_TRUE(waitUntil([&] {
            return (dialog = host.window()->findChild<RuntimeRecipeValueConfigDialogLite *>()) && dialog->isVisible();
        }));
        EXPECT_TRUE(waitUntil([&] { return dialog->selector()->recipeBox()->count() == 3; }))
            << dialog->selector()->recipeBox()->count();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    }
    host.shutDown();
}
