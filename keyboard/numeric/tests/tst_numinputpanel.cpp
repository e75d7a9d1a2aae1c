/*
 * Clicks the real buttons of an on-screen numeric keypad and checks what it shows, what it emits
 * and which warnings it raises. A test builds a panel through make(), may set a range, and types
 * with press(). Results come back along three paths: the line edit and range labels, the keypad's
 * signals, and the message boxes gathered by MessageBoxRecorder. Within a test the entry and the
 * recorded messages carry over from one step to the next, so the order of the presses matters.
 */
#include "messageboxrecorder.h"
#include "numinputpanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace NumericKeypad;

namespace {

class NumInputPanelTest : public ::testing::Test
{
protected:
    // The recorder is shared between tests, so a warning left by an earlier one would otherwise
    // still be in texts() when the next compares the list.
    void SetUp() override { MessageBoxRecorder::clear(); }

    // Replaces the previous keypad, so pointers taken from key() before the call must not be used
    // after it. The size comes before the range here but last in the constructor; an invalid
    // QVariant means that no limit is given.
    void make(BaseSystem base, int numType, const QSize &panel = {800, 480}, const QVariant &min = {},
              const QVariant &max = {})
    {
        keypad = std::make_unique<NumInputPanel>(base, numType, min, max, panel);
    }

    // Searches by property because captions change: the point key can read "e", and keys a base
    // cannot type are blank. The result is null when no key has the value, and press() uses it
    // unchecked, so tests must name existing keys.
    QPushButton *key(const QString &value) const
    {
        QPushButton *found = nullptr;
        for (QPushButton *button : keypad->findChildren<QPushButton *>())
            if (button->property("keyValue").toString() == value)
                found = button;
        return found;
    }

    // click() does nothing on a disabled button, so pressing a key the panel has switched off
    // leaves the entry as it was instead of failing the test.
    void press(const QStringList &values) const
    {
        for (const QString &value : values)
            key(value)->click();
    }

    QString entry() const { return keypad->findChild<QLineEdit *>("lineEdit_keyBoard")->text(); }
    QString minText() const { return keypad->findChild<QLabel *>("min_label")->text(); }
    QString maxText() const { return keypad->findChild<QLabel *>("max_label")->text(); }

    std::unique_ptr<NumInputPanel> keypad;
};

TEST_F(NumInputPanelTest, DecimalPlacesLeaveScaled)
{
    make(Decimal, SignedInt);
    keypad->setMaxMinVal(qlonglong(10000), qlonglong(0), 2, 20);
    EXPECT_EQ(minText(), " Min: 0.00");
    EXPECT_EQ(maxText(), " Max: 100.00");
    EXPECT_EQ(keypad->findChild<QLabel *>("max_label")->toolTip(), " Max: 100.00");

    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);
    press({"1", "2", ".", "3", "ENT"});
    ASSERT_EQ(generated.count(), 1);
    EXPECT_EQ(generated.at(0).at(0).toString(), "1230");
    EXPECT_TRUE(entry().isEmpty());
    EXPECT_TRUE(MessageBoxRecorder::texts().isEmpty());
}

TEST_F(NumInputPanelTest, RefusedEntryWarnsAndNextKeyReplacesIt)
{
    make(Decimal, SignedInt);
    keypad->setMaxMinVal(qlonglong(10000), qlonglong(0), 2, 20);
    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);

    // 100.01 becomes 10001 once scaled, one above the limit of 10000, so a check that compared the
    // unscaled number would let it through.
    press({"1", "0", "0", ".", "0", "1", "ENT"});
    EXPECT_EQ(generated.count(), 0);
    ASSERT_EQ(MessageBoxRecorder::texts(), QStringList{"out of range"});
    EXPECT_EQ(MessageBoxRecorder::requests().first().title, "Warning");
    EXPECT_EQ(MessageBoxRecorder::requests().first().icon, QMessageBox::Warning);
    EXPECT_TRUE(key(".")->isEnabled()) << "the point key comes back after ENT";

    press({"5"});
    EXPECT_EQ(entry(), "5");
}

TEST_F(NumInputPanelTest, EmptyEntryIsIgnoredUnlessDigitString)
{
    make(Decimal, SignedInt, {800, 480}, 0, 10);
    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);
    press({"ENT"});
    EXPECT_EQ(generated.count(), 0);
    EXPECT_TRUE(MessageBoxRecorder::texts().isEmpty());

    // Switching the same keypad to DigitString changes what an empty entry means: it now counts as
    // a value and leaves as an empty string, where the number type ignored ENT.
    keypad->setRangeLabel({}, 10, DigitString);
    EXPECT_EQ(maxText(), "Max:10");
    press({"ENT"});
    ASSERT_EQ(generated.count(), 1);
    EXPECT_EQ(generated.at(0).at(0).toString(), "");
}

