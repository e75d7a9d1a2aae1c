/*
 * Restores a static text from its compiled record, paints it and writes it back. initWidget reads
 * the record and then the mouse transparency, and compileDataExport writes them in the same order.
 * What is shown is decided at each paint: a run-time text stands before the external or compiled
 * one, and a picture entry is drawn when no run-time text is set. Font and colour changes from the
 * editor stay in m_edit, apart from m_text, and apply to whichever valid language is current.
 */
#include "kstatictext.h"

#include "abstractanimationservice.h"
#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "kcompileddata.h"
#include "kgraphicsrecords.h"
#include "ktextcompiler.h"
#include "kthemedbackground.h"

#include <QPainter>

namespace {

KBrush colorBrush(int index)
{
    KBrush brush;
    brush.setKColor(KColor(index));
    return brush;
}

KPen colorPen(int index)
{
    KPen pen;
    // Just the brush is set; width and style stay as a new KPen has them.
    pen.setKBrush(colorBrush(index));
    return pen;
}

} // namespace

KStaticText::KStaticText(QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    setFillBrush(colorBrush(24));
    setLinePen(colorPen(18));
    setFontPen(colorPen(6));
}

// The table is indexed by Type, and each entry joins one vertical and one horizontal Qt alignment
// flag. Center is 4, so flags[4] = 0x84, which is AlignVCenter (0x80) with AlignHCenter (0x04).
// paintEvent takes 0 as a sign to draw no text.
int KStaticText::alignmentFlags(int type)
{
    static const int flags[] = {0x21, 0x24, 0x22, 0x81, 0x84, 0x82, 0x41, 0x44, 0x42};
    return type >= 0 && type <= BottomRight ? flags[type] : 0;
}

void KStaticText::initWidget(KDataStream &stream)
{
    armKStaticText record;
    KGraphicsRecords::readRaw(stream, record);
    KCompiledData *pool = KCompiledData::getInstance();
    KControlBaseObject::initWidget(pool, &record.base);
    m_text = record.text;
    m_recordValue = record.recordValue;
    // Leaves the blink timers to the first paintEvent, which also drops the cached picture, as
    // that may belong to the replaced m_text.
    m_firstPaint = true;
    KGraphicsRecords::readMouseTransparency(stream, this);
}

void KStaticText::compileDataExport(KDataStream &stream)
{
    armKStaticText record;
    KCompiledData *pool = KCompiledData::getInstance();
    KControlBaseObject::compileDataExport(pool, &record.base);
    // A text typed for the widget is compiled in the widget's font and its
    // font pens' colours; otherwise the restored record travels on.
    const KTextCompiler::Look look{m_edit.font.value_or(font()),
                                   m_edit.color ? KColor(*m_edit.color) : fontPen().brush().color(),
                                   m_edit.background ? KColor(*m_edit.background) : fontPenBlink().brush().color(), 4};
    // Texts typed per language win over a run-time text; without either, the editor's changes are
    // applied to a copy of the restored record. The two compiling branches take alignment 4
    // (Center) from the look, while the last starts from the alignments stored in m_text.
    if (!m_languageTexts.isEmpty()) {
        record.text = KTextCompiler::compile(pool, m_languageTexts, look, defaultColorTheme());
    } else if (!m_overrideText.isEmpty()) {
        record.text = KTextCompiler::compile(pool, m_overrideText, look, defaultColorTheme());
    } else {
        record.text = m_text;
        m_edit.applyTo(record.text, pool);
    }
    record.recordValue = m_recordValue;
    KGraphicsRecords::writeRaw(stream, record);
    KGraphicsRecords::writeMouseTransparency(stream, this);
}

// The result indexes the record's per-language arrays, so callers must test for -1 before using
// it.
int KStaticText::currentLanguage() const
{
    const int language = AbstractI18NEngine::findCurrentLocaleIndex(const_cast<KStaticText *>(this));
    return language >= 0 && language < armI18nString::Languages ? language : -1;
}

QString KStaticText::getText() const
{
    // The animation service gives a text switched to an external one.
    if (useExternalText()) {
        AbstractServiceFactory *factory = AbstractServiceFactory::instance();
        const AbstractAnimationService *animation = factory ? factory->animationServiceInterface() : nullptr;
        // With no factory or service the result is an empty text, not the compiled one.
        return animation ? animation->externalText(objectName()) : QString();
    }
    const int language = currentLanguage();
    return language < 0 ? QString() : KCompiledData::getInstance()->getString(m_text.text[language]);
}

