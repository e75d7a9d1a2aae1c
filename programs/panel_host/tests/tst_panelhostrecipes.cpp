// The sample's "Recipe transfer" and "Recipes" screens in the host's
// window: the transfer buttons write the current recipe to the libmodbus
// test slave and read it back and append a recipe named on the keyboard;
// the management window edits the recipes on the keypad.
#include "applicationinputcontext.h"
#include "inputpanel.h"
#include "inputpanelcontext.h"
#include "knuminputdisplay.h"
#include "krecipeselector.h"
#include "messageboxrecorder.h"
#include "numinputpanel.h"
#include "recipeservice.h"
#include "recipetesting.h"
#include "recipevaluetable.h"
#include "runtimerecipevalueconfigdialog.h"
#include "runtimerecipevalueconfigdialoglite.h"
#include "samplehosttest.h"
#include "sampleonslave.h"
#include "waituntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PanelHostRecipes : public SampleHostTest
{
};

} // namespace

TEST(PanelHostRecipeTransfer, TheTransferButtonsWriteAndReadTheCurrentRecipe)
{
    SampleOnSlave sample({"HR:0=1"});
    ASSERT_TRUE(sample.isReady());
    HostOptions options;
    options.watchedTags = QStringList{QStringLiteral("R>0_0")};
    InProcessHost host(sample.project, options);
    ASSERT_TRUE(host.start()) << qPrintable(host.err());
    ASSERT_TRUE(host.openFromMore("recipeTransferButton", 80));

    // "Slow": 20, 0.25 and "slow" into HR1, HR10 and HR20.
    ASSERT_TRUE(host.click("recipeWriteButton"));
    // The message center's entries go to stderr.
    ASSERT_TRUE(waitUntil([&] { return host.err().contains(QStringLiteral("Recipe: Write done")); }, 5000))
        << qPrintable(host.err());
    EXPECT_EQ(sample.slave.readRegister(0), 20);
    EXPECT_EQ(sample.slave.readText(19, 5), QByteArray("slow"));

    // The PLC changes the speed; a read brings it into the recipe.
    ASSERT_TRUE(sample.slave.writeRegister(0, 77));
    ASSERT_TRUE(host.click("recipeReadButton"));
    ASSERT_TRUE(waitUntil([&] { return host.printedValues().contains(QStringLiteral("77")); }, 5000))
        << qPrintable(host.out() + host.err());
    EXPECT_TRUE(host.err().contains(QStringLiteral("Recipe: Read done."))) << qPrintable(host.err());
    host.shutDown();
}

TEST_F(PanelHostRecipes, AppendAsksForTheNameOnTheKeyboard)
{
    ASSERT_TRUE(host.openFromMore("recipeTransferButton", 80));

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

TEST_F(PanelHostRecipes, TheRecipesScreenChoosesAndTheManagementWindowWrites)
{
    ASSERT_TRUE(host.openFromMore("recipeTableButton", 96));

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

    // A value press opens the keypad (typing on it: below).
    emit table->itemPressed(table->item(0, 2));
    auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(waitUntil([&] { return context->currentVisibleInputPanel() != nullptr; }));
    context->currentVisibleInputPanel()->close();

    // The checked recipe written: the slave holds it.
    ASSERT_TRUE(slave.writeRegister(0, 1));
    qobject_cast<QCheckBox *>(table->cellWidget(0, 0))->click();
    auto *write = host.window()->findChild<QPushButton *>(QStringLiteral("pushButtonWritePLC"));
    ASSERT_NE(write, nullptr);
    table->writeToPLC();
    // The write runs on the worker; its button is back when it is over.
    EXPECT_FALSE(write->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return write->isEnabled(); }, 5000));
    EXPECT_EQ(slave.readRegister(0), 20);
    EXPECT_EQ(slave.readText(19, 5), QByteArray("slow"));
    host.shutDown();
}

