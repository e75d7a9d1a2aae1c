// The text input display: its compiled record, the texts it shows, the
// keyboard request of a touch, its writes and its frame geometry.
#include "controllertesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kinputpanelevent.h"
#include "ktextinputdisplay.h"
#include "qrpainting.h"
#include "recordinginputcontext.h"
#include "streamtesting.h"
#include "tagwritetesting.h"
#include "testhost.h"
#include "themetesting.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Exercises the text input display from its compiled record to its pixels. Bytes received for a
// tag go in through update() and are decoded with the current encoding; touches go through the
// action receiver of the test host, which grants or refuses access, and end as requests in a
// recording input context. Writes are caught on the action signal and compared as pairs of address
// and bytes. The tests of the TextInputDisplay fixture need the project and its tags, while the
// InputDisplayPainting tests do without them and look at geometry and single pixels. UnknownTag is
// left out of the project on purpose, to stand for a tag that cannot be resolved.
enum Tag { TextTag = 1, WordTag, NotifyTag, ShortTextTag, Element1, Element2, Element3, UnknownTag = 77 };

QJsonObject projectDescription()
{
    // For the text tags (type 8) `scale` carries the string length, 5 for TextTag and 2 for
    // ShortTextTag. The padding and cutting expected further down follow from these two numbers.
    auto tag = [](int id, const char *name, int link, int type, const char *address, int scale) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address},
                           {"scale", scale}};
    };
    return offlineLinkProject(QJsonArray{tag(TextTag, "text", 2, 8, "HR20", 5), tag(WordTag, "u16", 2, 4, "HR2", 0),
                                         tag(NotifyTag, "notify", 2, 4, "HR3", 0), tag(ShortTextTag, "short", 2, 8, "HR30", 2),
                                         tag(Element1, "e1", 2, 4, "HR41", 0), tag(Element2, "e2", 2, 4, "HR42", 0),
                                         tag(Element3, "e3", 2, 4, "HR43", 0)});
}

class TextInputDisplay : public ::testing::Test
{
protected:
    // Tags are looked up in this project, so a description that fails to load ends the test here
    // with the project's own error text.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    ControllerProject project{projectDescription(), {}};
    TestHost host;
};

