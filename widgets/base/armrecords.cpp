/*
 * Converts live styles and multi-language texts to fixed-size records and back. Writing puts each
 * brush, pen, font, colour or text into the pool and keeps the index it returns; reading looks the
 * index up again, so a record means something only with the pool it was filled from. Plain numbers
 * are copied straight across. Themes are applied while writing, so a text read back carries plain
 * colours. The text functions share one language count, which is limited to the size of the
 * record's arrays.
 */
#include "armrecords.h"

#include "abstracti18nengine.h"
#include "kcolormanagement.h"
#include "kcolormapping.h"
#include "kstandardcolortheme.h"
#include "kcompileddata.h"
#include "ktmdata.h"

#include <QBuffer>

void armStyleOptionFrameV3::setStyle(KCompiledData *pool, const KStyleOptionFrameV3 &frame)
{
    description = pool->getObjId(frame.description);
    described = frame.describedCode();
    shadow = frame.shadowCode();
    shape = frame.shapeCode();
}

KStyleOptionFrameV3 armStyleOptionFrameV3::getStyle(const KCompiledData *pool) const
{
    KStyleOptionFrameV3 frame;
    frame.description = pool->getString(description);
    frame.applyCodes(described, shadow, shape);
    return frame;
}

void armKTMData::setData(KCompiledData *pool, const KTMData &data)
{
    stateNumber = data.stateNumber;
    fillBrush = pool->getObjId(data.fillBrush);
    fillBrushBlink = pool->getObjId(data.fillBrushBlink);
    linePen = pool->getObjId(data.linePen);
    linePenBlink = pool->getObjId(data.linePenBlink);
    fontPen = pool->getObjId(data.fontPen);
    fontPenBlink = pool->getObjId(data.fontPenBlink);
    fillBlinkTime = data.fillBlinkTime;
    fontBlinkTime = data.fontBlinkTime;
    lineBlinkTime = data.lineBlinkTime;
    fillPhase = data.fillPhase;
    linePhase = data.linePhase;
    fontPhase = data.fontPhase;
    frame.setStyle(pool, data.frame);
}

// Bakes into a copy, so the caller's data keeps its original brushes. Only the two fill brushes
// change; pens, times, phases and frame pass through to the plain overload as they are.
void armKTMData::setData(KCompiledData *pool, const KTMData &data, const QRect &rect, const KColorMapping *theme)
{
    KTMData baked = data;
    baked.fillBrush = compiledFillBrush(data.fillBrush, rect, theme);
    baked.fillBrushBlink = compiledFillBrush(data.fillBrushBlink, rect, theme);
    setData(pool, baked);
}

KBrush compiledFillBrush(const KBrush &brush, const QRect &rect, const KColorMapping *theme)
{
    if (!theme)
        return brush;
    // The theme is handed a copy, which leaves the caller's brush untouched.
    KBrush source = brush;
    return theme->generatePixmapBrush(source, rect);
}

// The record's state number is not copied out: data keeps the number it came with, so the caller
// must already know which state it is filling.
void armKTMData::getData(const KCompiledData *pool, KTMData &data) const
{
    data.fillBrush = pool->getKBrush(fillBrush);
    data.fillBrushBlink = pool->getKBrush(fillBrushBlink);
    data.linePen = pool->getKPen(linePen);
    data.linePenBlink = pool->getKPen(linePenBlink);
    data.fontPen = pool->getKPen(fontPen);
    data.fontPenBlink = pool->getKPen(fontPenBlink);
    data.fillBlinkTime = fillBlinkTime;
    data.fontBlinkTime = fontBlinkTime;
    data.lineBlinkTime = lineBlinkTime;
    data.fillPhase = fillPhase;
    data.linePhase = linePhase;
    data.fontPhase = fontPhase;
    data.frame = frame.getStyle(pool);
}

armI18nString::armI18nString()
    : textId(0)
{
    // Covers all 16 entries, as a record is written whole, including languages the project lacks.
    // Text starts at -1, which getString reads as no text; font starts at 0 because -1 there would
    // mark an image.
    for (int i = 0; i < Languages; ++i) {
        text[i] = -1;
        font[i] = 0;
        color[i] = 0;
        backgroundColor[i] = 0;
        pointX[i] = 0;
        pointY[i] = 0;
        textAlignment[i] = 0;
        textType[i] = 0;
    }
}