TEST_F(PanelHostRecipes, AValueTypedOnTheKeypadLandsInTheRecipeAndTheSlave)
{
    ASSERT_TRUE(host.openFromMore("recipeTableButton", 96));
    // The display of the current recipe's (Slow) speed.
    const auto speedShown = [&] {
        auto *speed = host.window()->findChild<KNumInputDisplay *>(QStringLiteral("recipesSpeed"));
        if (!speed)
            return QString();
        speed->grab();
        return speed->displayText();
    };
    ASSERT_TRUE(waitUntil([&] { return speedShown() == QLatin1String("20"); })) << qPrintable(speedShown());

    ASSERT_TRUE(host.click("recipesManageButton"));
    RecipeValueTable *table = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (table = host.window()->findChild<RecipeValueTable *>()) && table->isVisible(); }));

    // Each value opens with the stored one; the keypad follows the field's
    // tag type (the float takes its point) and writes through the recipe tag.
    const QString file = project.app().filePath(QStringLiteral("reserve/Recipe/recipe.db"));
    const struct
    {
        int column;
        const char *field;
        const char *opened;
        QStringList keys;
        const char *shown;
        const char *stored;
    } entries[] = {{2, "1", "20", {"CLR", "6", "5", "ENT"}, "65", "4100"},
                   {3, "2", "0.25", {"CLR", "0", ".", "6", "ENT"}, "0.6", "9A99193F"}};
    for (const auto &entry : entries) {
        QTest::qWait(250); // past the press delay of the last key
        const QPoint cell = table->visualItemRect(table->item(0, entry.column)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        NumInputPanel *keypad = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (keypad = qobject_cast<NumInputPanel *>(InProcessHost::shownKeyboard())); }))
            << entry.field;
        EXPECT_EQ(keypad->findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"))->text(), entry.opened);
        ASSERT_TRUE(InProcessHost::press(keypad, entry.keys)) << entry.field;
        EXPECT_TRUE(waitUntil([&] { return table->item(0, entry.column)->text() == entry.shown; }))
            << qPrintable(table->item(0, entry.column)->text());
    }

    // The checked recipe written: the slave holds the typed values.
    qobject_cast<QCheckBox *>(table->cellWidget(0, 0))->click();
    auto *write = host.window()->findChild<QPushButton *>(QStringLiteral("pushButtonWritePLC"));
    write->click();
    ASSERT_TRUE(waitUntil([&] { return write->isEnabled(); }, 5000));  // the write on the worker is over
    EXPECT_EQ(slave.readRegister(0), 65);
    EXPECT_EQ(slave.readRegisters(9, 2), QVector<quint16>({0x999A, 0x3F19}));

    // Kept with OK: the database holds them, and the screen shows the new
    // speed of its current recipe when it is shown again.
    host.window()->findChild<QPushButton *>(QStringLiteral("pushButtonOK"))->click();
    ASSERT_TRUE(waitUntil([&] { return !host.window()->findChild<RecipeValueTable *>(); }));
    for (const auto &entry : entries) {
        const QString query = QStringLiteral("select hex(\"%1\") from Value_1 where rcpID=10;").arg(entry.field);
        EXPECT_EQ(RecipeTesting::sqlite3(file, query), entry.stored) << entry.field;
    }
    ASSERT_TRUE(host.click("recipesBackButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 79; }));
    ASSERT_TRUE(host.click("recipeTableButton"));
    ASSERT_TRUE(waitUntil([&] { return host.currentScreen() == 96; }));
    EXPECT_TRUE(waitUntil([&] { return speedShown() == QLatin1String("65"); })) << qPrintable(speedShown());
    host.shutDown();
}

// 70000 for the u16 speed: the keypad warns and the recipe keeps its 20.
TEST_F(PanelHostRecipes, AValueBeyondTheFieldsTagLimitsIsRefusedOnTheKeypad)
{
    ASSERT_TRUE(host.openFromMore("recipeTableButton", 96));
    const QString file = project.app().filePath(QStringLiteral("reserve/Recipe/recipe.db"));
    const auto speedOfSlow = [&] { return RecipeTesting::sqlite3(file, "select hex(\"1\") from Value_1 where rcpID=10;"); };
    ASSERT_EQ(speedOfSlow(), "1400");
    ASSERT_TRUE(host.click("recipesManageButton"));
    RecipeValueTable *table = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (table = host.window()->findChild<RecipeValueTable *>()) && table->isVisible(); }));

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 2)).center());
    NumInputPanel *keypad = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (keypad = qobject_cast<NumInputPanel *>(InProcessHost::shownKeyboard())); }));
    MessageBoxRecorder::clear();
    ASSERT_TRUE(InProcessHost::press(keypad, {"CLR", "7", "0", "0", "0", "0", "ENT"}));
    const auto boxes = MessageBoxRecorder::requests();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().text, QStringLiteral("out of range"));
    QTest::qWait(300);  // time for a write through the recipe tag, were there one
    EXPECT_EQ(speedOfSlow(), "1400");
    EXPECT_EQ(table->item(0, 2)->text(), "20");
    host.shutDown();
}

TEST_F(PanelHostRecipes, TheManagementDialogTakesBackAValueOnCancel)
{
    ASSERT_TRUE(host.openFromMore("recipeTableButton", 96));
    const QString file = project.app().filePath(QStringLiteral("reserve/Recipe/recipe.db"));
    const auto speedOfSlow = [&] { return RecipeTesting::sqlite3(file, "select hex(\"1\") from Value_1 where rcpID=10;"); };
    ASSERT_EQ(speedOfSlow(), "1400");

    ASSERT_TRUE(host.click("recipesManageButton"));
    QPointer<RuntimeRecipeValueConfigDialog> dialog;
    ASSERT_TRUE(waitUntil([&] {
        return (dialog = host.window()->findChild<RuntimeRecipeValueConfigDialog *>()) && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->geometry(), QRect(QPoint(1, 1), host.window()->size()));
    RecipeValueTable *table = dialog->table();
    ASSERT_EQ(table->item(0, 2)->text(), "20");

    // 77 typed on the keypad for the speed of "Slow": stored at once.
    QTest::qWait(250);  // past the press delay of the last button
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 2)).center());
    NumInputPanel *keypad = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (keypad = qobject_cast<NumInputPanel *>(InProcessHost::shownKeyboard())); }));
    ASSERT_TRUE(InProcessHost::press(keypad, {"CLR", "7", "7", "ENT"}));
    EXPECT_TRUE(waitUntil([&] { return table->item(0, 2)->text() == "77"; })) << qPrintable(table->item(0, 2)->text());
    EXPECT_EQ(speedOfSlow(), "4D00");

    // Cancel: the dialog goes and the value is back in the file and the cache.
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); })) << "closed and gone";
    EXPECT_EQ(speedOfSlow(), "1400");
    QVariant cached;
    RecipeService::existingInstance()->getRecipeFieldValue(1, 10, 0, cached);
    EXPECT_EQ(cached.toByteArray().toHex(), "1400");
    host.shutDown();
}

TEST_F(PanelHostRecipes, TheLightAndWriterDialogsOpenAndClose)
{
    ASSERT_TRUE(host.openFromMore("recipeTableButton", 96));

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