TEST_F(NumInputPanelTest, DigitStringLongerThanAllowedWarns)
{
    make(Decimal, DigitString);
    keypad->setCharNum(3);
    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);
    press({"1", "2", "3", "4", "ENT"});
    EXPECT_EQ(generated.count(), 0);
    EXPECT_EQ(MessageBoxRecorder::texts(), QStringList{"Out of border length"});
    // DEL edits a refused entry in place, while a digit would replace it: 1234 loses its last
    // digit, and 123 fits the limit of 3.
    press({"DEL", "ENT"});
    ASSERT_EQ(generated.count(), 1);
    EXPECT_EQ(generated.at(0).at(0).toString(), "123");
}

TEST_F(NumInputPanelTest, HexadecimalLeavesAsDecimal)
{
    make(Hexadecimal, UnsignedInt);
    keypad->setMaxMinVal(qlonglong(255), qlonglong(0), 0, 20);
    EXPECT_EQ(maxText(), " Max: ff");
    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);
    press({"F", "F", "ENT"});
    ASSERT_EQ(generated.count(), 1);
    EXPECT_EQ(generated.at(0).at(0).toString(), "255");

    // Seventeen F digits need 68 bits, more than a 64-bit integer holds, so the text cannot be
    // converted at all. That gives the format warning instead of the range one, and the entry
    // falls back to "0".
    for (int i = 0; i < 17; ++i)
        press({"F"});
    press({"ENT"});
    EXPECT_EQ(MessageBoxRecorder::texts(), QStringList{"format is incorrect"});
    EXPECT_EQ(entry(), "0");
}

TEST_F(NumInputPanelTest, Unsigned64BitTagKeepsItsRange)
{
    // 2^64 - 1 fits neither a signed 64-bit integer nor, exactly, a double, so a detour through
    // either type would change the label or the emitted text.
    const qulonglong top = std::numeric_limits<qulonglong>::max();
    make(Decimal, UnsignedInt);
    keypad->setMaxMinVal(top, qulonglong(0));
    EXPECT_EQ(maxText(), " Max: 18446744073709551615");
    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);
    keypad->setDefaultText("18446744073709551615");
    press({"ENT"});
    ASSERT_EQ(generated.count(), 1);
    EXPECT_EQ(generated.at(0).at(0).toString(), "18446744073709551615");

    keypad->setMaxMinVal(top, qulonglong(0), 1, 20);
    EXPECT_EQ(maxText(), " Max: 1844674407370955161.5");
    press({"7", ".", "5", "ENT"});
    ASSERT_EQ(generated.count(), 2);
    EXPECT_EQ(generated.at(1).at(0).toString(), "75");
}

TEST_F(NumInputPanelTest, RealLabels)
{
    make(Decimal, Float);
    keypad->setMaxMinVal(12.5f, -3.25f, 2);
    EXPECT_EQ(minText(), " Min: -3.25");
    EXPECT_EQ(maxText(), " Max: 12.50");
    keypad->setMaxMinVal(1e300, 0.0, 2);
    EXPECT_EQ(maxText(), " Max: 1.00e+300") << "too wide for the label in fixed notation";
    // The 0 and 1 passed here do not reach the label for Double: the earlier maximum stays, now
    // without its two decimals.
    keypad->setRangeLabel(0, 1, Double);
    EXPECT_EQ(maxText(), " Max: 1e+300");
}

// On a real type the point key has two stages. The first press types the point and turns the
// caption into "e"; the second types the exponent mark and disables the key until that mark is
// deleted or the entry ends.
TEST_F(NumInputPanelTest, PointKeyOfARealStartsTheExponent)
{
    make(Decimal, Float);
    keypad->setMaxMinVal(100.0f, -100.0f, 2);
    QPushButton *point = key(".");
    press({"1", "."});
    EXPECT_EQ(entry(), "1.");
    EXPECT_EQ(point->text(), "e");
    press({"5", ".", "-", "1"});
    EXPECT_EQ(entry(), "1.5e-1");
    EXPECT_FALSE(point->isEnabled());

    press({"DEL", "DEL", "DEL"});
    EXPECT_EQ(entry(), "1.5");
    EXPECT_TRUE(point->isEnabled());
    EXPECT_EQ(point->text(), "e");
    press({"DEL", "DEL"});
    EXPECT_EQ(point->text(), QString::fromUtf8("\u2022"));

    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);
    // The entry still holds "1", so these keys make 12.5e1 = 125, above the maximum of 100. ENT
    // resets the point key even though the value is refused.
    press({"2", ".", "5", ".", "1", "ENT"});
    EXPECT_EQ(MessageBoxRecorder::texts(), QStringList{"out of range"});
    EXPECT_EQ(point->text(), QString::fromUtf8("\u2022"));
    EXPECT_TRUE(point->isEnabled());
}

