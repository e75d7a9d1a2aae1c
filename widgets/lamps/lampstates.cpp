/*
 * Keeps the texts, icons and mapping values of a control's states, and answers which state a value
 * names. A state's text can come from three layers: a typed source text wins, then the editor's
 * changes held in a StateTextEdit, then the compiled entry with its values per language. append()
 * fills the table from loaded records and compile() turns the layers back into a record. Fills,
 * lines and blinking are not kept here but passed on to the control. In most accessors a negative
 * state means the one now shown.
 */
#include "lampstates.h"

#include "abstracti18nengine.h"
#include "kcompileddata.h"
#include "kcontrolenums.h"
#include "kcontrolmultistatebaseobject.h"
#include "kmarqueelogic.h"
#include "ktmdata.h"

KLampStates::KLampStates(KControlMultiStateBaseObject *control) : m_control(control)
{
}

// Only the state list is resized; mappingValues() makes up for values that are missing.
void KLampStates::setCount(int n)
{
    m_states.resize(qBound(0, n, int(MaxStates)));
}

void KLampStates::clear()
{
    m_states.clear();
    m_mappingValues.clear();
    // The cached image is keyed by state and language alone, so without this a new table could
    // show the old table's picture.
    forgetTextImage();
}

// Call clear() before the first append: the state and its mapping value are added to separate
// lists and belong together by index only. States past MaxStates are dropped.
void KLampStates::append(KCompiledData *pool, int mappingValue, const armI18nString &text,
                         const QPoint &iconPosition, int iconId, const armKTMData &style)
{
    if (m_states.size() >= MaxStates)
        return;
    // Taken before the append, so it is the index of the new state and of its style in the
    // control.
    const int number = m_states.size();
    m_states.append(State{text, iconPosition, iconId, KIcon(), StateTextEdit()});
    m_mappingValues.append(QString::number(mappingValue));
    style.getData(pool, m_control->stateData(number));
}

void KLampStates::compile(KCompiledData *pool, int state, int &mappingValue, armI18nString &text,
                          QPoint &iconPosition, int &iconId, armKTMData &style)
{
    // A missing value, or text that is no int, compiles to 0.
    mappingValue = mappingValues().value(state).toInt();
    const StateTextEdit edit = isState(state) ? m_states.at(state).edit : StateTextEdit();
    // A typed text is compiled afresh with the state's edits; otherwise the loaded text is copied
    // and the edits are laid over it. With neither, `text` stays as the caller passed it.
    if (!m_sourceTexts.value(state).isEmpty()) {
        I18nString source = edit.source(getText(state), m_control->font());
        text.setString(pool, source, m_control->defaultColorTheme());
    } else if (isState(state)) {
        text = m_states.at(state).text;
        edit.applyTo(text, pool);
    }
    iconPosition = getIconPosition(state);
    const KIcon icon = getKIcon(state);
    iconId = icon.isNull() ? -1 : pool->getObjId(icon.getIcon(), m_control->width(), m_control->height());
    style.setData(pool, m_control->stateData(state));
}

QStringList KLampStates::mappingValues() const
{
    // Pads a copy and leaves the stored list alone: three states with the values "5" and "6" give
    // "5", "6", "0".
    QStringList values = m_mappingValues;
    while (values.size() < m_states.size())
        values.append(QStringLiteral("0"));
    return values;
}

// Returns the state count N, one past the last state, when none matches. beginPaint() paints that
// as the null state and KMultiStateButton::nextState() knows how to step on from it. If several
// bits name states, the first in the list wins.
int KLampStates::stateOf(qint64 value, int mappingType, int commandDataType) const
{
    const int N = m_states.size();
    if (mappingType == KMultiStateControlEnums::Numeric)
        return KMarqueeLogic::numericState(value, mappingValues(), N, commandDataType);
    if (mappingType == KMultiStateControlEnums::Bitwise) {
        const QList<int> named = KMarqueeLogic::bitwiseStates(value, mappingValues(), N);
        return named.isEmpty() ? N : named.first();
    }
    return N;
}

// The number of texts sets the number of states, empty strings included: three texts make three
// states, and an empty list leaves none.
void KLampStates::setSourceTexts(const QStringList &texts)
{
    m_sourceTexts = texts.mid(0, MaxStates);
    setCount(m_sourceTexts.size());
}

