/*
 * Builds compiled static text records by hand, restores widgets from them and checks getters and
 * rendered pixels. SetUp registers a text, font, colours and brush; helloRecord() patches their
 * indexes into a preset record at fixed byte offsets, and restore() loads the compiler, streams
 * the record and sizes the widget to 120 x 40. The text, alternate and fill colours differ, so a
 * pixel tells what painted it. The language test changes the shared locale engine and has to put
 * it back.
 */
#include "abstracti18nengine.h"
#include "graphicstesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kstatictext.h"

#include <QFrame>
#include <QStyle>

#include <gtest/gtest.h>

#include <cstring>

using namespace GraphicsTesting;

namespace {

const QColor TextColour(0, 0, 255);
const QColor AlternateColour(0, 160, 0);
const QColor Fill(255, 255, 0);

// Copies four bytes in host order without a bounds check, so offset + 4 must not exceed the
// record's size.
void putInt(QByteArray &record, int offset, qint32 value)
{
    std::memcpy(record.data() + offset, &value, 4);
}

// The record as the editor writes it, with everything the test does not
// name at its preset.
QByteArray presetRecord()
{
    return recordBytes(armKStaticText());
}

class StaticTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KCompiledData::clear();
        // Takes the first place in the compiler, so "Hello" is not the first object and its index
        // differs from a field left at a default.
        compiler.getObjId(QStringLiteral("unused"));
        helloIndex = compiler.getObjId(QStringLiteral("Hello"));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        fontIndex = compiler.getObjId(font);
        colourIndex = compiler.getObjId(TextColour);
        alternateIndex = compiler.getObjId(AlternateColour);
        fillIndex = compiler.getObjId(solidBrush(Fill));
    }

    // A record with the text "Hello" in language 0.
    QByteArray helloRecord(int alignment = KStaticText::Center)
    {
        // Texts start at 4, fonts at 68, colours at 132 and alternate colours at 196. Each block
        // is 64 bytes, sixteen 4-byte entries with one per language, so language 3 has its text at
        // 4 + 3 * 4 = 16.
        QByteArray record = presetRecord();
        putInt(record, 4, helloIndex);
        putInt(record, 68, fontIndex);
        putInt(record, 132, colourIndex);
        putInt(record, 196, alternateIndex);
        putInt(record, 392, alignment);
        putInt(record, 520 + offsetof(armKControlBaseObject, fillBrush), fillIndex);
        return record;
    }

    void restore(KStaticText &text, const QByteArray &record, int version = 59, bool transparent = true)
    {
        loadIntoPanel(compiler);
        QByteArray body = record;
        // From version 59 on a flag byte follows the record. Older streams end without it,
        // whatever the caller passes as transparent.
        if (version >= 59)
            body.append(char(transparent ? 1 : 0));
        KDataStream stream(compiledStream(body, version));
        text.initWidget(stream);
        text.resize(120, 40);
    }

    KCompiledData compiler{KCompiledData::CompileStorage};
    int helloIndex = -1;
    int fontIndex = -1;
    int colourIndex = -1;
    int alternateIndex = -1;
    int fillIndex = -1;
};