// An integer type has no exponent stage, so one point disables the key. Deleting the point, CLR
// and ESC must each give it back, or the next entry could have no decimals.
TEST_F(NumInputPanelTest, PointKeyOfAnIntegerIsOneShot)
{
    make(Decimal, SignedInt);
    QPushButton *point = key(".");
    press({"1", "."});
    EXPECT_FALSE(point->isEnabled());
    press({"DEL"});
    EXPECT_TRUE(point->isEnabled());
    press({"."});
    press({"CLR"});
    EXPECT_TRUE(point->isEnabled());
    EXPECT_TRUE(entry().isEmpty());
    press({"."});
    press({"ESC"});
    EXPECT_TRUE(point->isEnabled());
}

TEST_F(NumInputPanelTest, SignKey)
{
    make(Decimal, Double);
    // The minus goes in front of a plain number, is not doubled when already there, and lands
    // behind an exponent mark, where it signs the exponent.
    const struct
    {
        const char *before;
        const char *after;
    } cases[] = {{"", "-"}, {"12", "-12"}, {"-12", "-12"}, {"1.5e", "1.5e-"}};
    for (const auto &c : cases) {
        press({"CLR"});
        // The "e" is typed with a further press of the point key, so "1.5e" is keyed as 1, point,
        // 5, point.
        for (const QChar ch : QString::fromLatin1(c.before))
            press({ch == 'e' ? QStringLiteral(".") : QString(ch)});
        if (QByteArray(c.before).contains('e')) {
            ASSERT_EQ(entry(), c.before);
        }
        press({"-"});
        EXPECT_EQ(entry(), c.after) << c.before;
    }
}

TEST_F(NumInputPanelTest, DefaultTextIsReplacedByTheFirstKey)
{
    make(Decimal, SignedInt);
    keypad->setDefaultText(QString("42") + QChar(0) + QChar(0));
    EXPECT_EQ(entry(), "42");
    press({"7"});
    EXPECT_EQ(entry(), "7");
    keypad->setDefaultText("42");
    press({"DEL", "1"});
    EXPECT_EQ(entry(), "41");
}

TEST_F(NumInputPanelTest, ConfirmClosesBeforeItEmits)
{
    make(Decimal, SignedInt, {800, 480}, 0, 100);
    keypad->show();
    // Both signals write to one list, so the comparison also checks their order: a receiver of the
    // value finds the keypad already closed.
    QStringList order;
    QObject::connect(keypad.get(), &NumInputPanel::closeWidget, [&] { order << "closed"; });
    QObject::connect(keypad.get(), &NumInputPanel::characterGenerated, [&](const QString &t) { order << t; });
    press({"9", "ENT"});
    EXPECT_EQ(order, (QStringList{"closed", "9"}));
    EXPECT_FALSE(keypad->isVisible());

    keypad->show();
    press({"9", "ESC"});
    EXPECT_EQ(order, (QStringList{"closed", "9", "closed"}));
}

TEST_F(NumInputPanelTest, OctalBlanksWhatItCannotType)
{
    // The limits are decimal numbers shown in the keypad's base: 100 is 1 * 64 + 4 * 8 + 4, hence
    // the label 144. Octal 145 is 101 and so just too large.
    make(Octal, SignedInt, {800, 480}, 0, 100);
    EXPECT_EQ(keypad->getBase(), 8);
    EXPECT_EQ(keypad->checkType(), 1);
    EXPECT_EQ(maxText(), " Max: 144");
    // CLR brings the point key back on a decimal keypad, so it is pressed first to show that the
    // keys octal cannot use stay disabled.
    press({"CLR"});
    for (const char *value : {"8", "9", ".", "-"}) {
        EXPECT_FALSE(key(value)->isEnabled()) << value;
        EXPECT_TRUE(key(value)->text().isEmpty()) << value;
    }
    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);
    press({"1", "7", "ENT"});
    ASSERT_EQ(generated.count(), 1);
    EXPECT_EQ(generated.at(0).at(0).toString(), "15");
    // The range shown is the range checked.
    press({"1", "4", "5", "ENT"});
    EXPECT_EQ(MessageBoxRecorder::texts(), QStringList{"out of range"});
}

