// Keyboard requests by event: a tag request opens the keypad of the tag's
// kind with its value read, scaled and formatted, and writes the confirmed
// entry back scaled and offset the other way, with the notification; an
// entry that does not fit the tag once scaled back is refused; a text
// request opens the character keyboard and hands the text back once.
#include "contexttesting.h"
#include "controllertesting.h"
#include "inputpanelcontext.h"
#include "khost.h"
#include "ktextinputdisplay.h"
#include "kinputpanelevent.h"
#include "messageboxrecorder.h"
#include "messagecapture.h"
#include "numinputpanel.h"
#include "tagsystem.h"
#include "testhost.h"
#include "wordbytes.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>


namespace {

// The values double as the tag ids of projectDescription(). They start at 1 because a request
// without "tagID" reads as tag 0, which must not match a tag here.
enum Tag { I16 = 1, U16, F32, U64, Text, Bit, F64, I64 };

// One link, one node and one tag for each kind of value the tests need. The addresses are spaced
// so that wide values do not overlap: the 64-bit tag at HR5 ends before the text at HR10. The
// scale argument stays 0 except for the text tag, whose 12 comes back as the character limit of
// its keyboard.
QJsonObject projectDescription()
{
    auto tag = [](int id, const char *name, int type, const char *address, int scale = 0) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address},
                           {"scale", scale}};
    };
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}}}},
        {"tags", QJsonArray{tag(I16, "i16", 3, "HR1"), tag(U16, "u16", 4, "HR2"), tag(F32, "f32", 7, "HR3"),
                            tag(U64, "u64", 11, "HR5"), tag(Text, "text", 8, "HR10", 12), tag(Bit, "bit", 0, "HR20"),
                            tag(F64, "f64", 9, "HR21"), tag(I64, "i64", 10, "HR25")}},
    };
}

using namespace WordBytes;

// A missing label gives a text such as "<no max_label>" instead of a null dereference, so the
// expectation that uses it fails with a message that names the label.
QString labelText(InputPanel *panel, const char *name)
{
    const QLabel *label = panel->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Each test gets a new fixture, so no keyboard, value or write carries over. The member order
// matters: the context needs the host's controller and the action log needs the context, and
// destruction runs the other way round.
class InputContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running against a project that did not
        // load.
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        // The positions expected further down are worked out from this panel size.
        host.controller().setPanelSize(800, 480);
        MessageBoxRecorder::install();
        // The recorder is reached through static calls and not owned by the fixture, so it is
        // emptied here; otherwise the tests that count messages could count those of an earlier
        // test.
        MessageBoxRecorder::clear();
    }

    // Asks for `tag` as an input display does; the opened keyboard.
    InputPanel *requestTag(QVariantMap info)
    {
        KInputPanelEvent request(KInputPanelEvent::TagRequest);
        request.setInputInfo(info, nullptr);
        context.setFocusWidget(nullptr);
        // The event is handed over directly, without the event loop, so the keyboard is already
        // open when the next line asks for it. If one was open before, that one is returned.
        EXPECT_TRUE(context.filterEvent(&request));
        return context.currentVisibleInputPanel();
    }

    ControllerProject project{projectDescription(), {}};
    TestHost host;
    InputPanelContext context{&host.controller()};
    ActionLog actions{context};
};

} // namespace

TEST_F(InputContext, TheContextIsTheApplicationsInputContext)
{
    // The fixture itself never calls setApplication(); having constructed its members has to be
    // enough.
    EXPECT_EQ(ApplicationInputContext::application(), &context);
}