bool hasColour(const QImage &image, const QColor &colour, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

TEST_F(StaticTextTest, AlignmentValuesMapToQtFlags)
{
    // Three rows of left, centre and right: 0x20 is Qt's top, 0x80 its vertical centre and 0x40
    // its bottom. Type 8, BottomRight, gives 0x40 + 0x02 = 0x42.
    const int expected[] = {0x21, 0x24, 0x22, 0x81, 0x84, 0x82, 0x41, 0x44, 0x42};
    for (int type = 0; type < 9; ++type)
        EXPECT_EQ(KStaticText::alignmentFlags(type), expected[type]) << type;
    EXPECT_EQ(KStaticText::alignmentFlags(9), 0);
    EXPECT_EQ(KStaticText::alignmentFlags(-1), 0);
}

TEST_F(StaticTextTest, RecordFieldsAreReadAtTheirOffsets)
{
    KStaticText text;
    QByteArray record = helloRecord(KStaticText::BottomRight);
    putInt(record, 0, 77);
    restore(text, record);
    EXPECT_EQ(text.getText(), QStringLiteral("Hello"));
    EXPECT_EQ(text.getTextAlign(), KStaticText::BottomRight);
    EXPECT_EQ(text.fontColor(), TextColour);
    EXPECT_EQ(text.bkfontColor(), AlternateColour);
    EXPECT_EQ(text.stateFont().pixelSize(), 14);
    EXPECT_EQ(text.fillBrush().brush().color(), Fill);
}

TEST_F(StaticTextTest, MouseTransparencyFollowsTheRecordFromVersion59)
{
    const struct { int version; bool stored; bool expected; } cases[] = {
        {59, true, true}, {59, false, false}, {58, true, false}};
    for (const auto &c : cases) {
        KStaticText text;
        restore(text, helloRecord(), c.version, c.stored);
        EXPECT_EQ(text.testAttribute(Qt::WA_TransparentForMouseEvents), c.expected) << c.version;
    }
}

TEST_F(StaticTextTest, ShortStreamKeepsThePresetsOfTheMissingPart)
{
    KStaticText text;
    // Eight bytes hold the first integer and text[0]. Version 58 matters: at 59 restore() would
    // append the flag byte, and it would land where text[1] begins.
    restore(text, helloRecord().left(8), 58);
    EXPECT_EQ(text.compiledText().text[0], helloIndex);
    EXPECT_EQ(text.compiledText().text[1], -1);
    EXPECT_EQ(text.compiledText().font[0], 0);
}

TEST_F(StaticTextTest, PaintsTheTextInItsColourOnTheFill)
{
    KStaticText text;
    restore(text, helloRecord());
    const QImage image = rendered(&text);
    EXPECT_EQ(image.pixelColor(2, 2), Fill);
    EXPECT_TRUE(hasColour(image, TextColour, QRect(30, 10, 60, 20)));
}

TEST_F(StaticTextTest, OverrideTextShowsUntilEmptiedAndIsNotReadBack)
{
    KStaticText text;
    // Left alignment lets the longer text grow to the right, into columns 80 to 109 checked below.
    restore(text, helloRecord(KStaticText::Left));
    const QImage compiled = rendered(&text);
    text.setText(QStringLiteral("WWWWWWWWWW"));
    EXPECT_EQ(text.getText(), QStringLiteral("Hello"));
    const QImage overridden = rendered(&text);
    EXPECT_NE(compiled, overridden);
    EXPECT_TRUE(hasColour(overridden, TextColour, QRect(80, 10, 30, 20))) << "the longer text reaches further";
    text.setText(QString());
    EXPECT_EQ(rendered(&text), compiled);
}

TEST_F(StaticTextTest, AlignmentOutsideTheTableDrawsOnlyTheBackground)
{
    KStaticText text;
    // 12 lies outside the nine types, so its flags are 0. Qt would still draw text with flags 0,
    // so the widget has to skip it.
    restore(text, helloRecord(12));
    const QImage image = rendered(&text);
    EXPECT_FALSE(hasColour(image, TextColour, image.rect()));
    EXPECT_EQ(image.pixelColor(60, 20), Fill);
}

TEST_F(StaticTextTest, ImageEntryIsDrawnTintedWithTheTextColour)
{
    const QByteArray png = cornerMarkPng();
    const int picture = compiler.getObjId(png);

    QByteArray record = helloRecord();
    putInt(record, 4, picture);
    // With font -1 the text index names a picture. Its mark at (1, 1) takes the text colour, while
    // (7, 7) lets the fill through.
    putInt(record, 68, -1);  // an image entry
    KStaticText text;
    restore(text, record);
    const QImage image = rendered(&text);
    EXPECT_EQ(image.pixelColor(1, 1), TextColour);
    EXPECT_EQ(image.pixelColor(7, 7), Fill);

    text.setText(QStringLiteral("x"));
    EXPECT_NE(rendered(&text).pixelColor(1, 1), TextColour) << "a set text replaces the picture";
}

TEST_F(StaticTextTest, LanguageAboveFifteenIsRefused)
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    const QString before = engine->findCurrentLocaleName();
    QStringList added;
    // 17 locales make index 16 reachable, one past the sixteen entries a record holds.
    for (int i = 0; engine->supportLocaleCount() < 17; ++i) {
        added.append(QStringLiteral("test-%1").arg(i));
        engine->addLocaleName(added.last(), added.last());
    }
    engine->setCurrentLocaleName(added.last());
    ASSERT_GE(AbstractI18NEngine::findCurrentLocaleIndex(nullptr), 16);

    KStaticText text;
    QByteArray record = helloRecord();
    // Fills every language, so a null text can come from the refused index and not from an empty
    // entry.
    for (int i = 0; i < 16; ++i)
        putInt(record, 4 + 4 * i, helloIndex);
    restore(text, record);
    EXPECT_TRUE(text.getText().isNull());
    EXPECT_FALSE(text.fontColor().isValid());
    const QImage image = rendered(&text);
    EXPECT_FALSE(hasColour(image, TextColour, image.rect()));

    // The engine outlives the test, and the other tests rely on language 0, the one helloRecord()
    // fills.
    for (const QString &key : added)
        engine->removeLocaleName(key);
    engine->setCurrentLocaleName(before);
}

} // namespace

namespace {

// A raised or plain box frame on a white fill.
void frameWith(KControlBaseObject &widget, bool raised)
{
    widget.setFillBrush(solidBrush(Qt::white));
    // Starts from the widget's own option, so fields other than shape and state keep their values.
    KStyleOptionFrameV3 frame = widget.frameStyleOption();
    frame.frameShape = QFrame::Box;
    frame.state = raised ? QStyle::State_Raised : QStyle::State_None;
    widget.setFrameStyleOption(frame);
}

} // namespace

TEST_F(StaticTextTest, TheThemeFrameIsDrawnAtTheBorder)
{
    // Neither widget is restored from a record. They differ in the raised state alone, so the
    // pixel depends on the frame.
    KStaticText raised;
    raised.resize(120, 40);
    frameWith(raised, true);
    KStaticText plain;
    plain.resize(120, 40);
    frameWith(plain, false);
    const QPoint border(1, 20);
    EXPECT_NE(rendered(&raised).pixelColor(border), rendered(&plain).pixelColor(border));
}
