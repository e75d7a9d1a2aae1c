// The address picker on the delivered Modbus TCP dictionary: register
// devices FN6HR, FN6HRSW, HR, HRSW, IR, IRSW; bit devices DI, DO, FN5DO,
// FN6HR, HR, IR.
#include "addresspicker.h"
#include "pickerproject.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Positions in the list that PickerProject::dataTypeNames() returns. In these tests Bit brings up
// the bit devices and UInt16 the register devices.
constexpr int Bit = 0;
constexpr int UInt16 = 4;

// Keeps the row order, so comparing the result checks the order of the entries as well as their
// texts.
QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int row = 0; row < combo->count(); ++row)
        texts << combo->itemText(row);
    return texts;
}

QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Works on its own copy, so the dictionary's order stays available for comparison. The order is
// QString's plain, case-sensitive one.
QStringList sorted(QStringList texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Each test gets its own project, built with the fixture. A fatal failure in SetUp keeps the test
// body from running, so the bodies can use the dictionary without checking isReady() again.
class AddressPickerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isReady()) << qPrintable(project.error()); }

    // The position of a register device in the picker's device list.
    int registerDevice(const char *symbol) const
    {
        // The picker takes a row of its sorted device list, not of the dictionary's list. The
        // register symbols sort to FN6HR, FN6HRSW, HR, HRSW, IR, IRSW, so "HR" gives 2 and "IRSW"
        // gives 5. A symbol that is not in the list gives -1.
        return sorted(project.dictionary()->registerPrefixSymbols()).indexOf(QLatin1String(symbol));
    }

    // The caller owns the picker, while the dictionary remains the property of the fixture's
    // project. A picker held in a test body is destroyed before the fixture, so its dictionary
    // outlives it.
    std::unique_ptr<AddressPicker> picker(int dataType, const QString &station, int device, const QString &range,
                                          const QList<int> &stations = {1, 2, 3}, int length = 1)
    {
        return std::make_unique<AddressPicker>(project.dictionary(), dataType, station, device, range,
                                               PickerProject::dataTypeNames(), Bit, stations, length);
    }

    template<typename Child>
    static Child *child(const QWidget *picker, const char *name)
    {
        return picker->findChild<Child *>(QLatin1String(name));
    }

    PickerProject project;
};

} // namespace

TEST_F(AddressPickerTest, TheAddressCarriesTheChosenStationOnly)
{
    struct Case
    {
        QList<int> stations;
        const char *station;
        const char *withStation;
        const char *stationId;
    };
    // A station is carried only if it is in the list given to the picker: "2" counts with {1, 2,
    // 3} but not with an empty list, and "7" is dropped. In those cases addressWithStationId()
    // falls back to the bare address, without a leading dash.
    const Case cases[] = {
        {{}, "", "HR100", ""},
        {{1, 2, 3}, "", "HR100", ""},
        {{1, 2, 3}, "2", "2-HR100", "2"},
        {{1, 2, 3}, "7", "HR100", ""},
        {{}, "2", "HR100", ""},
    };
    for (const Case &c : cases) {
        auto p = picker(UInt16, QLatin1String(c.station), registerDevice("HR"), QStringLiteral("100"), c.stations);
        const auto *stations = child<QComboBox>(p.get(), "stationNumbersCombo");
        ASSERT_NE(stations, nullptr);
        // Row 0 is an empty entry meaning no station, so three stations make four rows and an
        // empty list still makes one.
        EXPECT_EQ(stations->count(), c.stations.size() + 1) << c.station;
        EXPECT_EQ(stations->itemText(0), QString());
        EXPECT_EQ(p->address(), QStringLiteral("HR100")) << c.station;
        EXPECT_EQ(p->addressWithStationId(), QLatin1String(c.withStation)) << c.station;
        EXPECT_EQ(p->stationId(), QLatin1String(c.stationId)) << c.station;
    }
}

