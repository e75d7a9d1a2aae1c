#include "abstracti18nengine.h"
#include "armrecords.h"
#include "imagecollection.h"
#include "imagetesting.h"
#include "kcolormanagement.h"
#include "kcompileddata.h"
#include "kstandardcolortheme.h"
#include "ktmdata.h"
#include "streamtesting.h"

#include <QFrame>

#include <gtest/gtest.h>

using namespace StreamTesting;

namespace {

KStyleOptionFrameV3 sunkenStyledPanel(const QString &description)
{
    KStyleOptionFrameV3 frame;
    frame.state = QStyle::State_Sunken;
    frame.frameShape = QFrame::StyledPanel;
    frame.description = description;
    return frame;
}

KBrush colorBrush(const QColor &color)
{
    KBrush brush;
    brush.setKColor(KColor(color));
    return brush;
}

KPen widePen(int width)
{
    KPen pen;
    pen.setQPen(QPen(QBrush(Qt::black), width));
    return pen;
}

class RecordTest : public ::testing::Test
{
protected:
    void SetUp() override { ImageCollection::drop(); }
    void TearDown() override { ImageCollection::drop(); }
};

} // namespace

TEST_F(RecordTest, FrameStreamAndRecordCarryTheSameCodes)
{
    struct Case
    {
        QStyle::State state;
        QFrame::Shape shape;
        int frameDrawing;
        int shadow;
        int shapeCode;
        QStyle::State readState;
        QFrame::Shape readShape;
    };
    const QStyle::State activeHover = QStyle::State_Active | QStyle::State_MouseOver;
    const Case cases[] = {
        {QStyle::State_Sunken, QFrame::StyledPanel, 0, 2, 3, activeHover | QStyle::State_Sunken, QFrame::StyledPanel},
        {QStyle::State_Raised | QStyle::State_Sunken, QFrame::Box, 1, 1, 1, activeHover | QStyle::State_Raised, QFrame::Box},
        {QStyle::State_None, QFrame::Panel, 0, 0, 2, QStyle::State_None, QFrame::Panel},
        {QStyle::State_Raised, QFrame::WinPanel, 0, 1, 0, activeHover | QStyle::State_Raised, QFrame::NoFrame},
        {QStyle::State_Raised, QFrame::HLine, 0, 1, 0, activeHover | QStyle::State_Raised, QFrame::NoFrame},
    };
    for (const Case &c : cases) {
        KStyleOptionFrameV3 frame;
        frame.state = c.state;
        frame.frameShape = c.shape;
        frame.frameDrawing = c.frameDrawing;
        frame.description = QStringLiteral("ellipse");
        EXPECT_EQ(written(frame).mid(4), qtForm(qint32(c.frameDrawing), qint32(c.shadow), qint32(c.shapeCode),
                                                QString("ellipse")));

        KStyleOptionFrameV3 read;
        KDataStream in(written(frame));
        in >> read;
        EXPECT_EQ(read.state, c.readState);
        EXPECT_EQ(read.frameShape, c.readShape);
        EXPECT_EQ(read.frameDrawing, c.frameDrawing);
        EXPECT_EQ(read.description, QStringLiteral("ellipse"));

        KCompiledData pool(KCompiledData::CompileStorage);
        armStyleOptionFrameV3 record;
        record.setStyle(&pool, frame);
        EXPECT_EQ(recordBytes(record).toHex(), littleEndianInts({0, c.frameDrawing, c.shadow, c.shapeCode}).toHex());
        const KStyleOptionFrameV3 back = record.getStyle(&pool);
        EXPECT_EQ(back.state, c.readState);
        EXPECT_EQ(back.frameShape, c.readShape);
        EXPECT_EQ(back.description, QStringLiteral("ellipse"));
    }
}

