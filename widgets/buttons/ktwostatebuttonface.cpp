/*
 * Keeps the look of a button with states 0 and 1 and paints the state the button shows. initFace
 * loads the compiled record, compileFace writes it back, and in between the accessors answer from
 * the editor's edits and source texts first and from the loaded record second. Pool ids are turned
 * into strings, fonts, colours and icons only when asked for. Fills, pens and style records live
 * in the button, so the face must not outlive it. paint lets StateBody draw the body, then puts a
 * tinted text image or plain text on top.
 */
#include "ktwostatebuttonface.h"

#include "abstracti18nengine.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kcontrolmultistatebaseobject.h"
#include "statebody.h"
#include "ktmdata.h"

#include <QPainter>

namespace {

// Alignments count row by row through a 3 by 3 grid, so 0 is top left, 4 the centre and 8 bottom
// right.
constexpr int LastAlignment = 8;

} // namespace

KTwoStateButtonFace::KTwoStateButtonFace(KControlMultiStateBaseObject *button) : m_button(button)
{
    const int themeColours[2] = {24, 30};
    for (int s = 0; s < 2; ++s) {
        KBrush fill;
        fill.setKColor(KColor(themeColours[s]));
        m_button->setFillBrush(fill, s);
    }
}

void KTwoStateButtonFace::initFace(KCompiledData *pool, const armTwoStateButtonFace &record)
{
    for (int s = 0; s < 2; ++s) {
        m_text[s] = record.text[s];
        // The record holds the points flat: state 1 takes its x from index 2 and its y from index
        // 3.
        m_iconPosition[s] = QPoint(record.iconPosition[2 * s], record.iconPosition[2 * s + 1]);
        m_iconId[s] = record.icon[s];
        // The style goes straight into the button's own state data; the face keeps no copy.
        record.style[s].getData(pool, m_button->stateData(s));
    }
    // Makes the next paint start the blink timers and forget a text image cached from an earlier
    // record.
    m_firstPaint = true;
}

void KTwoStateButtonFace::compileFace(KCompiledData *pool, armTwoStateButtonFace &record)
{
    for (int s = 0; s < 2; ++s) {
        // A source text replaces the loaded text for every language. Without one, the loaded text
        // is copied and the edits are laid over the copy, so moving a text keeps its translations.
        // An empty source text counts as none.
        if (!m_sourceText[s].isEmpty()) {
            I18nString text = compiledSource(s);
            record.text[s].setString(pool, text, m_button->defaultColorTheme());
        } else {
            record.text[s] = m_text[s];
            m_edited[s].applyTo(record.text[s], pool);
        }
        record.iconPosition[2 * s] = m_iconPosition[s].x();
        record.iconPosition[2 * s + 1] = m_iconPosition[s].y();
        // The icon is fetched and pooled anew instead of copying m_iconId, because that id belongs
        // to the pool getKIcon reads, which need not be `pool`. This also covers an icon that was
        // never painted.
        const KIcon icon = getKIcon(s);
        record.icon[s] = icon.isNull() ? -1 : pool->getObjId(icon.getIcon(), m_button->width(), m_button->height());
        record.style[s].setData(pool, m_button->stateData(s));
    }
}

void KTwoStateButtonFace::setSourceText(int state, const QString &text)
{
    // A negative state is ignored here and not taken as the shown one; setText resolves it before
    // calling.
    if (isState(state))
        m_sourceText[state] = text;
}

QString KTwoStateButtonFace::sourceText(int state) const
{
    return isState(state) ? m_sourceText[state] : QString();
}

int KTwoStateButtonFace::resolved(int state) const
{
    // Any negative state means the one shown now: with state 1 on screen, -1 gives 1. Other values
    // pass unchanged, 5 stays 5, so callers still have to check isState before indexing.
    return state < 0 ? m_button->currentControlState() : state;
}

int KTwoStateButtonFace::language() const
{
    const int index = AbstractI18NEngine::findCurrentLocaleIndex(m_button);
    // The result indexes the per-language arrays of the record, so an index outside them falls
    // back to language 0.
    return index >= 0 && index < armI18nString::Languages ? index : 0;
}

QString KTwoStateButtonFace::getText(int state) const
{
    state = resolved(state);
    if (!isState(state))
        return QString();
    // Asked before the image check, so a source text also hides a text image.
    if (!m_sourceText[state].isEmpty())
        return m_sourceText[state];
    if (m_text[state].isImageType(language()))
        return QString();
    return KCompiledData::getInstance()->getString(m_text[state].text[language()]);
}