TEST_F(NumInputPanelTest, RangeFromTheLabelsDropsEarlierDecimalPlaces)
{
    make(Decimal, SignedInt);
    keypad->setMaxMinVal(qlonglong(10000), qlonglong(0), 2, 20);
    // With the two decimal places still in force, 50 would leave as 5000; the new range must make
    // it leave unscaled.
    keypad->setRangeLabel(0, 50, UnsignedInt);
    QSignalSpy generated(keypad.get(), &NumInputPanel::characterGenerated);
    press({"5", "0", "ENT"});
    ASSERT_EQ(generated.count(), 1);
    EXPECT_EQ(generated.at(0).at(0).toString(), "50");
    press({"5", "1", "ENT"});
    EXPECT_EQ(MessageBoxRecorder::texts(), QStringList{"out of range"});
}

TEST_F(NumInputPanelTest, UnknownBaseGetsADecimalKeypad)
{
    make(BaseSystem(7), SignedInt, {800, 480}, -5, 5);
    EXPECT_EQ(keypad->getBase(), 10);
    EXPECT_EQ(keypad->checkType(), 1);
    EXPECT_EQ(maxText(), " Max: 5");
}

TEST_F(NumInputPanelTest, BcdOnTheLargeForms)
{
    const struct
    {
        QSize panel;
        QSize size;
        int functionX;
    } cases[] = {{{800, 480}, {450, 405}, 340}, {{480, 800}, {386, 405}, 290}, {{480, 272}, {311, 265}, 250}};
    // Bcd reports base 16 although its letters cannot be typed: A and B keep their places as
    // blank, disabled keys, C to F are hidden, and the function keys share one column at
    // functionX.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.panel.width());
        make(Bcd, UnsignedInt, c.panel);
        EXPECT_EQ(keypad->getBase(), 16);
        EXPECT_EQ(keypad->checkType(), 2);
        EXPECT_EQ(keypad->minimumSize(), c.size);
        EXPECT_EQ(keypad->maximumSize(), c.size);
        for (const char *letter : {"A", "B"}) {
            EXPECT_FALSE(key(letter)->isEnabled());
            EXPECT_TRUE(key(letter)->text().isEmpty());
        }
        for (const char *letter : {"C", "D", "E", "F"})
            EXPECT_TRUE(key(letter)->isHidden()) << letter;
        for (const char *function : {"DEL", "CLR", "ESC", "ENT"}) {
            EXPECT_EQ(key(function)->x(), c.functionX) << function;
            EXPECT_LE(key(function)->geometry().right(), c.size.width()) << function;
        }
    }
    make(Bcd, UnsignedInt, {480, 272});
    EXPECT_EQ(keypad->findChild<QLineEdit *>("lineEdit_keyBoard")->geometry(), QRect(10, 7, 291, 31));
}

TEST_F(NumInputPanelTest, BcdOnTheNarrowForm)
{
    // 320 x 240 gets the narrow form too: its keys must stay usable there.
    for (const QSize panel : {QSize(272, 480), QSize(320, 240)}) {
        SCOPED_TRACE(panel.width());
        make(Bcd, UnsignedInt, panel);
        EXPECT_EQ(keypad->minimumSize(), QSize(251, 325));
        EXPECT_EQ(key("ENT")->geometry(), QRect(190, 262, 50, 50));
        EXPECT_EQ(key("DEL")->geometry(), QRect(190, 97, 50, 50));
        const QRect form(0, 0, 251, 325);
        QList<QPushButton *> shown;
        // isHidden() is asked because the panel is never shown here, and isVisible() would be
        // false for each of its keys.
        for (QPushButton *button : keypad->findChildren<QPushButton *>())
            if (!button->isHidden())
                shown.append(button);
        EXPECT_EQ(shown.size(), 16);
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(form.contains(shown[i]->geometry())) << shown[i]->text().toStdString();
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()));
        }
    }
}

TEST_F(NumInputPanelTest, RangeLabelsLieOverTheFormsRangeLabel)
{
    make(Decimal, SignedInt, {800, 480});
    EXPECT_TRUE(keypad->findChild<QLabel *>("range_label")->text().isEmpty());
    EXPECT_EQ(keypad->findChild<QLabel *>("max_label")->geometry(), QRect(260, 10, 221, 25));
    EXPECT_EQ(keypad->findChild<QLabel *>("min_label")->geometry(), QRect(260, 37, 221, 25));
    EXPECT_EQ(minText(), " Min: -2147483648");
    EXPECT_EQ(keypad->windowTitle(), "Numeric keyboard");
    EXPECT_FALSE(keypad->findChild<QLineEdit *>("lineEdit_keyBoard")->testAttribute(Qt::WA_InputMethodEnabled));

    // A signed decimal range given with the labels is also the range checked.
    keypad->setRangeLabel(-5, 5, SignedInt);
    press({"6", "ENT"});
    EXPECT_EQ(MessageBoxRecorder::texts(), QStringList{"out of range"});
}

} // namespace