TEST_F(RecordTest, StateRecordGoldenBytesAndBack)
{
    KCompiledData pool(KCompiledData::CompileStorage);
    pool.getObjId(QStringLiteral("earlier text"));
    KTMData data(3);
    data.fillBrush = colorBrush(Qt::red);
    data.fillBrushBlink = colorBrush(Qt::yellow);
    data.linePen = widePen(1);
    data.linePenBlink = widePen(2);
    data.fontPen = widePen(1);
    data.fontPenBlink = widePen(3);
    data.fillBlinkTime = 500;
    data.lineBlinkTime = 700;
    data.fontBlinkTime = 900;
    data.fillPhase = false;
    data.linePhase = true;
    data.fontPhase = false;
    data.frame = sunkenStyledPanel(QStringLiteral("frame"));

    armKTMData record;
    record.setData(&pool, data);
    const QByteArray expected = littleEndianInts({3, 0, 1, 0, 1, 0, 2, 500, 900, 700})
        + QByteArray::fromHex("00" "01" "00" "00") + littleEndianInts({1, 0, 2, 3});
    EXPECT_EQ(recordBytes(record).toHex(), expected.toHex());

    KTMData back(3);
    recordFromBytes<armKTMData>(recordBytes(record)).getData(&pool, back);
    EXPECT_EQ(back.fillBrush, data.fillBrush);
    EXPECT_EQ(back.fillBrushBlink, data.fillBrushBlink);
    EXPECT_EQ(back.linePenBlink, data.linePenBlink);
    EXPECT_EQ(back.fontPenBlink, data.fontPenBlink);
    EXPECT_EQ(back.fontBlinkTime, 900);
    EXPECT_EQ(back.lineBlinkTime, 700);
    EXPECT_FALSE(back.fillPhase);
    EXPECT_FALSE(back.fontPhase);
    EXPECT_EQ(back.frame.description, QStringLiteral("frame"));
}

TEST_F(RecordTest, MultiStateThemeAndTextRecordGoldenBytes)
{
    armKColorThemeMultiStateObjectBase_P theme;
    theme.currentState = 2;
    theme.numberOfStates = 4;
    theme.colorThemeEnabled = true;
    theme.primitiveStyle = false;
    EXPECT_EQ(recordBytes(theme).toHex(), (littleEndianInts({2, 4}) + QByteArray::fromHex("01000000")).toHex());

    armI18nString text;
    const QByteArray bytes = recordBytes(text);
    ASSERT_EQ(bytes.size(), 516);
    EXPECT_EQ(bytes.left(64), QByteArray(64, char(0xff))) << "no text in any language";
    EXPECT_EQ(bytes.mid(64), QByteArray(516 - 64, 0));
}

TEST_F(RecordTest, TextRecordColoursImagesAndLanguageBounds)
{
    KCompiledData pool(KCompiledData::CompileStorage);
    armI18nString text;
    text.color[1] = pool.getObjId(QColor(Qt::red));
    text.backgroundColor[1] = pool.getObjId(QColor());
    text.backgroundColor[2] = pool.getObjId(QColor(Qt::blue));
    text.color[2] = text.color[1];
    EXPECT_EQ(text.getColor(1, true, &pool), QColor(Qt::red)) << "an invalid background falls back";
    EXPECT_EQ(text.getColor(2, true, &pool), QColor(Qt::blue));
    EXPECT_EQ(text.getColor(2, false, &pool), QColor(Qt::red));

    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::green);
    text.font[4] = -1;
    text.text[4] = pool.getObjId(pngOf(image));
    EXPECT_TRUE(text.isImageType(4));
    EXPECT_FALSE(text.isImageType(3));
    EXPECT_EQ(text.getImageText(4, &pool).size(), QSize(3, 2));
    for (int language : {-1, 16, 1000}) {
        EXPECT_FALSE(text.isImageType(language));
        EXPECT_FALSE(text.getColor(language, true, &pool).isValid());
        EXPECT_TRUE(text.getImageText(language, &pool).isNull());
    }
}

TEST_F(RecordTest, DamagedRecordsGiveDefaults)
{
    const armKTMData fromShort = recordFromBytes<armKTMData>(QByteArray(59, char(0x7f)));
    EXPECT_EQ(recordBytes(fromShort), recordBytes(armKTMData())) << "a short block is the default record";

    armKTMData garbage;
    std::memset(static_cast<void *>(&garbage), 0x80, sizeof garbage);
    KCompiledData pool(KCompiledData::RuntimeStorage);
    KTMData data;
    garbage.getData(&pool, data);
    EXPECT_EQ(data.fillBrush, KBrush());
    EXPECT_EQ(data.linePen, KPen());
    EXPECT_TRUE(data.frame.description.isEmpty());
}