namespace {
// Bounds each loop over the record's arrays: 3 locales give 3, 20 give 16 and a negative count
// gives 0.
int projectLanguages()
{
    return qBound(0, AbstractI18NEngine::getInstance()->supportLocaleCount(), int(armI18nString::Languages));
}

const KColorMapping *themeOrDefault(const KColorMapping *theme)
{
    return theme ? theme : KColorManagement::getGlobalManagement()->getDefaultColorTheme();
}

// Even the default theme may be null; the colour is then invalid instead of the call going through
// a null pointer.
QColor resolved(const KColorMapping *theme, const KColor &color)
{
    return theme ? theme->getColor(color) : QColor();
}
} // namespace

// Entries past the project's languages are not touched, so in a fresh record they keep the
// constructor's defaults.
void armI18nString::setString(KCompiledData *pool, I18nString &source, const KColorMapping *theme)
{
    theme = themeOrDefault(theme);
    textId = source.getId();
    for (int i = 0; i < projectLanguages(); ++i) {
        text[i] = pool->getObjId(source.string(i));
        font[i] = pool->getObjId(source.getFont(i));
        color[i] = pool->getObjId(resolved(theme, source.getColor(i)));
        backgroundColor[i] = pool->getObjId(resolved(theme, source.getBKColor(i)));
        pointX[i] = source.getPoint(i).x();
        pointY[i] = source.getPoint(i).y();
        textAlignment[i] = source.getTextAlignment(i);
        textType[i] = source.getTextType(i);
    }
}

void armI18nString::setStringImage(KCompiledData *pool, I18nString &source, const KColorMapping *theme,
                                   const QList<QImage> &images)
{
    theme = themeOrDefault(theme);
    textId = source.getId();
    for (int i = 0; i < projectLanguages(); ++i) {
        // This is the mark isImageType tests; it tells readers that the text index names PNG bytes
        // and not a string.
        font[i] = -1;
        color[i] = pool->getObjId(resolved(theme, source.getColor(i)));
        backgroundColor[i] = pool->getObjId(resolved(theme, source.getBKColor(i)));
        pointX[i] = pointY[i] = textAlignment[i] = textType[i] = -1;
        // With two images and three languages, language 2 gets a null image. Saving that writes
        // nothing, so its pool entry is an empty byte array.
        const QImage image = i < images.size() ? images.at(i) : QImage(0, 0, QImage::Format_Indexed8);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        text[i] = pool->getObjId(png);
    }
}

I18nString armI18nString::getString(const KCompiledData *pool) const
{
    I18nString result;
    for (int i = 0; i < projectLanguages(); ++i) {
        // An image entry must not reach getString on the pool, since its index belongs to a byte
        // array. It gets the same defaults as an entry without text, and the loop goes on to the
        // next language.
        if (text[i] < 0 || isImageType(i)) {
            result.setString(i, QString());
            result.setFont(i, QFont());
            result.setColor(i, KColor(QColor()));
            result.setBKColor(i, KColor(QColor()));
            result.setPoint(i, 0, 0);
            result.setTextAlignment(i, 0);
            result.setTextType(i, 0);
            continue;
        }
        result.setString(i, pool->getString(text[i]));
        result.setFont(i, pool->getQFont(font[i]));
        result.setColor(i, KColor(pool->getQColor(color[i])));
        result.setBKColor(i, KColor(pool->getQColor(backgroundColor[i])));
        result.setPoint(i, pointX[i], pointY[i]);
        result.setTextAlignment(i, textAlignment[i]);
        result.setTextType(i, textType[i]);
    }
    result.setId(textId);
    I18nString::raiseSerialTo(textId);
    return result;
}

bool armI18nString::isImageType(int language) const
{
    // The range is tested before the array is read, so language 16 or -1 is simply not an image.
    return language >= 0 && language < Languages && font[language] == -1;
}

QColor armI18nString::getColor(int language, bool background, const KCompiledData *pool) const
{
    if (language < 0 || language >= Languages)
        return QColor();
    // An invalid background falls through to the text colour, so a caller asking for the
    // background can receive the text colour.
    if (background) {
        const QColor back = pool->getQColor(backgroundColor[language]);
        if (back.isValid())
            return back;
    }
    return pool->getQColor(color[language]);
}

// The font mark is not looked at here; isImageType tells whether the entry holds a picture. Bytes
// that do not decode as PNG give a null image.
QImage armI18nString::getImageText(int language, const KCompiledData *pool) const
{
    if (language < 0 || language >= Languages)
        return QImage();
    QByteArray png = pool->getQByteArray(text[language]);
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImage image;
    image.load(&buffer, "PNG");
    return image;
}