TEST_F(InputContext, ATagRequestShowsTheValueScaledWithItsDecimalPlaces)
{
    struct Case
    {
        Tag tag;
        QByteArray raw;
        QVariantMap extra;
        QString shown;
    };
    // The shown value is raw * scale + offset, then the decimal places: 200 * 0.1 + 5 = 25, which
    // one place turns into "2.5". On the float tag the places are not applied: 12.5 * 10 shows as
    // "125", not "1.25".
    const Case cases[] = {
        {I16, littleEndian<qint16>(305), {{"FltPos", 2}}, "3.05"},
        {I16, littleEndian<qint16>(-7), {{"FltPos", 2}}, "-0.07"},
        {I16, littleEndian<qint16>(200), {{"TagScale", 0.1}, {"TagOffset", 5}, {"FltPos", 1}}, "2.5"},
        {U16, littleEndian<quint16>(255), {{"BaseSystem", "Hex"}}, "ff"},
        {U16, littleEndian<quint16>(8), {{"BaseSystem", "Oct"}}, "10"},
        {F32, floatBytes(12.5f), {{"TagScale", 10.0}, {"TagOffset", 0}, {"FltPos", 2}}, "125"},
        {F32, floatBytes(0.6f), {}, "0.6"},
        // Nothing read: the offset, formatted as usual.
        {I16, QByteArray(), {{"FltPos", 2}}, "0.00"},
    };
    for (const Case &c : cases) {
        // The log answers the read of this address with these bytes, so they must be in place
        // before the request opens the keypad.
        actions.values.insert(tagCommand(c.tag).address, c.raw);
        QVariantMap info = c.extra;
        info.insert("tagID", int(c.tag));
        InputPanel *panel = requestTag(info);
        ASSERT_NE(panel, nullptr) << qPrintable(c.shown);
        EXPECT_EQ(entryText(panel), c.shown);
        // Without this the next case would get the panel that is still open, with the value of the
        // previous one.
        panel->close();
    }
}

TEST_F(InputContext, TheKeypadKindFollowsTheBaseSystemExactly)
{
    // The names are matched with their case, so "hex" falls back to decimal just as an empty name
    // does. Bcd shares the base 16 keypad.
    const std::pair<const char *, int> cases[] = {{"Hex", 16}, {"Oct", 8}, {"Bcd", 16}, {"hex", 10}, {"", 10}};
    for (const auto &c : cases) {
        auto *keypad = qobject_cast<NumInputPanel *>(requestTag({{"tagID", int(U16)}, {"BaseSystem", c.first}}));
        ASSERT_NE(keypad, nullptr) << c.first;
        EXPECT_EQ(keypad->getBase(), c.second) << c.first;
        keypad->close();
    }
}

TEST_F(InputContext, TheRangeComesFromTheTagUnlessTheAskerGivesIt)
{
    // The request says "numType" 2, a floating-point kind, yet the limits are still those of the
    // unsigned 16-bit tag: 0 to 65535.
    InputPanel *keypad = requestTag({{"tagID", int(U16)}, {"numType", 2}});
    ASSERT_NE(keypad, nullptr);
    EXPECT_TRUE(labelText(keypad, "max_label").contains("65535")) << qPrintable(labelText(keypad, "max_label"));
    EXPECT_TRUE(labelText(keypad, "min_label").contains("0")) << qPrintable(labelText(keypad, "min_label"));
    keypad->close();

    keypad = requestTag({{"tagID", int(U16)}, {"maxValue", 100}});
    EXPECT_TRUE(labelText(keypad, "max_label").contains("100")) << qPrintable(labelText(keypad, "max_label"));
    EXPECT_FALSE(labelText(keypad, "max_label").contains("65535"));
    // 101 is beyond the asker's maximum: the keypad warns and writes nothing.
    ASSERT_TRUE(typeOn(keypad, "101"));
    EXPECT_TRUE(actions.writes.isEmpty());
    EXPECT_EQ(MessageBoxRecorder::requests().size(), 1);
}

TEST_F(InputContext, TwoDecimalRequestsShareOneKeypadPlacedInTheMiddle)
{
    InputPanel *first = requestTag({{"tagID", int(I16)}, {"maxValue", 500}});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(498, 402));
    // Centred on the 800 x 480 panel: (800 - 498) / 2 = 151 and (480 - 402) / 2 = 39.
    EXPECT_EQ(first->pos(), QPoint(151, 39));
    EXPECT_TRUE(first->isVisible());
    // Painting is held off for as long as a keyboard is open; closing it must lift this again,
    // whichever way it closes.
    EXPECT_TRUE(KHost::disablePaint());

    // While it is open nothing else opens.
    InputPanel *again = requestTag({{"tagID", int(Text)}});
    // The request still counts as served, since requestTag() expects true from filterEvent(), but
    // the decimal keypad stays although a text tag was asked for.
    EXPECT_EQ(again, first);

    first->close();
    EXPECT_FALSE(KHost::disablePaint());
    InputPanel *second = requestTag({{"tagID", int(I16)}, {"maxValue", 42}});
    EXPECT_EQ(second, first);
    // The panel object is reused, so its limits have to be set anew on each request; the 500 of
    // the first one must not linger.
    EXPECT_TRUE(labelText(second, "max_label").contains("42")) << qPrintable(labelText(second, "max_label"));

    int keyboards = 0;
    // The list of top-level widgets includes hidden ones, so a second keypad that was created and
    // merely hidden would be counted too.
    for (QWidget *widget : QApplication::topLevelWidgets())
        keyboards += qobject_cast<InputPanel *>(widget) != nullptr;
    EXPECT_EQ(keyboards, 1);
}