QPoint KTwoStateButtonFace::getTextPosition(int state) const
{
    state = resolved(state);
    if (!isState(state))
        return QPoint();
    if (m_edited[state].position)
        return *m_edited[state].position;
    return QPoint(m_text[state].pointX[language()], m_text[state].pointY[language()]);
}

int KTwoStateButtonFace::textAlignment(int state) const
{
    state = resolved(state);
    if (!isState(state))
        return 4;  // Center
    // A typed text is compiled centred unless the editor aligned it.
    const bool typed = !m_sourceText[state].isEmpty();
    return m_edited[state].alignment.value_or(typed ? 4 : m_text[state].textAlignment[language()]);
}

QFont KTwoStateButtonFace::stateFont(int state) const
{
    state = resolved(state);
    // Also checks the button's own state count, so a button with fewer than two states gives a
    // default font for a state it lacks.
    if (state < 0 || state >= m_button->totalControlState() || !isState(state))
        return QFont();
    if (m_edited[state].font)
        return *m_edited[state].font;
    return KCompiledData::getInstance()->getQFont(m_text[state].font[language()]);
}

QColor KTwoStateButtonFace::fontColor(int state) const
{
    state = resolved(state);
    if (!isState(state))
        return QColor();
    if (m_edited[state].color)
        return *m_edited[state].color;
    return KCompiledData::getInstance()->getQColor(m_text[state].color[language()]);
}

QColor KTwoStateButtonFace::bkfontColor(int state) const
{
    state = resolved(state);
    if (!isState(state))
        return QColor();
    if (m_edited[state].background)
        return *m_edited[state].background;
    return KCompiledData::getInstance()->getQColor(m_text[state].backgroundColor[language()]);
}

QColor KTwoStateButtonFace::currentFontColor() const
{
    const int state = m_button->currentControlState();
    if (!isState(state))
        return QColor();
    // While the font blinks, the text takes its background colour.
    return m_button->isFontBlinking(state) ? bkfontColor(state) : fontColor(state);
}

StateTextEdit *KTwoStateButtonFace::edited(int state)
{
    state = resolved(state);
    if (!isState(state))
        return nullptr;
    // update() only schedules a paint, so the value the caller writes through the returned pointer
    // is in place before it is drawn.
    m_button->update();
    return &m_edited[state];
}

void KTwoStateButtonFace::setText(const QString &text, int state)
{
    state = resolved(state);
    setSourceText(state, text);
    m_button->update();
}

void KTwoStateButtonFace::setTextPosition(const QPoint &position, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->position = position;
}

void KTwoStateButtonFace::setTextAlignment(int alignment, int state)
{
    // A value outside 0 to 8 leaves the earlier alignment standing.
    if (alignment < 0 || alignment > LastAlignment)
        return;
    if (StateTextEdit *edit = edited(state))
        edit->alignment = alignment;
}

void KTwoStateButtonFace::setFontColor(const KColor &color, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->color = StateTextEdit::themeColor(color, m_button->defaultColorTheme());
}

void KTwoStateButtonFace::setBKFontColor(const KColor &color, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->background = StateTextEdit::themeColor(color, m_button->defaultColorTheme());
}

int KTwoStateButtonFace::shownState() const
{
    return m_button->currentControlState();
}

int KTwoStateButtonFace::stateCount() const
{
    return m_button->totalControlState();
}

void KTwoStateButtonFace::setStateFont(const QFont &font, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->font = font;
}

I18nString KTwoStateButtonFace::compiledSource(int state) const
{
    // compileFace calls this only when a source text is set, so getText returns that text and not
    // a loaded one.
    return m_edited[state].source(getText(state), m_button->font());
}

KIcon KTwoStateButtonFace::getKIcon(int state)
{
    state = resolved(state);
    if (!isState(state))
        return KIcon();
    if (m_iconId[state] >= 0) {
        const QIcon icon = KCompiledData::getInstance()->getQIcon(m_iconId[state]);
        m_icon[state].setIcon(icon);
        m_icon[state].setName(QString::number(icon.cacheKey()));
        // Clearing the id makes the pool lookup happen once; later calls return the kept icon.
        m_iconId[state] = -1;
    }
    return m_icon[state];
}

void KTwoStateButtonFace::setKIcon(const KIcon &icon, int state)
{
    state = resolved(state);
    if (!isState(state))
        return;
    m_icon[state] = icon;
    // Drops a pool icon still waiting to be loaded, which getKIcon would otherwise put over the
    // new one.
    m_iconId[state] = -1;
    m_button->repaint();
}

