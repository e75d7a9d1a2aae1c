#ifndef LAMPSTATES_H
#define LAMPSTATES_H

#include "armrecords.h"
#include "kicon.h"
#include "statetextedit.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QVector>

class KCompiledData;
class KControlMultiStateBaseObject;

// The state table of a lamp or a multi-state button: per state its mapping
// value, its text per language (or an image of it), its icon and the icon's
// editor position. The states' looks live in the control's theme records.
// Accessors take a state index; a negative index means the current state
// and an index past the table gives the type's default.
class KLampStates
{
public:
    // No table holds more states than this.
    static constexpr int MaxStates = 256;

    explicit KLampStates(KControlMultiStateBaseObject *control);

    int count() const { return m_states.size(); }
    // A table of n states with empty texts and no icons.
    void setCount(int n);
    void clear();
    // Appends a state from its compiled fields, its look into the control's
    // theme record of the same number; nothing past MaxStates.
    void append(KCompiledData *pool, int mappingValue, const armI18nString &text, const QPoint &iconPosition,
                int iconId, const armKTMData &style);
    // The compiled fields of a state, for the record writers.
    void compile(KCompiledData *pool, int state, int &mappingValue, armI18nString &text, QPoint &iconPosition,
                 int &iconId, armKTMData &style);

    // The mapping value texts, padded with "0" up to the number of states.
    QStringList mappingValues() const;
    void setMappingValues(const QStringList &values) { m_mappingValues = values; }
    // The state a tag value selects (the null state, count(), when none
    // does): Numeric compares the value in the width of the tag's command
    // data type, Bitwise takes the lowest set bit that a state names.
    int stateOf(qint64 value, int mappingType, int commandDataType) const;

    // Designer side: one state per text, each shown in every language.
    void setSourceTexts(const QStringList &texts);
    QStringList sourceTexts() const { return m_sourceTexts; }
    // Designer side: the fill colour of each state, and the colour each
    // state's fill blinks to ("" for none) every `blinkTime` ms.
    void setSourceColors(const QStringList &colors);
    QStringList sourceColors() const { return m_sourceColors; }
    void setSourceBlinkColors(const QStringList &colors);
    QStringList sourceBlinkColors() const { return m_sourceBlinkColors; }
    void setBlinkTime(int ms);
    int blinkTime() const { return m_blinkTime; }

    // The text entry of a state; null past the table.
    const armI18nString *entry(int state) const;
    // Whether a state shows the picture of its text rather than the text.
    bool isImageText(int state) const;
    int language() const;
    // The display accessors give what the editor changed on a state before
    // the compiled entry's value.
    QString getText(int state) const;
    QPoint getTextPosition(int state) const;
    int textAlignment(int state) const;
    // How the text is placed: 0 by its alignment, 1 at its position.
    int textPlacement(int state) const;
    // For these three only -1 means the current state.
    QFont stateFont(int state) const;
    QColor fontColor(int state) const;
    QColor bkfontColor(int state) const;
    // The colour a state's text is painted in: its second colour while the
    // state's font blinks, else (and when that is unset) its text colour.
    QColor paintingTextColor(int state) const;
    QColor currentFontColor() const { return paintingTextColor(-1); }
    // Loads the state's icon from the pool on first use.
    KIcon getKIcon(int state);
    // Ignored for a state past the table.
    void setKIcon(const KIcon &icon, int state);
    // The picture of a state's image text in the current language, loaded
    // again only when the state or the language changes.
    QImage textImage(int state);
    void forgetTextImage() { m_imageState = -1; }
    QPoint getIconPosition(int state) const;
    // Kept only inside the control's rectangle.
    void setIconPosition(const QPoint &position, int state);

    // Editor side: a state's text and how it shows, ignored for a state
    // past the table. They are compiled for every language.
    void setText(const QString &text, int state);
    void setTextPosition(const QPoint &position, int state);
    void setTextAlignment(int alignment, int state);
    // Theme colours are resolved by the control's colour theme.
    void setFontColor(const KColor &color, int state);
    void setBKFontColor(const KColor &color, int state);
    void setStateFont(const QFont &font, int state);
    int shownState() const;
    int stateCount() const { return count(); }

private:
    struct State
    {
        armI18nString text;
        QPoint iconPosition;
        int iconId = -1;  // -1 once loaded
        KIcon icon;
        StateTextEdit edit;
    };

    int resolved(int state) const;
    void applyBlink();
    // The edits of a state, null past the table.
    StateTextEdit *edited(int state);
    const StateTextEdit *editOf(int state) const;
    bool isState(int state) const { return state >= 0 && state < m_states.size(); }

    KControlMultiStateBaseObject *m_control;
    QVector<State> m_states;
    QStringList m_mappingValues;
    QStringList m_sourceTexts;
    QStringList m_sourceColors;
    QStringList m_sourceBlinkColors;
    int m_blinkTime = 0;
    QImage m_image;
    int m_imageState = -1;
    int m_imageLanguage = -1;
};

#endif // LAMPSTATES_H
