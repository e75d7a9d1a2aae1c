// The tag dialogs of hmi_pc_dialogs answered in the program's own process,
// on the sample project: PLC1 is link 2, a Modbus TCP link with station 1,
// whose register devices are HR and IR.
#include "addmultipletagspanel.h"
#include "addresspicker.h"
#include "fixtureproject.h"
#include "tagdialogs.h"
#include "tagsystem.h"
#include "tempappdir.h"
#include "whenshown.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// The dialogs run in the test's own process, so an opened project is process-wide state. SetUp()
// builds and opens one for each test, and TearDown() must take it back before the next test opens
// its own.
class TagDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_SAMPLE_PROJECT), app.path(),
                                                  {{QStringLiteral("MODBUS_PORT"), QStringLiteral("1502")}}, &error))
            << qPrintable(error);
        ASSERT_TRUE(TagDialogs::openProject(app.path(), &error)) << qPrintable(error);
    }

    void TearDown() override
    {
        TagSystem::drop();
        qApp->setProperty("currentProject", QVariant());
        // `false` keeps database() from opening the connection just to close it. The handle is a
        // temporary and is gone at the end of the statement, as removeDatabase() wants no
        // QSqlDatabase object to be left on the connection.
        QSqlDatabase::database(QStringLiteral("1"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("1"));
    }

    static void press(QWidget *dialog, QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(which), Qt::LeftButton);
    }

    TempAppDir app;
    // Must stay declared before `out`, which keeps its address: members are destroyed in reverse
    // order, so the stream goes first.
    QString printed;
    QTextStream out{&printed};
};

} // namespace

TEST_F(TagDialogsTest, TheAddressTypedIntoThePickerIsPrinted)
{
    QStringList devices;
    // The answer has to be registered before pickAddress() is called, since that call comes back
    // only after the dialog has been answered. The lambda can capture locals by reference because
    // it runs during that call.
    whenShown<AddressPickerDialog>([&](AddressPickerDialog *dialog) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("TypesComboBox"));
        for (int row = 0; row < types->count(); ++row)
            devices << types->itemText(row);
        // Station, device and number are typed into three separate fields; "1", "HR" and "100"
        // come out joined as 1-HR100.
        QTest::keyClicks(dialog->findChild<QComboBox *>(QStringLiteral("stationNumbersCombo")), QStringLiteral("1"));
        QTest::keyClicks(types, QStringLiteral("HR"));
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("RangeEditor")), QStringLiteral("100"));
        press(dialog, QDialogButtonBox::Ok);
    });
    QString error;
    EXPECT_EQ(TagDialogs::pickAddress(app.path(), QStringLiteral("PLC1"), 4, QString(), QString(), out, &error), 0)
        << qPrintable(error);
    EXPECT_EQ(devices, (QStringList{"HR", "IR"}));
    EXPECT_EQ(printed, QStringLiteral("1-HR100\n"));
}

TEST_F(TagDialogsTest, ACancelledPickerPrintsNothing)
{
    QString opened;
    whenShown<AddressPickerDialog>([&](AddressPickerDialog *dialog) {
        // Read before the click, this shows that the picker really held the address, so the empty
        // output is due to Cancel.
        opened = dialog->picker()->addressWithStationId();
        press(dialog, QDialogButtonBox::Cancel);
    });
    QString error;
    EXPECT_EQ(TagDialogs::pickAddress(app.path(), QStringLiteral("PLC1"), 0, QStringLiteral("1-DO7"), QString(), out,
                                      &error),
              0);
    EXPECT_EQ(opened, QStringLiteral("1-DO7"));
    EXPECT_TRUE(printed.isEmpty()) << qPrintable(printed);
}

TEST_F(TagDialogsTest, AnUnknownLinkOrALinkWithoutDictionaryIsRefused)
{
    // No answer is registered here, because the refusal has to come before a dialog opens.
    for (const char *link : {"PLC9", "CNC"}) {
        QString error;
        EXPECT_EQ(TagDialogs::pickAddress(app.path(), QLatin1String(link), 4, QString(), QString(), out, &error), 2);
        EXPECT_FALSE(error.isEmpty()) << link;
    }
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(TagDialogsTest, TheTagPanelsSettingsArePrintedOnOk)
{
    whenShown<AddMultipleTagsPanel>([&](AddMultipleTagsPanel *panel) {
        QTest::keyClicks(panel->findChild<QLineEdit *>(QStringLiteral("postfixLineEdit")), QStringLiteral("_v"));
        panel->setAddressIncrement(2);
        // The button box belongs to the window around the panel and not to the panel, hence
        // window().
        press(panel->window(), QDialogButtonBox::Ok);
    });
    EXPECT_EQ(TagDialogs::addTags(QString(), out), 0);
    EXPECT_EQ(printed, QStringLiteral("prefix T\nsuffix _v\nsequential true\ndigits 2\nstart 1\n"
                                      "sameAsPLCAddress false\nincrement 2\ntotal 16\n"));

    // The stream appends to the string, so the first run's settings must go before the second is
    // judged.
    printed.clear();
    whenShown<AddMultipleTagsPanel>([&](AddMultipleTagsPanel *panel) {
        press(panel->window(), QDialogButtonBox::Cancel);
    });
    // Cancel answers 0 just as OK does; only the empty output tells them apart.
    EXPECT_EQ(TagDialogs::addTags(QString(), out), 0);
    EXPECT_TRUE(printed.isEmpty());
}
