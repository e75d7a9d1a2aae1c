// The compiled records of the lamp, the multi-state button and the jog
// button: sizes and field offsets as the screen files hold them, the way
// back into a control, and damaged counts that must not run past the table.
#include "compiledrecords.h"
#include "kjogbutton.h"
#include "klamp.h"
#include "kmultistatebutton.h"
#include "lampkinds.h"
#include "lamprecords.h"
#include "widgetclasstable.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

using namespace CompiledRecords;

namespace {

// The offset is not checked against the array, so a test asserts the record's size before reading
// fields by offset.
qint32 intAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

void setIntAt(QByteArray &bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

// A lamp of three states whose record a test can take apart.
std::unique_ptr<KLamp> sourceLamp()
{
    auto lamp = std::make_unique<KLamp>();
    lamp->setGeometry(10, 20, 120, 50);
    // Dereferencing the unique_ptr gives setTags a modifiable list that lives to the end of the
    // statement, which a plain temporary would not be.
    lamp->setTags(*std::make_unique<QList<int>>(QList<int>{-1, 7}));
    lamp->setStateMappingType(KMultiStateControlEnums::Bitwise);
    lamp->setStateTexts({"Off", "Run", "Fault"});
    lamp->setMappingValues({"0", "2", "5"});
    lamp->setStateColors({"#404040", "#00c000", "#c00000"});
    // Only the last state has a blink colour, so only its style may carry the blink time set
    // below.
    lamp->setStateBlinkColors({"", "", "#ffff00"});
    lamp->setBlinkTime(400);
    return lamp;
}

} // namespace

TEST(LampRecord, HeadAndStatesLieWhereTheScreenFileHasThem)
{
    // The tests that compile a control make a pool first and publish it before restoring from the
    // bytes. New tests need the same order.
    CompilePool pool;
    auto lamp = sourceLamp();
    const QByteArray bytes = compiled(*lamp);
    ASSERT_EQ(bytes.size(), 72 + 3 * 592 + 1) << "head, three states, the mouse-transparency flag";
    EXPECT_EQ(intAt(bytes, 0), 7);
    EXPECT_EQ(intAt(bytes, 4), 1) << "Bitwise";
    EXPECT_EQ(intAt(bytes, 8), 3);
    EXPECT_EQ(intAt(bytes, 24), 10) << "the common part's x";
    EXPECT_EQ(intAt(bytes, 36), 50) << "the common part's height";
    for (int s = 0; s < 3; ++s) {
        // The states start at 72, 664 and 1256.
        const int state = 72 + s * 592;
        EXPECT_EQ(intAt(bytes, state), QList<int>({0, 2, 5}).at(s)) << "mapping value of state " << s;
        EXPECT_EQ(intAt(bytes, state + 528), -1) << "no icon";
        EXPECT_EQ(intAt(bytes, state + 532), s) << "the style's state number";
    }
    // The blink time lies 28 bytes into the style, for state 2 at 1256 + 532 + 28 = 1816.
    EXPECT_EQ(intAt(bytes, 72 + 2 * 592 + 532 + 28), 400) << "state 2 blinks its fill";
    EXPECT_EQ(intAt(bytes, 72 + 1 * 592 + 532 + 28), 0);
    EXPECT_EQ(bytes.at(bytes.size() - 1), 0);
}

TEST(LampRecord, ARestoredLampCompilesToTheSameBytes)
{
    CompilePool pool;
    auto source = sourceLamp();
    // Sets the flag against its default, so that the round trip has to carry it.
    source->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QByteArray bytes = compiled(*source);
    pool.publish();

    KLamp lamp;
    // The result is the number of bytes left unread, so 0 means that the record was used up
    // exactly.
    EXPECT_EQ(restore(lamp, bytes), 0);
    EXPECT_EQ(lamp.tagID(), 7);
    EXPECT_EQ(lamp.statesUsed(), 3);
    EXPECT_EQ(lamp.stateMappingType(), KMultiStateControlEnums::Bitwise);
    EXPECT_EQ(lamp.mappingValues(), QStringList({"0", "2", "5"}));
    EXPECT_EQ(lamp.states().getText(2), QStringLiteral("Fault"));
    EXPECT_EQ(lamp.fillBlinkTime(2), 400);
    EXPECT_EQ(lamp.geometry(), QRect(10, 20, 120, 50));
    EXPECT_TRUE(lamp.testAttribute(Qt::WA_TransparentForMouseEvents));

    CompilePool again;
    // Comparing in hex makes a difference readable in the failure message.
    EXPECT_EQ(compiled(lamp).toHex(), bytes.toHex());
}

TEST(LampRecord, TheMouseFlagFollowsFromVersion59)
{
    CompilePool pool;
    auto source = sourceLamp();
    const QByteArray old = compiled(*source, 58);
    ASSERT_EQ(old.size(), 72 + 3 * 592);
    pool.publish();
    KLamp lamp;
    // The same bytes are read under both versions: 58 ends after the states and leaves the extra
    // byte, while 59 takes it as the flag.
    EXPECT_EQ(restore(lamp, old + QByteArray(1, '\x01'), 58), 1) << "version 58 leaves the byte after the states";
    EXPECT_FALSE(lamp.testAttribute(Qt::WA_TransparentForMouseEvents));
    KLamp newer;
    EXPECT_EQ(restore(newer, old + QByteArray(1, '\x01'), 59), 0);
    EXPECT_TRUE(newer.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(LampRecord, MoreThan256StatesKeepTheFirst256AndTheStreamInStep)
{
    CompilePool pool;
    KLamp source;
    QStringList texts;
    for (int i = 0; i < 300; ++i)
        texts << QString::number(i);
    source.setStateTexts(texts);
    EXPECT_EQ(source.statesUsed(), 256) << "the designer side is clamped too";
    // Version 58 has no flag byte, so surplus states and a trailer can be added straight after the
    // last state.
    QByteArray bytes = compiled(source, 58);
    ASSERT_EQ(bytes.size(), 72 + 256 * 592);
    // A damaged record declares 300 states and carries them all.
    setIntAt(bytes, 8, 300);
    for (int i = 256; i < 300; ++i)
        bytes += bytes.mid(72, 592);
    const QByteArray trailer("NEXT");
    pool.publish();

    KLamp lamp;
    // Only the 4 trailer bytes may remain. A reader that stopped after state 256 would leave
    // another 44 * 592 = 26048 bytes, and whatever follows would be read from the wrong place.
    EXPECT_EQ(restore(lamp, bytes + trailer, 58), trailer.size()) << "the surplus states are skipped";
    EXPECT_EQ(lamp.statesUsed(), 256);
    EXPECT_EQ(lamp.states().getText(255), QStringLiteral("255"));
    lamp.states().setKIcon(KIcon(), 280);  // a state that does not exist: ignored
    EXPECT_TRUE(lamp.states().getKIcon(280).isNull());
    // No mapping value equals 12345, so the state becomes count(), one past the last index 255.
    lamp.slotValueChanged(lamp.stateUpdateWithStateMapping(12345));
    EXPECT_EQ(lamp.currentControlState(), 256) << "the null state";
}

TEST(LampRecord, ANegativeOrCutShortCountReadsWhatIsThere)
{
    CompilePool pool;
    auto source = sourceLamp();
    QByteArray bytes = compiled(*source, 58);
    pool.publish();
    // A negative count has to give an empty table rather than a negative size or loop bound.
    setIntAt(bytes, 8, -5);
    KLamp negative;
    restore(negative, bytes, 58);
    EXPECT_EQ(negative.statesUsed(), 0);
    setIntAt(bytes, 8, 2000000000);
    KLamp huge;
    EXPECT_EQ(restore(huge, bytes, 58), 0);
    // Limiting the count to 256 would not be enough, since the data ends after three states; only
    // those read in full may be counted.
    EXPECT_EQ(huge.statesUsed(), 3);
}

TEST(MultiStateButtonRecord, HeadStatesAndReadTag)
{
    CompilePool pool;
    KMultiStateButton source;
    // The ids are the activation tag, the write tag and the read tag. The write tag opens the
    // record and the read tag closes it.
    source.setTags(*std::make_unique<QList<int>>(QList<int>{-1, 4, 9}));
    source.setChangeStateType(KMultiStateButton::Reverse);
    source.setDelayActionTime(3);
    source.setConfirmActionTime(2);
    source.setUseActionConfirm(true);
    source.setStateTexts({"A", "B", "C", "D"});
    source.setMappingValues({"10", "20", "30", "40"});
    const QByteArray bytes = compiled(source);
    // A state takes 604 bytes, 12 more than a lamp's. The extra bytes come before the icon, which
    // moves from 528 to 540 and the style from 532 to 544. State 3 starts at 92 + 1812 = 1904.
    ASSERT_EQ(bytes.size(), 92 + 4 * 604 + 4);
    EXPECT_EQ(intAt(bytes, 0), 4);
    EXPECT_EQ(intAt(bytes, 8), 4);
    EXPECT_EQ(intAt(bytes, 16), 3);
    EXPECT_EQ(intAt(bytes, 20), 2);
    EXPECT_EQ(bytes.at(24), 1);
    EXPECT_EQ(intAt(bytes, 28), int(KMultiStateButton::Reverse));
    EXPECT_EQ(intAt(bytes, 92 + 3 * 604), 40);
    EXPECT_EQ(intAt(bytes, 92 + 3 * 604 + 540), -1) << "no icon";
    EXPECT_EQ(intAt(bytes, 92 + 3 * 604 + 544), 3) << "the style's state number";
    // The fields before it are little-endian, but this last one is big-endian, so intAt would read
    // it wrongly.
    EXPECT_EQ(qFromBigEndian<qint32>(bytes.constData() + bytes.size() - 4), 9) << "the read tag, in stream order";
    pool.publish();

    KMultiStateButton button;
    EXPECT_EQ(restore(button, bytes), 0);
    EXPECT_EQ(button.getTags(), QList<int>({-1, 4, 9}));
    EXPECT_EQ(button.changeStateType(), KMultiStateButton::Reverse);
    EXPECT_EQ(button.mappingValues(), QStringList({"10", "20", "30", "40"}));
    EXPECT_EQ(button.states().getText(1), QStringLiteral("B"));
    EXPECT_NE(button.delayBar(), nullptr) << "the hold delay has its bar";
    CompilePool again;
    EXPECT_EQ(compiled(button).toHex(), bytes.toHex());
}

TEST(MultiStateButtonRecord, AReadTagOfMinusOneReadsTheWriteTag)
{
    CompilePool pool;
    KMultiStateButton source;
    // Without a third id the record stores -1, and the fallback to the write tag shows only in the
    // restored button.
    source.setTags(*std::make_unique<QList<int>>(QList<int>{-1, 6}));
    const QByteArray bytes = compiled(source);
    ASSERT_EQ(bytes.size(), 92 + 2 * 604 + 4) << "a new button has two states";
    EXPECT_EQ(qFromBigEndian<qint32>(bytes.constData() + bytes.size() - 4), -1);
    pool.publish();
    KMultiStateButton button;
    restore(button, bytes);
    EXPECT_EQ(button.readTagID(), 6);
    // Both roles fall on tag 6 here, yet it is listed once.
    EXPECT_EQ(button.getUsedTagId(1), QList<int>{6});
    EXPECT_EQ(button.getUsedTagId(4), QList<int>());
}

TEST(JogButtonRecord, FieldsLieWhereTheScreenFileHasThem)
{
    CompilePool pool;
    KJogButton source;
    source.setGeometry(1, 2, 100, 40);
    source.setTags(*std::make_unique<QList<int>>(QList<int>{3, 11}));
    source.setDelayActionTime(2);
    source.setConfirmActionTime(5);
    source.setUseActionConfirm(true);
    source.setFrequency(0.25);
    const QByteArray bytes = compiled(source);
    ASSERT_EQ(bytes.size(), 1264);
    EXPECT_EQ(intAt(bytes, 0), 11);
    EXPECT_EQ(intAt(bytes, 4), 2);
    EXPECT_EQ(intAt(bytes, 8), 5);
    EXPECT_EQ(bytes.at(12), 1);
    // The flag before it is a single byte at 12; the double starts at 16, a multiple of its own
    // size, and 13 to 15 are padding.
    EXPECT_EQ(qFromLittleEndian<double>(bytes.constData() + 16), 0.25);
    for (int offset : {24, 540})
        EXPECT_EQ(intAt(bytes, offset), -1) << "no text at " << offset;
    EXPECT_EQ(intAt(bytes, 1072), -1);
    // A style takes 60 bytes, as in a lamp's state (592 - 532), so the second one starts at 1140
    // with its state number.
    EXPECT_EQ(intAt(bytes, 1080 + 60), 1) << "state 1's style";
    EXPECT_EQ(intAt(bytes, 1212), 1) << "the common part's x";
    // The activation tag is the eighth integer of the common part, at 1212 + 28 = 1240.
    EXPECT_EQ(intAt(bytes, 1212 + 7 * 4), 3) << "the activation tag";
    EXPECT_EQ(bytes.mid(1260).toHex(), QByteArray("00000000"));
    pool.publish();

    KJogButton jog;
    EXPECT_EQ(restore(jog, bytes), 0);
    EXPECT_EQ(jog.getTags(), QList<int>({3, 11}));
    EXPECT_EQ(jog.getFrequency(), 0.25);
    // The written tag comes first here, whereas getTags begins with the activation tag.
    EXPECT_EQ(jog.getUsedTagId(0), QList<int>({11, 3}));
    EXPECT_EQ(jog.getUsedTagId(1), QList<int>());
    CompilePool again;
    EXPECT_EQ(compiled(jog).toHex(), bytes.toHex());
}

TEST(LampKindsTest, FactoryAndFormBuilderCreateTheRealControls)
{
    // The kinds have to be registered before either way of creating them is tried.
    LampKinds::registerMissingKinds();
    for (const char *name : {"KLamp", "KMultiStateButton", "KJogButton"}) {
        // This widget has no parent, so the unique_ptr owns it; the one made for the form below
        // belongs to its parent and goes with it at the end of each round.
        std::unique_ptr<QWidget> made(KWidgetFactory::createWidget(QLatin1String(name)));
        ASSERT_NE(made, nullptr) << name;
        // The class name shows that the real control was made, where a check for null would also
        // accept some other widget.
        EXPECT_STREQ(made->metaObject()->className(), name);
        QWidget parent;
        QWidget *fromForm = WidgetClassTable::create(QLatin1String(name), &parent);
        ASSERT_NE(fromForm, nullptr) << name;
        EXPECT_STREQ(fromForm->metaObject()->className(), name);
        EXPECT_EQ(fromForm->parent(), &parent);
    }
}
