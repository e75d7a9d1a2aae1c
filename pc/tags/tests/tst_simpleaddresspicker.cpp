// The simple address picker on the delivered Modbus TCP dictionary and a
// fixture project's NODE rows.
#include "addresspicker.h"
#include "pickerproject.h"
#include "simpleaddresspicker.h"
#include "whenshown.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Rows of the dialog's data type box: 0 reads "Bit" and 4 reads "UINT(16)".
constexpr int Bit = 0;
constexpr int UInt16 = 4;

// What the dialog showed when it opened.
struct Opened
{
    QString dataType;
    QString station;
    // All rows of the station box in their order, beginning with the empty one that means no
    // station.
    QStringList stations;
    QString device;
    // Empty if the range did not form an address with the chosen device.
    QString range;
};

class SimpleAddressPickerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isReady()) << qPrintable(project.error()); }

    // The data type comes in through the constructor and the text through setAddress(), so the
    // text is split the same way as one set later.
    std::unique_ptr<SimpleAddressPicker> picker(int linkId, int dataType, const QString &text)
    {
        auto p = std::make_unique<SimpleAddressPicker>(project.dictionary(), linkId, dataType, Bit,
                                                       PickerProject::dataTypeNames());
        p->setAddress(text);
        return p;
    }

    // Opens the dialog with "...", notes what it shows, lets `edit` change
    // it and presses OK or Cancel.
    Opened open(SimpleAddressPicker *p, QDialogButtonBox::StandardButton press,
                const std::function<void(AddressPicker *)> &edit = {})
    {
        Opened opened;
        bool answered = false;
        // The callback has to be in place before the click, because it must press the dialog's
        // button while that click is still being handled. It writes to local variables by
        // reference, so it may not run after this function returns.
        whenShown<AddressPickerDialog>([&](AddressPickerDialog *dialog) {
            AddressPicker *picker = dialog->picker();
            auto *stations = picker->findChild<QComboBox *>(QStringLiteral("stationNumbersCombo"));
            opened.dataType = picker->findChild<QComboBox *>(QStringLiteral("datatypeCombobox"))->currentText();
            opened.station = stations->currentText();
            for (int row = 0; row < stations->count(); ++row)
                opened.stations << stations->itemText(row);
            opened.device = picker->findChild<QComboBox *>(QStringLiteral("TypesComboBox"))->currentText();
            opened.range = picker->findChild<QLineEdit *>(QStringLiteral("RangeEditor"))->text();
            // The fields are noted before this point, so Opened describes the dialog as it came up
            // and not the edited state. An empty function counts as false and is skipped.
            if (edit)
                edit(picker);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(press), Qt::LeftButton);
            answered = true;
        });
        QTest::mouseClick(p->findChild<QPushButton *>(QStringLiteral("detailPushButton")), Qt::LeftButton);
        // Fails if no dialog appeared during the click. The fields returned would then just be
        // empty strings.
        EXPECT_TRUE(answered);
        return opened;
    }

    PickerProject project;
};

} // namespace

TEST_F(SimpleAddressPickerTest, TheTextSplitsIntoStationAndAddress)
{
    struct Case
    {
        const char *text;
        const char *station;
        const char *address;
    };
    const Case cases[] = {
        {"12-D100", "12", "D100"}, {"D100", "", "D100"}, {"-D100", "", "D100"},
        {"2-HR5.3", "2", "HR5.3"}, {"", "", ""},         {"1-2-D100", "1", "2"},
    };
    // One picker serves all the cases, so a station left over from the case before would show:
    // after 12-D100 the text D100 must report an empty station.
    auto p = picker(2, UInt16, QString());
    for (const Case &c : cases) {
        p->setAddress(QLatin1String(c.text));
        // The text is returned just as it was set, even where splitting it loses a part, as in
        // 1-2-D100.
        EXPECT_EQ(p->fullAddressString(), QLatin1String(c.text));
        EXPECT_EQ(p->stationId(), QLatin1String(c.station)) << c.text;
        EXPECT_EQ(p->address(), QLatin1String(c.address)) << c.text;
    }
    // Each answer depends on its own argument only.
    EXPECT_EQ(SimpleAddressPicker::getAddressRemoveStation(QStringLiteral("12-D100")), QStringLiteral("D100"));
    EXPECT_EQ(SimpleAddressPicker::getAddressRemoveStation(QStringLiteral("HR7")), QStringLiteral("HR7"));
    EXPECT_EQ(SimpleAddressPicker::getAddressRemoveStation(QStringLiteral("12-D100")), QStringLiteral("D100"));
}

TEST_F(SimpleAddressPickerTest, TheStationsAreTheLinksNodesInAscendingOrder)
{
    QStringList expected;
    for (int station : SimpleAddressPicker::getAvailableStationNumber(2))
        expected << QString::number(station);
    EXPECT_EQ(expected, (QStringList{"1", "2", "3"}));
    // Asks the database itself as well, so the expectation is tied to the stored rows and not just
    // to the numbers written above. The rows were stored as 3, 1, 2, so the ascending order has to
    // come from the picker.
    EXPECT_EQ(expected,
        project.sqlite3(QStringLiteral("SELECT STATIONID FROM NODE WHERE LINKID=2 ORDER BY STATIONID;")));
    EXPECT_TRUE(SimpleAddressPicker::getAvailableStationNumber(4).isEmpty());
    // Confirms that link 4 really has no rows; otherwise the empty answer above could have another
    // cause.
    EXPECT_EQ(project.sqlite3(QStringLiteral("SELECT COUNT(*) FROM NODE WHERE LINKID=4;")), QStringList{"0"});
}