TEST_F(AddressPickerTest, TheMatchedFormatsFollowTheRangeOrTheDevice)
{
    label::LabelInterface *dictionary = project.dictionary();
    // Turns the dictionary's format indices into the texts the list widget shows, keeping their
    // order.
    auto formats = [dictionary](const QList<int> &indices) {
        QStringList texts;
        for (int index : indices)
            texts << dictionary->getFormatString(index);
        return texts;
    };

    auto withRange = picker(UInt16, QString(), registerDevice("HR"), QStringLiteral("100"));
    // With a range present, the formats come from a lookup of the whole address, HR100. Without
    // one, as in the second half, they come from a lookup of the device symbol alone.
    const QStringList rangeFormats = formats(dictionary->getAllMatchedIndex(QStringLiteral("HR100"), UInt16));
    // Two empty lists would compare equal and prove nothing, so an empty expectation ends the test
    // here.
    ASSERT_FALSE(rangeFormats.isEmpty());
    EXPECT_EQ(items(child<QListWidget>(withRange.get(), "formattingList")), rangeFormats);

    auto withoutRange = picker(UInt16, QString(), registerDevice("HRSW"), QString());
    const QStringList deviceFormats = formats(dictionary->getAllMatchedSymbol(QStringLiteral("HRSW"), UInt16));
    ASSERT_FALSE(deviceFormats.isEmpty());
    EXPECT_EQ(items(child<QListWidget>(withoutRange.get(), "formattingList")), deviceFormats);
    // The two lookups have to give different lists, otherwise the comparisons above could not tell
    // which of them filled the widget.
    EXPECT_NE(deviceFormats, rangeFormats);

    // A range no format matches.
    QTest::keyClicks(child<QLineEdit>(withRange.get(), "RangeEditor"), QStringLiteral("x"));
    // The added key makes the range 100x. The list then holds one row with a message instead of
    // being left empty.
    EXPECT_EQ(items(child<QListWidget>(withRange.get(), "formattingList")), QStringList{"No matched type!"});
}

// The range is judged together with the device: IR100 and IR7 stand, while IRabc, IR1.2.3 and IR-4
// leave the editor empty. The constructor and setRange() have to agree, so every range goes
// through both.
TEST_F(AddressPickerTest, ARangeThatFormsNoValidAddressIsDropped)
{
    struct Case
    {
        const char *range;
        const char *kept;
    };
    const Case cases[] = {{"100", "100"}, {"abc", ""}, {"1.2.3", ""}, {"-4", ""}, {"7", "7"}};
    for (const Case &c : cases) {
        auto p = picker(UInt16, QString(), registerDevice("IR"), QLatin1String(c.range));
        EXPECT_EQ(child<QLineEdit>(p.get(), "RangeEditor")->text(), QLatin1String(c.kept)) << c.range;
        p->setRange(QLatin1String(c.range));
        EXPECT_EQ(child<QLineEdit>(p.get(), "RangeEditor")->text(), QLatin1String(c.kept)) << c.range;
    }
}

TEST_F(AddressPickerTest, TheDeviceListIsSortedAndKeepsTheDeviceOverARefill)
{
    label::LabelInterface *dictionary = project.dictionary();
    // Only meaningful while the dictionary gives another order.
    ASSERT_NE(dictionary->registerPrefixSymbols(), sorted(dictionary->registerPrefixSymbols()));
    ASSERT_NE(dictionary->bitPrefixSymbols(), sorted(dictionary->bitPrefixSymbols()));

    auto p = picker(UInt16, QString(), registerDevice("HRSW"), QString());
    auto *devices = child<QComboBox>(p.get(), "TypesComboBox");
    EXPECT_EQ(items(devices), sorted(dictionary->registerPrefixSymbols()));
    EXPECT_EQ(devices->currentText(), QStringLiteral("HRSW"));
    // A refill for the same data type must not fall back to the first device.
    p->updateTypesCombo();
    EXPECT_EQ(devices->currentText(), QStringLiteral("HRSW"));

    // HRSW has no bits: the first bit device is chosen.
    p->setDataType(Bit);
    EXPECT_EQ(items(devices), sorted(dictionary->bitPrefixSymbols()));
    EXPECT_EQ(devices->currentText(), QStringLiteral("DI"));

    // IR is both a bit and a register device, but at different rows: row 5 among the sorted bit
    // devices and row 4 among the registers. The selection therefore has to follow the symbol;
    // keeping row 5 would end on IRSW.
    devices->setCurrentIndex(devices->findText(QStringLiteral("IR")));
    p->setDataType(UInt16);
    EXPECT_EQ(items(devices), sorted(dictionary->registerPrefixSymbols()));
    EXPECT_EQ(devices->currentText(), QStringLiteral("IR"));
    // The width fits the widest symbol, not the constructors' 80 pixels.
    EXPECT_GT(devices->minimumWidth(), p->fontMetrics().horizontalAdvance(QStringLiteral("FN6HRSW")));
}