// What `paint` draws with a painter on an image of the display's size that
// shows `ground` first.
template<typename Paint>
QImage paintedOver(const QWidget &display, const QColor &ground, Paint paint)
{
    // The image has the widget's size, so pixel positions equal widget coordinates. A pixel that
    // still has the ground colour was not painted, which is how the tests below recognise areas
    // left open.
    QImage image(display.size(), QImage::Format_ARGB32);
    image.fill(ground);
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace

// Checks the record twice: first the bytes at fixed offsets, then the settings read back. A round
// trip alone would still pass if writer and reader changed their layout together, while records
// already compiled would no longer load.
TEST_F(TextInputDisplay, RecordRoundTrip)
{
    KCompiledData compiler(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&compiler);
    KTextInputDisplay source;
    source.setGlassEffect(false);
    source.setExtraGradient(true);
    source.setValueTagRW(TextTag);
    source.setValueTagRead(ShortTextTag);
    source.setStringLength(12);
    source.setWidgetType(KTextInputDisplay::Display);
    source.setKeyboardName(QStringLiteral("Latin"));
    source.setKeyboardColorIndex(7);
    source.setDelayActionTime(2);
    source.setConfirmActionTime(3);
    source.setUseActionConfirm(true);
    source.setNotifyTag(NotifyTag);
    source.setUseNotifyTag(true);
    source.setUseStarChar(true);
    source.setEncode(QStringLiteral("Big5"));
    source.setTextAlign(KTextInputDisplay::Bottom);
    source.setQrecc(QStringLiteral("High"));
    const QByteArray bytes = StreamTesting::writtenBy([&](KDataStream &stream) { source.compileDataExport(stream); });
    // From here on getInstance() no longer returns the local compiler, so the pool below is loaded
    // into a different object from the one that collected it.
    KCompiledData::setCompileInstance(nullptr);

    // The raw block: 140 bytes, little-endian, then the stream fields.
    const QByteArray body = bytes.mid(StreamTesting::versionHead().size());
    // Stops the test before the fixed offsets are read from a body that is too short.
    ASSERT_GT(body.size(), 140);
    EXPECT_EQ(body.at(0), 0) << "glass effect";
    EXPECT_EQ(body.at(1), 1) << "extra gradient";
    EXPECT_EQ(qFromLittleEndian<qint32>(body.constData() + 4), TextTag);
    EXPECT_EQ(qFromLittleEndian<qint32>(body.constData() + 8), 12);
    EXPECT_EQ(qFromLittleEndian<qint32>(body.constData() + 20), 7);
    // The stream part begins at byte 140 with the read tag, followed at 144 by the notify tag.
    // Both use Qt's stream form, unlike the little-endian numbers of the raw block.
    EXPECT_EQ(body.mid(140, 8), StreamTesting::qtForm(qint32(ShortTextTag), qint32(NotifyTag)));

    QByteArray pool;
    {
        // The inner scope ends the writing stream before the same array is opened for reading.
        KDataStream out(&pool, KDataStream::Write);
        compiler.streamExport(out);
    }
    KDataStream poolIn(pool);
    // The pool goes in before the record is read, in the order a compiled project needs: what the
    // compiler collected has to be there when initWidget() runs.
    KCompiledData::getInstance()->streamImport(poolIn);
    KTextInputDisplay restored;
    KDataStream in(bytes);
    restored.initWidget(in);
    EXPECT_TRUE(in.atEnd());
    EXPECT_FALSE(restored.glassEffect());
    EXPECT_TRUE(restored.extraGradient());
    EXPECT_EQ(restored.getValueTagRW(), TextTag);
    EXPECT_EQ(restored.getValueTagRead(), ShortTextTag);
    EXPECT_EQ(restored.getStringLength(), 12);
    EXPECT_EQ(restored.getWidgetType(), KTextInputDisplay::Display);
    EXPECT_EQ(restored.getKeyboardName(), QStringLiteral("Latin"));
    EXPECT_EQ(restored.getKeyboardColorIndex(), 7);
    EXPECT_EQ(restored.getDelayActionTime(), 2);
    EXPECT_EQ(restored.getConfirmActionTime(), 3);
    EXPECT_TRUE(restored.useActionConfirm());
    EXPECT_NE(restored.delayBar(), nullptr) << "a hold delay with confirmation gets its bar";
    EXPECT_EQ(restored.getNotifyTag(), NotifyTag);
    EXPECT_TRUE(restored.getUseStarChar());
    EXPECT_EQ(restored.getEncode(), QStringLiteral("Big5"));
    EXPECT_EQ(restored.getTextAlign(), KTextInputDisplay::Bottom);
    EXPECT_EQ(restored.getQrecc(), QStringLiteral("High"));
}

// The notify tag is set but its use is not switched on, so -1 is written. The export also changes
// the display itself: its own notify tag is -1 afterwards. The offset 144 is the raw block of 140
// bytes plus the 4 bytes of the read tag.
TEST_F(TextInputDisplay, ExportWithoutNotifyTagWritesNone)
{
    KTextInputDisplay display;
    display.setValueTagRW(TextTag);
    display.setNotifyTag(NotifyTag);
    const QByteArray bytes = StreamTesting::writtenBy([&](KDataStream &stream) { display.compileDataExport(stream); });
    EXPECT_EQ(bytes.mid(StreamTesting::versionHead().size() + 144, 4), StreamTesting::qtForm(qint32(-1)));
    EXPECT_EQ(display.getNotifyTag(), -1);
}

TEST_F(TextInputDisplay, ShowsTheReceivedText)
{
    KTextInputDisplay display;
    display.setValueTagRW(TextTag, true);
    // The byte arrays with a zero inside give their size explicitly, since the constructor would
    // otherwise stop at that zero. A text ends at its first zero, so AB, zero, CD shows AB; in the
    // UTF-8 row three bytes become one character and the x after the zero is dropped. No bytes at
    // all give the marker N/A.
    const struct {
        const char *encode;
        QByteArray data;
        QString shown;
    } cases[] = {
        {"ASCII", QByteArray("AB\0CD", 5), QStringLiteral("AB")},
        {"ASCII", QByteArray(), QStringLiteral("N/A")},
        {"Big5", QTextCodec::codecForName("Big5")->fromUnicode(QStringLiteral("\u6eab\u5ea6")),
         QStringLiteral("\u6eab\u5ea6")},
        {"UTF-8", QByteArray("\xe2\x84\x83\0x", 5), QStringLiteral("\u2103")},
        {"QR code", QByteArray("lot 42"), QStringLiteral("lot 42")},
    };
    for (const auto &c : cases) {
        // The encoding must be set before the update, because the bytes are decoded when they
        // arrive.
        display.setEncode(QString::fromLatin1(c.encode));
        display.update(nullptr, display.command()->stringKey(), c.data);
        EXPECT_EQ(display.text(), c.shown) << c.encode;
    }
}

TEST_F(TextInputDisplay, ATouchAsksTheInputContextForAKeyboard)
{
    RecordingInputContext keyboard;
    host.receiver().setGranted(true);
    KTextInputDisplay display;
    display.setValueTagRW(TextTag);
    display.setNotifyTag(NotifyTag);
    display.setKeyboardName(QStringLiteral("Latin"));
    display.setKeyboardColorIndex(2);
    display.setUseStarChar(true);
    display.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    QTest::mousePress(&display, Qt::LeftButton);

    // A request must exist before first() is called, and there must be just one for a single
    // press.
    ASSERT_EQ(keyboard.requests().size(), 1);
    const RecordingInputContext::Request request = keyboard.requests().first();
    EXPECT_EQ(request.type, KInputPanelEvent::TagRequest);
    EXPECT_EQ(request.sender, &display);
    EXPECT_TRUE(keyboard.focusDropped());
    // The whole map is compared, so an extra key fails the test just as a missing one does. The
    // colour travels as a name taken from the theme, not as the index 2 that was set.
    const QMap<QString, QVariant> expected{
        {"tagID", int(TextTag)},
        {"useStarChar", true},
        {"keyboardColorName", KTextInputDisplay::themeBaseColor(2).name()},
        {"keyboardName", QStringLiteral("Latin")},
        {"NotifyTag", int(NotifyTag)},
    };
    EXPECT_EQ(request.info, expected);
    // An equal value could still be held in another type, as QVariant converts when it compares.
    EXPECT_EQ(request.info.value("tagID").userType(), int(QMetaType::Int));
}

TEST_F(TextInputDisplay, AHoldDelayAsksOnlyWhenTheTouchIsHeldLongEnough)
{
    RecordingInputContext keyboard;
    host.receiver().setGranted(true);
    // The settings pass through a record because initWidget() is what prepares the bar for a hold
    // delay with confirmation, as the round trip shows.
    KTextInputDisplay source;
    source.setValueTagRW(TextTag);
    source.setDelayActionTime(1);
    source.setUseActionConfirm(true);
    const QByteArray bytes = StreamTesting::writtenBy([&](KDataStream &stream) { source.compileDataExport(stream); });
    KTextInputDisplay display;
    KDataStream in(bytes);
    display.initWidget(in);
    display.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());

    // The touch ends after 300 ms, and the test goes on watching until about 1500 ms after the
    // press. With a delay of one second, a timer that the release had not stopped would have fired
    // by then.
    QTest::mousePress(&display, Qt::LeftButton);
    QTest::qWait(300);
    QTest::mouseRelease(&display, Qt::LeftButton);
    QTest::qWait(1200);
    EXPECT_TRUE(keyboard.requests().isEmpty()) << "released before the delay ran out";

    QTest::mousePress(&display, Qt::LeftButton);
    // Nothing may be asked at the moment of the press; the request comes from the timer, which
    // needs the event loop that waitUntil() keeps running.
    EXPECT_TRUE(keyboard.requests().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return keyboard.requests().size() == 1; }));
    QTest::mouseRelease(&display, Qt::LeftButton);
    // The release resets the elapsed state, so that the next touch has to be held for the full
    // time again.
    EXPECT_FALSE(display.delayElapsed());
}