void KStaticText::setText(const QString &text)
{
    // Emptying this text brings the compiled one back at the next paint. compileDataExport also
    // compiles it when there are no per-language texts.
    m_overrideText = text;
    update();
}

KStaticText::Type KStaticText::getTextAlign() const
{
    const int language = currentLanguage();
    return Type(language < 0 ? Center : m_text.textAlignment[language]);
}

QColor KStaticText::shownColor(bool alternate) const
{
    const int language = currentLanguage();
    // Tested before the edits, so a language outside the record gives an invalid colour even when
    // an edited one exists.
    if (language < 0)
        return QColor();
    const std::optional<QColor> &edited = alternate ? m_edit.background : m_edit.color;
    if (edited)
        return *edited;
    return KCompiledData::getInstance()->getQColor(alternate ? m_text.backgroundColor[language] : m_text.color[language]);
}

QFont KStaticText::shownFont() const
{
    const int language = currentLanguage();
    if (language < 0)
        return QFont();
    return m_edit.font ? *m_edit.font : KCompiledData::getInstance()->getQFont(m_text.font[language]);
}

KColor KStaticText::fontColor(int)
{
    return KColor(shownColor(false));
}

KColor KStaticText::bkfontColor(int)
{
    return KColor(shownColor(true));
}

void KStaticText::setFontColor(KColor &color, int)
{
    // One value serves every language: shownColor now returns it in place of the compiled colour,
    // and m_text stays unchanged.
    m_edit.color = StateTextEdit::themeColor(color, defaultColorTheme());
    update();
}

void KStaticText::setBKFontColor(KColor &color, int)
{
    m_edit.background = StateTextEdit::themeColor(color, defaultColorTheme());
    update();
}

QFont KStaticText::stateFont(int)
{
    return shownFont();
}

void KStaticText::setStateFont(QFont &font, int)
{
    m_edit.font = font;
    // Makes the next paint of a picture entry fetch its picture again.
    m_imageLanguage = -1;
    update();
}

QColor KStaticText::currentFontColor() const
{
    const int language = currentLanguage();
    if (language < 0)
        return QColor();
    const KCompiledData *pool = KCompiledData::getInstance();
    return m_edit.paintingColor(!m_fontPhase, pool->getQColor(m_text.color[language]),
                                pool->getQColor(m_text.backgroundColor[language]));
}

void KStaticText::paintEvent(QPaintEvent *)
{
    // The flag is raised in initWidget, so a widget that was never restored from a record does not
    // start its timers here.
    if (m_firstPaint) {
        startBlinkTimers();
        m_firstPaint = false;
        m_imageLanguage = -1;
    }
    const int language = currentLanguage();
    const bool imageEntry = language >= 0 && m_text.isImageType(language);
    // Must come before the painter is opened, because QPainter takes the widget's font when it
    // begins.
    if (language >= 0 && !imageEntry)
        setFont(shownFont());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const KThemedLook look{currentFillBrush(), currentLinePen(), frameStyleOption(), defaultColorTheme()};
    KThemedPainting::paintBackground(painter, rect(), look, false);
    KThemedPainting::paintFrame(painter, rect(), look);
    // Background and frame are already drawn, so an unknown language leaves an empty framed field.
    if (language < 0)
        return;

    // A run-time text replaces even a picture entry, but is still placed by the compiled alignment
    // of the current language.
    if (!m_overrideText.isEmpty() || !imageEntry) {
        const QString text = m_overrideText.isEmpty() ? getText() : m_overrideText;
        const int flags = alignmentFlags(m_text.textAlignment[language]);
        if (flags == 0)
            return;
        painter.setPen(QPen(currentFontColor()));
        const int m = KThemedPainting::textMargin(look);
        // Both corner points belong to the rectangle, hence the -1. With width 100 and margin 8 it
        // runs from x = 8 to 91, 84 pixels wide.
        painter.drawText(QRect(QPoint(m, m), QPoint(width() - 1 - m, height() - 1 - m)), flags, text);
        return;
    }

    // The picture is cached untinted per language, so a blink recolours it without another fetch.
    // The language is noted even if the picture is null, which avoids a retry at each paint.
    if (language != m_imageLanguage) {
        m_imageLanguage = language;
        m_image = m_text.getImageText(language, KCompiledData::getInstance());
    }
    if (!m_image.isNull())
        KThemedPainting::drawTintedImage(painter, m_image, currentFontColor(), 0, 0);
}