TEST_F(AddressPickerTest, ADeviceIndexOutsideTheListSelectsNothing)
{
    // The six register devices fill rows 0 to 5, so 6 is the first index past the end. Without a
    // device no address is formed, although the range 100 is given.
    for (int device : {6, 99, -5}) {
        auto p = picker(UInt16, QString(), device, QStringLiteral("100"));
        auto *devices = child<QComboBox>(p.get(), "TypesComboBox");
        EXPECT_EQ(devices->count(), 6);
        EXPECT_EQ(devices->currentIndex(), -1) << device;
        EXPECT_EQ(p->address(), QString()) << device;
    }
    auto p = picker(UInt16, QString(), registerDevice("IR"), QString());
    // The setter follows the same rule as the constructor: the selection is cleared and the six
    // entries stay in the list.
    p->setDeviceIndex(-1);
    EXPECT_EQ(child<QComboBox>(p.get(), "TypesComboBox")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(p.get(), "TypesComboBox")->count(), 6);
}

TEST_F(AddressPickerTest, OnlyAPositiveLengthIsTaken)
{
    // Data type 8 is the one for which the length field is shown. The 12 is the value that the
    // refused lengths below have to leave in place.
    auto p = picker(8, QString(), registerDevice("HR"), QStringLiteral("20"), {}, 12);
    auto *edit = child<QLineEdit>(p.get(), "editLength");
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    for (int length : {0, -5}) {
        p->setLength(length);
        EXPECT_EQ(edit->text(), QStringLiteral("12")) << length;
        EXPECT_EQ(p->length(), 12) << length;
    }
    p->setLength(255);
    EXPECT_EQ(p->length(), 255);
    // The field takes 1 to 255 only.
    QSignalSpy lengths(p.get(), &AddressPicker::lengthChanged);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("2567"));
    EXPECT_EQ(edit->text(), QStringLiteral("256"));
    EXPECT_FALSE(edit->hasAcceptableInput());
    // One signal comes from clear() and three from the keys 2, 5 and 6; the 7 is refused and
    // changes nothing. So lengthChanged also follows edits that leave the field empty or, as with
    // 256, outside the accepted range.
    EXPECT_EQ(lengths.count(), 4);
    // setText() does not pass through the line edit's validator, so the text arrives as it is.
    // Text that is no number reads as length 0.
    edit->setText(QStringLiteral("abc"));
    EXPECT_EQ(p->length(), 0);
}

TEST_F(AddressPickerTest, TheLengthShowsForTextDataOnly)
{
    auto p = picker(UInt16, QString(), registerDevice("HR"), QString());
    auto *types = child<QComboBox>(p.get(), "datatypeCombobox");
    // The loop below covers indices 0 to 11, so the count is pinned first. A further data type
    // would have to be considered here.
    ASSERT_EQ(types->count(), 12);
    for (int type = 0; type < types->count(); ++type) {
        types->setCurrentIndex(type);
        // The picker is never shown in this test, so isVisible() would be false for each child.
        // isHidden() tells whether the widget itself was hidden.
        EXPECT_EQ(child<QLabel>(p.get(), "lab_length")->isHidden(), type != 8) << type;
        EXPECT_EQ(child<QLineEdit>(p.get(), "editLength")->isHidden(), type != 8) << type;
    }
    // The length field must also be right straight after construction, with no change of the combo
    // box to trigger it.
    auto text = picker(8, QString(), registerDevice("HR"), QString());
    EXPECT_FALSE(child<QLineEdit>(text.get(), "editLength")->isHidden());
}