// The receiver refuses unless told otherwise, and the one query shows that the display asked for
// access before giving up. Access is then granted for the second half, so that the silence there
// can only come from the Display type.
TEST_F(TextInputDisplay, NoKeyboardWithoutAccessOrForADisplay)
{
    RecordingInputContext keyboard;
    KTextInputDisplay display;
    display.setValueTagRW(TextTag);
    display.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    QTest::mousePress(&display, Qt::LeftButton);
    EXPECT_EQ(host.receiver().securityQueries(), 1);
    EXPECT_TRUE(keyboard.requests().isEmpty()) << "access refused";

    host.receiver().setGranted(true);
    display.setWidgetType(KTextInputDisplay::Display);
    QTest::mousePress(&display, Qt::LeftButton);
    EXPECT_TRUE(keyboard.requests().isEmpty()) << "a display ignores touches";
    EXPECT_FALSE(display.canNavigate());
}

// With a read tag set, the text goes to the tag and is not shown until the tag reports it back.
// ABC is filled with zeros to the 5 bytes of TextTag, which overwrites the remains of a longer
// text.
TEST_F(TextInputDisplay, SetTextWritesTheTagsLengthThenNotifies)
{
    KTextInputDisplay display;
    display.setValueTagRW(TextTag);
    display.setValueTagRead(TextTag);
    display.setNotifyTag(NotifyTag);
    QSignalSpy spy(&display, &KTextInputDisplay::KActionSignal);
    display.setText(QStringLiteral("ABC"));
    // The list also fixes the order: the value is written first and the notification, a 16-bit 1
    // with the low byte first, follows. Whoever reacts to the notification then finds the new text
    // in place.
    const QList<QPair<QString, QByteArray>> expected{{"HR20", QByteArray("ABC\0\0", 5)},
                                                     {"HR3", QByteArray("\x01\x00", 2)}};
    EXPECT_EQ(tagWrites(spy), expected);
    EXPECT_EQ(display.text(), QString()) << "the text follows when the tag reports it";

    // Clearing the spy leaves only the second round to compare. ShortTextTag holds 2 bytes, so ABC
    // is cut to AB, and a notify tag of -1 adds no second write.
    spy.clear();
    display.setValueTagRW(ShortTextTag);
    display.setNotifyTag(-1);
    display.setText(QStringLiteral("ABC"));
    EXPECT_EQ(tagWrites(spy), (QList<QPair<QString, QByteArray>>{{"HR30", QByteArray("AB")}}));
}