namespace {

KBrush plainBrush(const QString &color)
{
    KBrush brush;
    brush.setKColor(KColor(QColor(color)));
    return brush;
}

} // namespace

void KLampStates::setSourceColors(const QStringList &colors)
{
    m_sourceColors = colors.mid(0, MaxStates);
    for (int i = 0; i < m_sourceColors.size(); ++i)
        m_control->setFillBrush(plainBrush(m_sourceColors.at(i)), i);
}

void KLampStates::setSourceBlinkColors(const QStringList &colors)
{
    m_sourceBlinkColors = colors.mid(0, MaxStates);
    applyBlink();
}

void KLampStates::setBlinkTime(int ms)
{
    m_blinkTime = ms;
    applyBlink();
}

// Run by both setters, so the colours and the time may be set in either order. With a time of 500,
// a state with a colour gets 500 and one with an empty colour gets 0.
void KLampStates::applyBlink()
{
    for (int i = 0; i < m_sourceBlinkColors.size(); ++i) {
        const bool blinks = !m_sourceBlinkColors.at(i).isEmpty();
        if (blinks)
            m_control->setFillBrushBlink(plainBrush(m_sourceBlinkColors.at(i)), i);
        m_control->setFillBlinkTime(blinks ? m_blinkTime : 0, i);
    }
}

// The shown state may itself lie outside the table, so callers still have to test the result with
// isState().
int KLampStates::resolved(int state) const
{
    return state < 0 ? m_control->currentControlState() : state;
}

// The pointer leads into m_states and holds only until the table is resized or cleared.
const armI18nString *KLampStates::entry(int state) const
{
    state = resolved(state);
    return isState(state) ? &m_states.at(state).text : nullptr;
}

int KLampStates::language() const
{
    const int index = AbstractI18NEngine::findCurrentLocaleIndex(m_control);
    // An index with no slot in the text record falls back to language 0.
    return index >= 0 && index < armI18nString::Languages ? index : 0;
}

bool KLampStates::isImageText(int state) const
{
    const armI18nString *text = entry(state);
    // A typed text replaces a compiled image, so such a state is drawn as text.
    return text && text->isImageType(language()) && m_sourceTexts.value(resolved(state)).isEmpty();
}

StateTextEdit *KLampStates::edited(int state)
{
    state = resolved(state);
    if (!isState(state))
        return nullptr;
    forgetTextImage();
    // Asked for before the caller changes the edit, which works because update() only schedules
    // the paint.
    m_control->update();
    return &m_states[state].edit;
}

const StateTextEdit *KLampStates::editOf(int state) const
{
    state = resolved(state);
    return isState(state) ? &m_states.at(state).edit : nullptr;
}

// An empty typed text counts as none. An image text or an unknown state gives a null string, on
// which the button draws no text.
QString KLampStates::getText(int state) const
{
    const QString source = m_sourceTexts.value(resolved(state));
    if (!source.isEmpty())
        return source;
    const armI18nString *text = entry(state);
    if (!text || text->isImageType(language()))
        return QString();
    return KCompiledData::getInstance()->getString(text->text[language()]);
}

QPoint KLampStates::getTextPosition(int state) const
{
    const armI18nString *text = entry(state);
    if (!text)
        return QPoint();
    const QPoint compiled(text->pointX[language()], text->pointY[language()]);
    // editOf() cannot be null here: entry() has already found the same state.
    return editOf(state)->position.value_or(compiled);
}

int KLampStates::textAlignment(int state) const
{
    const armI18nString *text = entry(state);
    if (!text)
        return KMultiStateControlEnums::Center;
    // A typed text is compiled centred unless the editor aligned it.
    const bool typed = !m_sourceTexts.value(resolved(state)).isEmpty();
    return editOf(state)->alignment.value_or(typed ? int(KMultiStateControlEnums::Center)
                                                   : text->textAlignment[language()]);
}

int KLampStates::textPlacement(int state) const
{
    const armI18nString *text = entry(state);
    if (!text)
        return 0;
    // A position set by the editor switches the placement to 1, whatever the compiled text says.
    return editOf(state)->position ? 1 : text->textType[language()];
}

QFont KLampStates::stateFont(int state) const
{
    // Here -1 is the shown state and anything lower gives a default font; the two colour getters
    // below follow the same rule.
    const armI18nString *text = state < -1 ? nullptr : entry(state);
    if (!text)
        return QFont();
    const StateTextEdit *edit = editOf(state);
    return edit->font ? *edit->font : KCompiledData::getInstance()->getQFont(text->font[language()]);
}