TEST_F(AddressPickerTest, EditsAnnounceTheAddressWithItsStation)
{
    auto p = picker(UInt16, QStringLiteral("3"), registerDevice("HR"), QString());
    QSignalSpy addresses(p.get(), &AddressPicker::addressChanged);
    QTest::keyClicks(child<QLineEdit>(p.get(), "RangeEditor"), QStringLiteral("42"));
    // Each key changes the range and announces the address anew, first with 4 and then with 42.
    // The station chosen in the constructor is part of the announced text.
    ASSERT_EQ(addresses.count(), 2);
    EXPECT_EQ(addresses.last().at(0).toString(), QStringLiteral("3-HR42"));

    auto *devices = child<QComboBox>(p.get(), "TypesComboBox");
    devices->setCurrentIndex(devices->findText(QStringLiteral("IR")));
    EXPECT_EQ(addresses.last().at(0).toString(), QStringLiteral("3-IR42"));
    // Row 0 is the entry without a station, so the prefix and its dash disappear from the
    // announced address.
    child<QComboBox>(p.get(), "stationNumbersCombo")->setCurrentIndex(0);
    EXPECT_EQ(addresses.last().at(0).toString(), QStringLiteral("IR42"));

    QSignalSpy toTagTable(p.get(), &AddressPicker::dataTypeChangedToTagTable);
    // A choice made in the data type box also goes out through this second signal, which carries
    // the new index as its first argument.
    child<QComboBox>(p.get(), "datatypeCombobox")->setCurrentIndex(5);
    ASSERT_EQ(toTagTable.count(), 1);
    EXPECT_EQ(toTagTable.at(0).at(0).toInt(), 5);
}

TEST_F(AddressPickerTest, AResetRefillsThePickerWithoutAnnouncingTheDataType)
{
    auto p = picker(UInt16, QString(), registerDevice("HR"), QStringLiteral("1"));
    QSignalSpy types(p.get(), &AddressPicker::dataTypeChanged);
    QSignalSpy addresses(p.get(), &AddressPicker::addressChanged);
    // The data type goes from UInt16 to Bit here, yet dataTypeChanged must stay silent. All the
    // other fields change too, and together they may cause one addressChanged only, so a listener
    // does not see half-filled states.
    p->resetAddressPicker(project.dictionary(), Bit, QStringLiteral("1"), 1, QStringLiteral("5"),
                          PickerProject::dataTypeNames(), Bit, {1, 4}, 3);
    EXPECT_EQ(types.count(), 0);
    ASSERT_EQ(addresses.count(), 1);
    // Device index 1 is counted in the sorted bit devices DI, DO, FN5DO and so on, which gives DO.
    // With station 1 and range 5 the address becomes 1-DO5.
    EXPECT_EQ(addresses.at(0).at(0).toString(), QStringLiteral("1-DO5"));
    EXPECT_EQ(p->addressWithStationId(), QStringLiteral("1-DO5"));
    EXPECT_EQ(p->length(), 3);
    EXPECT_EQ(items(child<QComboBox>(p.get(), "stationNumbersCombo")), (QStringList{"", "1", "4"}));
    // The format list has to be rebuilt for the new address and data type: it holds the single
    // format that addressValidation() finds for DO5.
    EXPECT_EQ(items(child<QListWidget>(p.get(), "formattingList")),
              QStringList{project.dictionary()->getFormatString(
                  project.dictionary()->addressValidation(QStringLiteral("DO5"), Bit))});
}

TEST_F(AddressPickerTest, TheShortFormStartsOnTheBitDevices)
{
    AddressPicker p(project.dictionary());
    EXPECT_EQ(items(child<QComboBox>(&p, "TypesComboBox")), sorted(project.dictionary()->bitPrefixSymbols()));
    // No data type names are passed to this constructor, so the box stays empty although the bit
    // devices are already listed.
    EXPECT_EQ(child<QComboBox>(&p, "datatypeCombobox")->count(), 0);
    EXPECT_EQ(p.objectName(), QStringLiteral("AddressPicker"));
    EXPECT_EQ(p.minimumSize(), QSize(280, 140));
}

TEST_F(AddressPickerTest, TheDialogKeepsTheLastDataTypeAndEndsByItsButtons)
{
    for (const bool ok : {true, false}) {
        // A dialog is built for each button, because pressing either of them ends it.
        AddressPickerDialog dialog(project.dictionary(), UInt16, QStringLiteral("2"), registerDevice("HR"),
                                   QStringLiteral("100"), PickerProject::dataTypeNames(), Bit, {1, 2});
        EXPECT_EQ(dialog.dataType(), UInt16);
        EXPECT_EQ(dialog.picker()->addressWithStationId(), QStringLiteral("2-HR100"));
        EXPECT_EQ(dialog.picker()->length(), 1);
        child<QComboBox>(dialog.picker(), "datatypeCombobox")->setCurrentIndex(7);
        // The dialog's data type follows the box in its picker at once, before a button is
        // pressed.
        EXPECT_EQ(dialog.dataType(), 7);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        QPushButton *button = buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        ASSERT_NE(button, nullptr);
        // Without this the closing check on isVisible() would hold even if the button did nothing.
        dialog.show();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
}