// Without a read tag no report would ever bring the text back, so it is shown at once and in full.
// The signal carries the five characters that fit the write tag, so text() and the signal differ
// for ABCDEFG.
TEST_F(TextInputDisplay, SetTextWithoutReadTagOnlyShowsIt)
{
    KTextInputDisplay display;
    display.setValueTagRW(TextTag);
    QSignalSpy written(&display, &KTextInputDisplay::KActionSignal);
    QSignalSpy changed(&display, &KTextInputDisplay::valueChanged);
    display.setText(QStringLiteral("ABCDEFG"));
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(display.text(), QStringLiteral("ABCDEFG"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toString(), QStringLiteral("ABCDE")) << "what the tag would hold";
}

// The read tag is set as well, so the display takes the writing path and not the one that merely
// shows the text. As the text cannot be written, the notification is held back too, although
// NotifyTag itself is valid.
TEST_F(TextInputDisplay, AWriteTagWithoutLinkWritesNothing)
{
    KTextInputDisplay display;
    display.setValueTagRW(UnknownTag);
    display.setValueTagRead(UnknownTag);
    display.setNotifyTag(NotifyTag);
    QSignalSpy spy(&display, &KTextInputDisplay::KActionSignal);
    display.setText(QStringLiteral("ABC"));
    EXPECT_EQ(spy.count(), 0);
}

// The kinds are 1 for the read tag, 2 for the write tag, 3 for the activation tag and 4 for the
// notify tag; 5 yields nothing. getTags() has its own order of activation, write and read, and
// leaves the notify tag out.
TEST_F(TextInputDisplay, TagsByKind)
{
    KTextInputDisplay display;
    display.setValueTagRW(TextTag);
    display.setValueTagRead(ShortTextTag);
    display.setNotifyTag(NotifyTag);
    display.setActivationTag(WordTag);
    EXPECT_EQ(display.getUsedTagId(1), QList<int>{ShortTextTag});
    EXPECT_EQ(display.getUsedTagId(2), QList<int>{TextTag});
    EXPECT_EQ(display.getUsedTagId(3), QList<int>{WordTag});
    EXPECT_EQ(display.getUsedTagId(4), QList<int>{NotifyTag});
    EXPECT_TRUE(display.getUsedTagId(5).isEmpty());
    EXPECT_EQ(display.getTags(), (QList<int>{WordTag, TextTag, ShortTextTag}));
    QList<int> two{-1, ShortTextTag};
    display.setTags(two);
    EXPECT_EQ(display.getTags(), (QList<int>{-1, ShortTextTag}));
    QList<int> four{1, 2, 3, 4};
    display.setTags(four);
    EXPECT_EQ(display.getTags(), (QList<int>{-1, ShortTextTag})) << "another length is ignored";
}

// The cut happens in painting, not on arrival: text() still has eight characters after the update
// and five after grab(). Code that reads text() can therefore get a different answer before and
// after the first paint.
TEST_F(TextInputDisplay, ALongTextIsCutToTheReadLengthWhenPainted)
{
    KTextInputDisplay display;
    display.setValueTagRW(TextTag, true);
    display.resize(200, 50);
    display.update(nullptr, display.command()->stringKey(), QByteArray("ABCDEFGH"));
    EXPECT_EQ(display.text(), QStringLiteral("ABCDEFGH"));
    display.grab();
    EXPECT_EQ(display.text(), QStringLiteral("ABCDE"));
}

TEST_F(TextInputDisplay, ATextSpreadOverElementsTakesEachElementsBytes)
{
    // A compiled record whose text of 6 characters lies in three elements
    // of 2 bytes each.
    KTextInputDisplay source;
    // This source supplies just the version head and the raw block of 140 bytes, with its string
    // length of 6. Its stream fields are cut off and replaced by the ones built by hand below.
    source.setValueTagRW(TextTag);
    source.setStringLength(6);
    const QByteArray head = StreamTesting::writtenBy([&](KDataStream &stream) { source.compileDataExport(stream); })
                                .left(StreamTesting::versionHead().size() + 140);
    // The count of 3 must match both lists, the element tags and their byte counts, and 2 + 2 + 2
    // must give the string length of 6. The order of these values is the order in which the reader
    // takes them.
    const QByteArray fields = StreamTesting::qtForm(qint32(TextTag), qint32(-1), false, qint32(3),
                                                    QList<qint32>{Element1, Element2, Element3},
                                                    QList<qint32>{2, 2, 2}, QStringLiteral("ASCII"), qint32(3),
                                                    QString());
    KTextInputDisplay display;
    KDataStream in(head + fields);
    display.initWidget(in);
    ASSERT_EQ(display.numberOfCommunicateCommand(), 3);
    EXPECT_EQ(display.commandAt(2)->address, QStringLiteral("HR43"));
    // Asking twice must return the same object, so that a pointer or key obtained earlier still
    // belongs to the command in use.
    EXPECT_EQ(display.commandAt(2), display.commandAt(2)) << "one command per element";

    // The last element arrives first and lands at character 4, after the two bytes of each element
    // before it. The gap is held by zero characters, and here they do not end the text as they do
    // for a text from a single tag.
    display.update(nullptr, display.commandAt(2)->stringKey(), QByteArray("EF"));
    EXPECT_EQ(display.text(), QString(4, QChar(0)) + QStringLiteral("EF"));
    // Only the first two characters change; EF from the earlier update stays, and the second
    // element remains zero until its own bytes arrive. The key is the element's plain address.
    display.update(nullptr, QStringLiteral("HR41"), QByteArray("AB"));
    EXPECT_EQ(display.text(), QStringLiteral("AB") + QString(2, QChar(0)) + QStringLiteral("EF"));
}

// Unlike the numeric display, the number of stars follows the text: abc looks like three typed
// stars, and abcd does not. Four characters stay below the tag's length of 5, so the difference
// does not come from cutting.
TEST_F(TextInputDisplay, StarsStandForEachCharacter)
{
    auto picture = [](const QString &text, bool stars) {
        KTextInputDisplay display;
        display.setValueTagRW(TextTag, true);
        display.setUseStarChar(stars);
        display.resize(200, 50);
        display.update(nullptr, display.command()->stringKey(), text.toLatin1());
        return display.grab().toImage();
    };
    EXPECT_EQ(picture(QStringLiteral("abc"), true), picture(QStringLiteral("***"), false));
    EXPECT_NE(picture(QStringLiteral("abc"), true), picture(QStringLiteral("abc"), false));
    EXPECT_NE(picture(QStringLiteral("abcd"), true), picture(QStringLiteral("***"), false));
}

TEST_F(TextInputDisplay, TheEditorShowsTheAlphabetForAnEmptyText)
{
    // The reference picture is taken while the runtime property is still set; cleared earlier,
    // this display would paint as an editor too.
    KTextInputDisplay runtime;
    runtime.setValueTagRW(TextTag, true);
    runtime.resize(200, 50);
    runtime.update(nullptr, runtime.command()->stringKey(), QByteArray("abcde"));
    const QImage expected = runtime.grab().toImage();

    qApp->setProperty("wxr_env", QVariant());
    KTextInputDisplay editor;
    editor.setValueTagRW(TextTag, true);
    editor.resize(200, 50);
    const QImage preview = editor.grab().toImage();
    // The property is restored before the comparisons, so that a failing one cannot leave the next
    // tests in editor mode.
    qApp->setProperty("wxr_env", true);
    EXPECT_EQ(preview, expected) << "the first five letters: the tag's string length";
    // The letters exist in the picture alone. If they were stored as text, the editor would take
    // them for the user's own.
    EXPECT_TRUE(editor.text().isEmpty());
}

// With a width of 150 the button covers x from 120 to 149, so the probe at 135 lies in its middle
// and the one at 60 well inside the text part.
TEST(InputDisplayPainting, TheInputFrameDrawsItsButtonInTheLineColour)
{
    KTextInputDisplay display;
    display.resize(150, 50);
    display.setFrameStyleDescription(QStringLiteral("InputFrame"));
    display.setLinePen(ThemeTesting::solidPen(Qt::red, 2));
    const QImage image = paintedOver(display, Qt::white, [&](QPainter &painter) { display.drawFrame(painter, 2); });
    // The button part is the last 30 pixels (150 / 5); its inside is filled.
    EXPECT_EQ(image.pixel(135, 25), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(60, 25), QColor(Qt::white).rgb()) << "the text part stays open";
    EXPECT_EQ(image.pixel(60, 0), QColor(Qt::red).rgb()) << "the outline";
}

// The corners are inclusive, so a width of 150 ends at 149. For InputFrame the button takes a
// fifth of the width, held to 20 where 60 / 5 would give 12 and to 60 where 400 / 5 would give 80.
TEST(InputDisplayPainting, DisplayRectangleInsideTheFrame)
{
    struct Case
    {
        int width;
        const char *description;  // null: the frame option rules
        int shape;
        bool raised;
        int lineWidth;
        QRect expected;
    };
    // A raised box is inset by twice the line width, 2 * 3 = 6, and a flat one by 3. The styled
    // panel is inset by 1 even with a line width of 7, while roundRect and NoFrame leave the full
    // area.
    const Case cases[] = {
        {150, "InputFrame", 0, false, 2, QRect(QPoint(2, 2), QPoint(149 - 30, 47))},
        {60, "InputFrame", 0, false, 2, QRect(QPoint(2, 2), QPoint(59 - 20, 47))},
        {400, "InputFrame", 0, false, 2, QRect(QPoint(2, 2), QPoint(399 - 60, 47))},
        {150, "drawEllipse", 0, false, 3, QRect(QPoint(3, 3), QPoint(146, 46))},
        {150, "roundRect", 0, false, 3, QRect(QPoint(0, 0), QPoint(149, 49))},
        {150, nullptr, QFrame::Box, true, 3, QRect(QPoint(6, 6), QPoint(143, 43))},
        {150, nullptr, QFrame::Box, false, 3, QRect(QPoint(3, 3), QPoint(146, 46))},
        {150, nullptr, QFrame::Panel, false, 3, QRect(QPoint(3, 3), QPoint(146, 46))},
        {150, nullptr, QFrame::StyledPanel, false, 7, QRect(QPoint(1, 1), QPoint(148, 48))},
        {150, nullptr, QFrame::NoFrame, false, 3, QRect(QPoint(0, 0), QPoint(149, 49))},
    };
    for (const Case &c : cases) {
        KTextInputDisplay display;
        display.resize(c.width, 50);
        if (c.description) {
            display.setFrameStyleDescription(QString::fromLatin1(c.description));
        } else {
            KStyleOptionFrameV3 option;
            option.frameShape = QFrame::Shape(c.shape);
            option.state = c.raised ? QStyle::State_Raised : QStyle::State_None;
            display.setFrameStyleOption(option);
        }
        EXPECT_EQ(display.getDisplayRect(c.lineWidth), c.expected)
            << (c.description ? c.description : "shape") << " " << c.shape << " width " << c.width;
    }
}

// The nine values run row by row: the quotient by 3 picks the vertical flag and the remainder the
// horizontal one. Value 5 gives 5 / 3 = 1 and 5 % 3 = 2, centred vertically and aligned right. The
// numbers of the enum must therefore keep their order.
TEST(InputDisplayPainting, AlignmentFlags)
{
    KTextInputDisplay display;
    const int vertical[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    const int horizontal[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int align = 0; align <= 8; ++align) {
        display.setTextAlign(KTextInputDisplay::Type(align));
        EXPECT_EQ(display.vAlign(), vertical[align / 3]) << align;
        EXPECT_EQ(display.hAlign(), horizontal[align % 3]) << align;
    }
}

// Half of the line width 3 is 1 in whole numbers, so the fill ends at column 38 and row 28 and
// leaves the last column and row to the ground.
TEST(InputDisplayPainting, TheBackgroundLeavesHalfTheFrameLine)
{
    KTextInputDisplay display;
    display.resize(40, 30);
    display.setFillBrush(ThemeTesting::solidBrush(Qt::red));
    const QImage image =
        paintedOver(display, Qt::white, [&](QPainter &painter) { display.drawBackground(painter, 3); });
    EXPECT_EQ(image.pixel(38, 28), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(39, 10), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(10, 29), QColor(Qt::white).rgb());
}

TEST(InputDisplayPainting, GlassDecorationsFollowTheirSwitches)
{
    KTextInputDisplay display;
    display.resize(120, 40);
    display.setFrameStyleDescription(QStringLiteral("plain"));
    // Both switches are set on each call, so no result depends on the call before it. Comparing
    // the red channel is enough, as the gray ground has equal channels.
    auto decorated = [&](bool glass, bool gradient) {
        display.setGlassEffect(glass);
        display.setExtraGradient(gradient);
        return paintedOver(display, Qt::gray, [&](QPainter &painter) { display.drawSpecialEffect(painter, 1); });
    };
    QImage plain(display.size(), QImage::Format_ARGB32);
    plain.fill(Qt::gray);
    EXPECT_EQ(decorated(false, false), plain);
    const QImage gloss = decorated(false, true);
    EXPECT_NE(gloss, plain);
    EXPECT_GT(qRed(gloss.pixel(60, 2)), qRed(plain.pixel(60, 2))) << "the gloss lightens the top";
    const QImage glass = decorated(true, false);
    EXPECT_LT(qRed(glass.pixel(4, 20)), qRed(plain.pixel(4, 20))) << "the shadow darkens the left edge";
    EXPECT_EQ(qRed(glass.pixel(60, 20)), qRed(plain.pixel(60, 20))) << "and leaves the middle alone";
}

// Follows the whole way from received bytes to a symbol that an outside program can read. L3-77
// has exactly the five characters TextTag holds, so painting does not cut it.
TEST_F(TextInputDisplay, AQrDisplayPaintsItsTextAsASymbol)
{
    if (!qrEncoderAvailable())
        GTEST_SKIP() << "built without libqrcodegencpp (scripts/setup installs libqrcodegencpp-dev)";
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is missing (scripts/setup installs zbar-tools)";
    KTextInputDisplay display;
    display.setValueTagRW(TextTag, true);
    display.setEncode(QStringLiteral("QR code"));
    // A white face without frame or glass, so that the reader sees only the symbol.
    display.setFillBrush(ThemeTesting::solidBrush(Qt::white));
    display.setFrameStyleDescription(QStringLiteral("plain"));
    display.setGlassEffect(false);
    display.resize(260, 200);
    display.update(nullptr, display.command()->stringKey(), QByteArray("L3-77"));
    // A margin of 40 pixels on every side gives 260 + 80 by 200 + 80 and puts white space around
    // the symbol, which readers need to find it.
    QImage page(340, 280, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawPixmap(40, 40, display.grab());
    painter.end();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("display.png"));
    ASSERT_TRUE(page.save(file));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), file});
    // Limits the wait to ten seconds, and also fails when the program cannot be started, before
    // its output is read.
    ASSERT_TRUE(zbar.waitForFinished(10000));
    // The decoder ends its output with a line break, which trimmed() removes.
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QStringLiteral("L3-77"));
}