TEST_F(RecordTest, TextRecordReadsBackForTheProjectLanguages)
{
    AbstractI18NEngine::getInstance()->init();
    ASSERT_GE(AbstractI18NEngine::getInstance()->supportLocaleCount(), 2);
    KCompiledData pool(KCompiledData::CompileStorage);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    armI18nString record;
    record.textId = 50000;
    record.text[0] = pool.getObjId(QStringLiteral("Start"));
    record.font[0] = pool.getObjId(font);
    record.color[0] = pool.getObjId(QColor(Qt::red));
    record.backgroundColor[0] = pool.getObjId(QColor(Qt::white));
    record.pointX[0] = 3;
    record.pointY[0] = 4;
    record.textAlignment[0] = Qt::AlignCenter;
    record.textType[0] = 1;
    record.font[1] = -1;  // an image entry
    record.text[1] = pool.getObjId(QByteArray("png"));

    I18nString text = record.getString(&pool);
    EXPECT_EQ(text.getId(), 50000);
    EXPECT_EQ(text.string(0), QStringLiteral("Start"));
    EXPECT_EQ(text.getFont(0).pixelSize(), 14);
    EXPECT_EQ(text.getColor(0).getColor(), QColor(Qt::red));
    EXPECT_EQ(text.getBKColor(0).getColor(), QColor(Qt::white));
    EXPECT_EQ(text.getPoint(0), QPoint(3, 4));
    EXPECT_EQ(text.getTextAlignment(0), int(Qt::AlignCenter));
    EXPECT_EQ(text.getTextType(0), 1);
    EXPECT_TRUE(text.string(1).isEmpty()) << "an image entry has no text";
    EXPECT_GT(I18nString().getId(), 50000) << "new texts get higher ids than loaded ones";

    armI18nString damaged;
    std::memset(static_cast<void *>(&damaged), 0x7f, sizeof damaged);
    EXPECT_TRUE(damaged.getString(&pool).string(0).isEmpty());
}

TEST_F(RecordTest, TextRecordTakesThemeColoursAsPlainColoursAndPictures)
{
    AbstractI18NEngine::getInstance()->init();
    const int languages = AbstractI18NEngine::getInstance()->supportLocaleCount();
    ASSERT_GE(languages, 2);
    KStandardColorTheme *theme = KColorManagement::getGlobalManagement()->getColorThemes(4);
    I18nString source;
    for (int i = 0; i < languages; ++i) {
        source.setString(i, QStringLiteral("Stop %1").arg(i));
        source.setColor(i, KColor(6));  // a theme index, not a colour
        source.setBKColor(i, KColor(QColor(Qt::yellow)));
        source.setPoint(i, 2, 7);
    }
    KCompiledData pool(KCompiledData::CompileStorage);
    armI18nString record;
    record.setString(&pool, source, theme);
    EXPECT_EQ(record.textId, source.getId());
    EXPECT_EQ(record.getColor(1, false, &pool), theme->getColor(6));
    EXPECT_EQ(record.getColor(1, true, &pool), QColor(Qt::yellow));
    const I18nString back = record.getString(&pool);
    EXPECT_EQ(back.string(1), QStringLiteral("Stop 1"));
    EXPECT_EQ(back.getPoint(1), QPoint(2, 7));
    EXPECT_EQ(record.text[languages], -1) << "languages past the project's stay as they are";

    QImage picture(5, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    armI18nString pictures;
    pictures.setStringImage(&pool, source, theme, {picture});
    EXPECT_TRUE(pictures.isImageType(0));
    EXPECT_TRUE(pictures.isImageType(1));
    EXPECT_EQ(pictures.getImageText(0, &pool).pixelColor(2, 2), QColor(Qt::red));
    EXPECT_TRUE(pictures.getImageText(1, &pool).isNull()) << "no picture given: an empty one";
    EXPECT_EQ(pictures.getColor(0, false, &pool), theme->getColor(6));
    EXPECT_EQ(pictures.pointX[0], -1);
    EXPECT_EQ(pictures.textType[1], -1);
}