TEST_F(InputContext, AScreenChangeClosesTheKeyboardWithoutAWrite)
{
    InputPanel *keypad = requestTag({{"tagID", int(I16)}});
    ASSERT_NE(keypad, nullptr);
    // The last argument leaves the entry unconfirmed, so there is a pending "12" that the screen
    // change has to discard.
    ASSERT_TRUE(typeOn(keypad, "12", false));
    host.controller().setCurrentScreenID(2);
    EXPECT_FALSE(keypad->isVisible());
    EXPECT_FALSE(KHost::disablePaint());
    EXPECT_TRUE(actions.writes.isEmpty());
}

TEST_F(InputContext, AConfirmedEntryIsWrittenScaledBackThenTheNotification)
{
    struct Case
    {
        Tag tag;
        QVariantMap extra;
        QString typed;
        QByteArray raw;
    };
    // Scaling back is (entry - offset) / scale: (25 - 5) / 0.1 = 200, (-25 - 5) / 0.1 = -300 and,
    // on the float tag, (2 - 1) / 0.5 = 2.
    const Case cases[] = {
        {I16, {{"TagScale", 0.1}, {"TagOffset", 5}}, "25", littleEndian<qint16>(200)},
        {I16, {{"TagScale", 0.1}, {"TagOffset", 5}}, "-25", littleEndian<qint16>(-300)},
        // Without the offset the entry is written as typed.
        {I16, {{"TagScale", 0.1}}, "25", littleEndian<qint16>(25)},
        // The keypad hands over 3.05 with two places as 305.
        {I16, {{"FltPos", 2}}, "3.05", littleEndian<qint16>(305)},
        {F32, {{"TagScale", 0.5}, {"TagOffset", 1}}, "2", floatBytes(2.0f)},
        {U64, {{"TagScale", 1.0}, {"TagOffset", 10}}, "15", littleEndian<quint64>(5)},
    };
    for (const Case &c : cases) {
        actions.writes.clear();
        QVariantMap info = c.extra;
        info.insert("tagID", int(c.tag));
        // Scale and offset count only when the number type is given as well. It is 0 for the float
        // tag too, whose raw bytes must still be those of a float.
        info.insert("numType", 0);
        info.insert("NotifyTag", int(Bit));
        InputPanel *keypad = requestTag(info);
        ASSERT_NE(keypad, nullptr);
        ASSERT_TRUE(typeOn(keypad, c.typed)) << qPrintable(c.typed);
        EXPECT_FALSE(keypad->isVisible());
        // Fatal on purpose, because the lines below index both writes. Their order is part of the
        // contract: the value first, then the notification, so whoever reacts to the notification
        // finds the new value.
        ASSERT_EQ(actions.writes.size(), 2) << qPrintable(c.typed);
        EXPECT_EQ(actions.writes[0].address, tagCommand(c.tag).address);
        EXPECT_EQ(actions.writes[0].bytes.toHex(), c.raw.toHex()) << qPrintable(c.typed);
        EXPECT_EQ(actions.writes[0].linkId, 2);
        EXPECT_EQ(actions.writes[1].address, tagCommand(Bit).address);
        EXPECT_EQ(actions.writes[1].bytes.toHex(), QByteArray("01"));
    }
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(InputContext, TheDisplaysConfirmationDecidesTheWrite)
{
    KTextInputDisplay display;
    display.setConfirmActionTime(5);
    display.setUseActionConfirm(true);
    // Both answers go through the same display. Cancelling comes first, so the second round also
    // shows that a cancelled entry does not block the next request.
    for (const char *answer : {"cancelButton", "okButton"}) {
        actions.writes.clear();
        KInputPanelEvent request(KInputPanelEvent::TagRequest);
        request.setInputInfo({{"tagID", int(I16)}, {"NotifyTag", int(Bit)}}, &display);
        ASSERT_TRUE(context.filterEvent(&request));
        // Scheduled before the typing, because the confirmation appears while typeOn() is still
        // running and the writes are checked as soon as it returns. If no popup or button is found
        // the click is skipped, and the count below fails for "okButton".
        QTimer::singleShot(50, [&] {
            QWidget *popup = host.controller().lastPopup();
            if (auto *button = popup ? popup->findChild<QPushButton *>(answer) : nullptr)
                button->click();
        });
        ASSERT_TRUE(typeOn(context.currentVisibleInputPanel(), "12"));
        // Two writes are the value and its notification. Cancelling withholds both, not just the
        // value.
        EXPECT_EQ(actions.writes.size(), QLatin1String(answer) == QLatin1String("okButton") ? 2 : 0) << answer;
    }
}

TEST_F(InputContext, OnlyNumericTagsAreNotified)
{
    // The count includes the write of the value itself, so 1 means that no notification followed.
    // The 64-bit integer tag is among those left out, while the double tag gets one. The value
    // must be written even if the notify id is negative, no number or invalid.
    const std::pair<QVariant, int> cases[] = {
        {int(F64), 2}, {int(I64), 1}, {int(Text), 1}, {-1, 1}, {"abc", 1}, {QVariant(), 1}};
    for (const auto &c : cases) {
        actions.writes.clear();
        InputPanel *keypad = requestTag({{"tagID", int(I16)}, {"NotifyTag", c.first}});
        ASSERT_TRUE(typeOn(keypad, "7"));
        EXPECT_EQ(actions.writes.size(), c.second) << qPrintable(c.first.toString());
    }
}

TEST_F(InputContext, AnEntryThatDoesNotFitTheTagOnceScaledBackIsRefused)
{
    struct Case
    {
        Tag tag;
        QVariantMap extra;
        QString typed;
    };
    const Case cases[] = {
        // The keypad allows 30000 (within 16 bits), the tag would get 300000.
        {I16, {{"TagScale", 0.1}, {"TagOffset", 0}}, "30000"},
        // 5 - 10 would wrap round on an unsigned 64-bit tag.
        {U64, {{"TagScale", 1.0}, {"TagOffset", 10}}, "5"},
    };
    for (const Case &c : cases) {
        // The log of writes is not cleared between the cases because it has to stay empty
        // throughout; the messages are, as each case must add exactly one.
        MessageBoxRecorder::clear();
        QVariantMap info = c.extra;
        info.insert("tagID", int(c.tag));
        info.insert("numType", 0);
        info.insert("NotifyTag", int(Bit));
        // typeOn() tells whether the keys could be pressed, not whether the entry was accepted, so
        // it is true for a refused entry as well. A notify tag is set, so the empty log also
        // proves that a refusal sends no notification.
        ASSERT_TRUE(typeOn(requestTag(info), c.typed)) << qPrintable(c.typed);
        EXPECT_TRUE(actions.writes.isEmpty()) << qPrintable(c.typed);
        ASSERT_EQ(MessageBoxRecorder::requests().size(), 1) << qPrintable(c.typed);
        EXPECT_EQ(MessageBoxRecorder::requests().first().text, QStringLiteral("out of range"));
        EXPECT_EQ(MessageBoxRecorder::requests().first().icon, QMessageBox::Warning);
    }
}

TEST_F(InputContext, AnEntryWithNoOneToWriteItIsLoggedNotLost)
{
    InputPanel *keypad = requestTag({{"tagID", int(I16)}});
    actions.disconnect();
    // Cuts the signals from the context to the log after the keypad has opened, so the confirmed
    // entry finds no receiver.
    context.disconnect(&actions);
    MessageCapture capture;
    ASSERT_TRUE(typeOn(keypad, "12"));
    EXPECT_TRUE(actions.writes.isEmpty());
    EXPECT_EQ(capture.linesContaining("nothing receives it").size(), 1) << qPrintable(capture.lines().join('\n'));
}

TEST_F(InputContext, ATextTagOpensTheCharacterKeyboardWithItsLengthOrTheDigitKeypad)
{
    // The explicit length keeps the null bytes, at which the constructor would otherwise stop. The
    // keyboard must show only what precedes the first of them.
    actions.values.insert(tagCommand(Text).address, QByteArray("Line 3\0\0\0\0\0\0", 12));
    InputPanel *keyboard = requestTag({{"tagID", int(Text)}});
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->checkType(), InputPanel::WideCharacter);
    EXPECT_EQ(keyboard->charNum(), 12);
    EXPECT_EQ(entryText(keyboard), QStringLiteral("Line 3"));
    ASSERT_TRUE(typeOn(keyboard, "AB"));
    ASSERT_EQ(actions.writes.size(), 1);
    EXPECT_EQ(actions.writes[0].bytes.left(3), QByteArray("AB\0", 3));

    InputPanel *digits = requestTag({{"tagID", int(Text)}, {"keyboardName", "Numeric"}});
    ASSERT_NE(digits, nullptr);
    EXPECT_NE(digits, keyboard);
    EXPECT_EQ(digits->charNum(), 12);
    EXPECT_EQ(digits->checkType(), InputPanel::DecimalNumeric);
}