QColor KLampStates::fontColor(int state) const
{
    const armI18nString *text = state < -1 ? nullptr : entry(state);
    if (!text)
        return QColor();
    const StateTextEdit *edit = editOf(state);
    return edit->color ? *edit->color : KCompiledData::getInstance()->getQColor(text->color[language()]);
}

QColor KLampStates::bkfontColor(int state) const
{
    const armI18nString *text = state < -1 ? nullptr : entry(state);
    if (!text)
        return QColor();
    const StateTextEdit *edit = editOf(state);
    return edit->background ? *edit->background
                            : KCompiledData::getInstance()->getQColor(text->backgroundColor[language()]);
}

QColor KLampStates::paintingTextColor(int state) const
{
    // Resolved first because isFontBlinking() below is passed the number directly.
    state = resolved(state);
    const armI18nString *text = entry(state);
    if (!text)
        return QColor();
    const KCompiledData *pool = KCompiledData::getInstance();
    return editOf(state)->paintingColor(m_control->isFontBlinking(state), pool->getQColor(text->color[language()]),
                                        pool->getQColor(text->backgroundColor[language()]));
}

void KLampStates::setText(const QString &text, int state)
{
    state = resolved(state);
    if (!isState(state))
        return;
    // Grows the list up to this state: setting state 2 on an empty list adds three empty strings,
    // and states 0 and 1 keep their compiled text.
    while (m_sourceTexts.size() <= state)
        m_sourceTexts.append(QString());
    m_sourceTexts[state] = text;
    forgetTextImage();
    m_control->update();
}

void KLampStates::setTextPosition(const QPoint &position, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->position = position;
}

void KLampStates::setTextAlignment(int alignment, int state)
{
    // Tested before edited(), so a refused alignment causes no repaint.
    if (alignment < KMultiStateControlEnums::TopLeft || alignment > KMultiStateControlEnums::BottomRight)
        return;
    if (StateTextEdit *edit = edited(state))
        edit->alignment = alignment;
}

void KLampStates::setFontColor(const KColor &color, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->color = StateTextEdit::themeColor(color, m_control->defaultColorTheme());
}

void KLampStates::setBKFontColor(const KColor &color, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->background = StateTextEdit::themeColor(color, m_control->defaultColorTheme());
}

void KLampStates::setStateFont(const QFont &font, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->font = font;
}

int KLampStates::shownState() const
{
    return m_control->currentControlState();
}

KIcon KLampStates::getKIcon(int state)
{
    state = resolved(state);
    if (!isState(state))
        return KIcon();
    State &s = m_states[state];
    // The pool icon is fetched on first use, and the id is then set to -1 so that later calls
    // return the stored icon.
    if (s.iconId >= 0) {
        const QIcon icon = KCompiledData::getInstance()->getQIcon(s.iconId);
        s.icon.setIcon(icon);
        s.icon.setName(QString::number(icon.cacheKey()));
        s.iconId = -1;
    }
    return s.icon;
}

void KLampStates::setKIcon(const KIcon &icon, int state)
{
    state = resolved(state);
    if (!isState(state))
        return;
    m_states[state].icon = icon;
    // Without this, the next getKIcon() would replace the new icon with the one from the pool.
    m_states[state].iconId = -1;
    m_control->update();
}

QImage KLampStates::textImage(int state)
{
    state = resolved(state);
    const int L = language();
    // One image is cached, for one state and language; code that changes a text has to call
    // forgetTextImage().
    if (m_imageState != state || m_imageLanguage != L) {
        const armI18nString *text = entry(state);
        m_image = text ? text->getImageText(L, KCompiledData::getInstance()) : QImage();
        m_imageState = state;
        m_imageLanguage = L;
    }
    return m_image;
}

QPoint KLampStates::getIconPosition(int state) const
{
    state = resolved(state);
    return isState(state) ? m_states.at(state).iconPosition : QPoint();
}

void KLampStates::setIconPosition(const QPoint &position, int state)
{
    state = resolved(state);
    // Positions beyond the right or bottom edge are ignored: at a width of 100, x = 100 is
    // accepted and 101 is not.
    if (!isState(state) || position.x() > m_control->width() || position.y() > m_control->height())
        return;
    m_states[state].iconPosition = position;
    m_control->update();
}