QPoint KTwoStateButtonFace::getIconPosition(int state) const
{
    state = resolved(state);
    return isState(state) ? m_iconPosition[state] : QPoint();
}

void KTwoStateButtonFace::setIconPosition(const QPoint &position, int state)
{
    state = resolved(state);
    // The far edge still counts as inside: on a 90 by 40 button (90, 40) is taken and (91, 0)
    // refused. paint doesn't read this position; StateBody places the icon by its inset.
    if (!isState(state) || position.x() > m_button->width() || position.y() > m_button->height())
        return;
    m_iconPosition[state] = position;
    m_button->repaint();
}

void KTwoStateButtonFace::drawTextImage(const QImage &image, const QColor &color, QPainter &painter, int x, int y)
{
    // Gives 32-bit pixels with plain alpha to write to. scanLine detaches shared data, so the
    // caller's image, here the cached one, stays unchanged.
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < tinted.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(tinted.scanLine(row));
        for (int column = 0; column < tinted.width(); ++column) {
            // Opaque black gives 255 and takes the full colour, opaque white gives 0 and vanishes,
            // and a grey of 128 gives 127. Black with alpha 100 gives 100.
            const int coverage = (255 - qGray(line[column])) * qAlpha(line[column]) / 255;
            line[column] = qRgba(color.red(), color.green(), color.blue(), coverage);
        }
    }
    painter.drawImage(x, y, tinted);
}

void KTwoStateButtonFace::paint()
{
    QWidget *widget = m_button;
    const int s = m_button->currentControlState();
    if (m_firstPaint) {
        StateBody::startBlinking(*m_button, s);
        m_cachedState = -1;
        m_firstPaint = false;
    }
    widget->setAutoFillBackground(false);
    // From here on s indexes two-element arrays, so any other state has to leave now.
    if (!isState(s)) {
        m_button->paintNullState(nullptr);
        return;
    }
    const int L = language();
    const armI18nString &text = m_text[s];
    const StateTextEdit &edit = m_edited[s];
    KCompiledData *pool = KCompiledData::getInstance();
    const bool imageText = text.isImageType(L) && m_sourceText[s].isEmpty();
    // Set before the painter is opened, because a painter on a widget starts with the widget's
    // font, and drawPlacedText measures with that font too. Without an edited or recorded font the
    // widget keeps its own.
    if (!imageText && (edit.font || text.font[L] >= 0))
        widget->setFont(stateFont(s));

    const int W = widget->width();
    const int H = widget->height();
    const QRect R(0, 0, W, H);
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    KBrush fill = m_button->currentFillBrush();
    KPen line = m_button->currentLinePen();
    KColorMapping *theme = m_button->defaultColorTheme();
    const QBrush brush = theme->generateBrush(fill, R);
    const QPen pen = theme->generatePen(line, R);
    painter.setBrush(brush);
    painter.setPen(pen);
    // drawRect with a one pixel pen covers one pixel more than its rectangle each way, so a 100 by
    // 40 widget gets a 99 by 39 outline while the fill uses the full area.
    const int inset = StateBody::paint(painter, *m_button, s, R, R.adjusted(0, 0, -1, -1), getKIcon(s).getIcon());

    const QColor color = edit.paintingColor(m_button->isFontBlinking(s), pool->getQColor(text.color[L]),
                                            pool->getQColor(text.backgroundColor[L]));
    if (imageText) {
        // One image is kept, for one state and language. The colour is no part of the key because
        // the tint is applied at each draw, so blinking needs no reload.
        if (m_cachedState != s || m_cachedLanguage != L) {
            m_cachedImage = text.getImageText(L, pool);
            m_cachedState = s;
            m_cachedLanguage = L;
        }
        if (!m_cachedImage.isNull())
            drawTextImage(m_cachedImage, color, painter, 0, 0);
        return;
    }
    const QString T = getText(s);
    const int A = textAlignment(s);
    // A recorded alignment isn't range checked on loading, and 9 would make alignmentFlags read
    // past its three rows.
    if (T.isEmpty() || A < 0 || A > LastAlignment)
        return;
    painter.setPen(QPen(color));
    // An edited position forces placement by point; otherwise a text recorded as aligned in the
    // box would ignore it.
    const int placement = edit.position ? 1 : text.textType[L];
    StateBody::drawPlacedText(painter, *widget, T, A, placement, getTextPosition(s), inset);
}