TEST_F(SimpleAddressPickerTest, TheDialogOpensOnTheParsedAddress)
{
    struct Case
    {
        int link;
        int dataType;
        const char *text;
        Opened opened;
    };
    const QStringList linkStations{"", "1", "2", "3"};
    // A station that is not among the link's nodes is dropped while device and range are kept, as
    // for 1-HR4 on link 4. If no device can be recognised, as in 9-ZZ100 or plain 100, the dialog
    // starts on row 0 of the sorted register devices, FN6HR.
    const Case cases[] = {
        {2, UInt16, "2-HR100", {"UINT(16)", "2", linkStations, "HR", "100"}},
        {2, UInt16, "IRSW7", {"UINT(16)", "", linkStations, "IRSW", "7"}},
        {2, Bit, "3-DO12", {"Bit", "3", linkStations, "DO", "12"}},
        {2, Bit, "HR5.3", {"Bit", "", linkStations, "HR", "5.3"}},
        // Unparsable: the first device, whose address the range does not form.
        {2, UInt16, "9-ZZ100", {"UINT(16)", "", linkStations, "FN6HR", ""}},
        {2, UInt16, "100", {"UINT(16)", "", linkStations, "FN6HR", ""}},
        // A link without nodes.
        {4, UInt16, "1-HR4", {"UINT(16)", "", {""}, "HR", "4"}},
    };
    for (const Case &c : cases) {
        auto p = picker(c.link, c.dataType, QLatin1String(c.text));
        const Opened opened = open(p.get(), QDialogButtonBox::Cancel);
        EXPECT_EQ(opened.dataType, c.opened.dataType) << c.text;
        EXPECT_EQ(opened.station, c.opened.station) << c.text;
        EXPECT_EQ(opened.stations, c.opened.stations) << c.text;
        EXPECT_EQ(opened.device, c.opened.device) << c.text;
        EXPECT_EQ(opened.range, c.opened.range) << c.text;
    }
}

TEST_F(SimpleAddressPickerTest, OkWritesTheAddressBackAndCancelChangesNothing)
{
    auto p = picker(2, UInt16, QStringLiteral("2-HR100"));
    QSignalSpy finished(p.get(), &SimpleAddressPicker::editFinished);
    auto choose = [](AddressPicker *dialogPicker) {
        // The data type has to come first, because it refills the device box. DI is a bit device
        // only, so findText() would not find it among the registers.
        dialogPicker->findChild<QComboBox *>(QStringLiteral("datatypeCombobox"))->setCurrentIndex(Bit);
        auto *devices = dialogPicker->findChild<QComboBox *>(QStringLiteral("TypesComboBox"));
        devices->setCurrentIndex(devices->findText(QStringLiteral("DI")));
        auto *range = dialogPicker->findChild<QLineEdit *>(QStringLiteral("RangeEditor"));
        // Typing adds to the text that is there, so without clearing the range would become 1009
        // instead of 9.
        range->clear();
        QTest::keyClicks(range, QStringLiteral("9"));
        // Row 0 is the empty entry, so row 3 is station 3.
        dialogPicker->findChild<QComboBox *>(QStringLiteral("stationNumbersCombo"))->setCurrentIndex(3);
    };

    // The same edits are made first with Cancel. As nothing may change, the run with OK starts
    // again from 2-HR100.
    open(p.get(), QDialogButtonBox::Cancel, choose);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(p->fullAddressString(), QStringLiteral("2-HR100"));
    EXPECT_EQ(p->dataTypeIndex(), UInt16);

    open(p.get(), QDialogButtonBox::Ok, choose);
    EXPECT_EQ(finished.count(), 1);
    // Station, device and range all come from the dialog, and the data type goes back with them.
    // Both are expected together with one editFinished, not one per field.
    EXPECT_EQ(p->fullAddressString(), QStringLiteral("3-DI9"));
    EXPECT_EQ(p->dataTypeIndex(), Bit);
}

TEST_F(SimpleAddressPickerTest, TheLineEditNeverHandlesItsOwnFocusOut)
{
    auto p = picker(2, UInt16, QStringLiteral("HR1"));
    auto *edit = p->findChild<QLineEdit *>(QStringLiteral("addressEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(p->focusProxy(), edit);
    QLineEdit plain(QStringLiteral("HR1"));
    // The plain line edit is the control: it shows that the event sent does have an effect on an
    // ordinary QLineEdit, so the kept selection of the address field means something.
    for (QLineEdit *line : {edit, &plain}) {
        line->selectAll();
        // The reason matters, because QLineEdit keeps its selection when the focus goes to a popup
        // or another window. With the Tab key it drops it.
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(line, &focusOut);
        // A plain line edit drops its selection on losing the focus.
        EXPECT_EQ(line->hasSelectedText(), line == edit);
    }
}