TEST_F(InputContext, APasswordTextIsHandedBackOnceAndNotKept)
{
    // A plain member function is enough as receiver, so the struct needs no Q_OBJECT. It keeps the
    // address of the map to let the test look at it again after the call.
    struct Asker : QObject
    {
        void take(QVariantMap *info)
        {
            texts.append(info->value("inpuText").toString());
            rows.append(info->value("row").toInt());
            map = info;
        }
        QStringList texts;
        QList<int> rows;
        QVariantMap *map = nullptr;
    } asker;
    context.connectTextRequest(&asker, &Asker::take);
    // Connected twice on purpose: the asker must still be called once per confirmed text, which
    // the one-element lists below check.
    context.connectTextRequest(&asker, &Asker::take);

    KInputPanelEvent request(KInputPanelEvent::TextRequest);
    // "row" means nothing to the keyboard in this test; it has to travel back with the text so
    // that the asker can tell where the text belongs. No length is given, hence the limit of 50
    // below.
    request.setInputInfo({{"TextMode", "Password"}, {"originalText", "old"}, {"row", 3}}, nullptr);
    ASSERT_TRUE(context.filterEvent(&request));
    InputPanel *keyboard = context.currentVisibleInputPanel();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->charNum(), 50);
    EXPECT_EQ(entryText(keyboard), QStringLiteral("old"));
    EXPECT_EQ(keyboard->findChild<QLineEdit *>("lineEdit_keyBoard")->echoMode(), QLineEdit::Password);

    ASSERT_TRUE(typeOn(keyboard, "SECRET"));
    EXPECT_EQ(asker.texts, QStringList{"SECRET"});
    EXPECT_EQ(asker.rows, QList<int>{3});
    ASSERT_NE(asker.map, nullptr);
    // The password is taken out of the map once it has been handed over, so it does not stay in
    // memory with the request.
    EXPECT_FALSE(asker.map->contains("inpuText"));
    EXPECT_TRUE(actions.writes.isEmpty());
}

TEST_F(InputContext, AnEmptyTextIsHandedBackToo)
{
    QStringList texts;
    // The default "absent" tells a missing key from an empty text, which would both read as an
    // empty string without it.
    QObject::connect(&context, &InputPanelContext::sendCharacterSignal, &context,
            [&](QVariantMap *info) { texts.append(info->value("inpuText", "absent").toString()); });
    KInputPanelEvent request(KInputPanelEvent::TextRequest);
    request.setInputInfo({}, nullptr);
    ASSERT_TRUE(context.filterEvent(&request));
    ASSERT_TRUE(typeOn(context.currentVisibleInputPanel(), ""));
    EXPECT_EQ(texts, QStringList{QString()});
}
