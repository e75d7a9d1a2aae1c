#ifndef KTWOSTATEBUTTONFACE_H
#define KTWOSTATEBUTTONFACE_H

#include "armrecords.h"
#include "i18nstring.h"
#include "kicon.h"
#include "statetextedit.h"

#include <QImage>
#include <QPoint>


class KControlMultiStateBaseObject;
class QPainter;

// The look of the two-state buttons as their compiled records carry it:
// per state a text (or an image of it) per language, an icon and its
// editor position, and the state's style record.
struct armTwoStateButtonFace
{
    armI18nString text[2];
    int iconPosition[4] = {0, 0, 0, 0};  // x, y of state 0, then of state 1
    int icon[2] = {-1, -1};               // pool icons
    armKTMData style[2];
};
static_assert(sizeof(armTwoStateButtonFace) == 1176, "two-state face record size");

// The painting and the display accessors that the bit button and the
// command button share. The texts come only from the compiled record; the
// source texts exist for the compile side (screens built in code).
class KTwoStateButtonFace
{
public:
    // Gives the button the fill colours of its two states.
    explicit KTwoStateButtonFace(KControlMultiStateBaseObject *button);

    void initFace(KCompiledData *pool, const armTwoStateButtonFace &record);
    void compileFace(KCompiledData *pool, armTwoStateButtonFace &record);

    // Designer side: the text a state shows in every language.
    void setSourceText(int state, const QString &text);
    QString sourceText(int state) const;

    void paint();

    QString getText(int state) const;
    QPoint getTextPosition(int state) const;
    int textAlignment(int state) const;
    QFont stateFont(int state) const;
    QColor fontColor(int state) const;
    QColor bkfontColor(int state) const;
    QColor currentFontColor() const;
    // Editor side: a state's text and how it shows. They stand before the
    // compiled record's values and are compiled for every language.
    void setText(const QString &text, int state);
    void setTextPosition(const QPoint &position, int state);
    void setTextAlignment(int alignment, int state);
    // Theme colours are resolved by the button's colour theme.
    void setFontColor(const KColor &color, int state);
    void setBKFontColor(const KColor &color, int state);
    int shownState() const;
    int stateCount() const;
    void setStateFont(const QFont &font, int state);
    KIcon getKIcon(int state);
    void setKIcon(const KIcon &icon, int state);
    QPoint getIconPosition(int state) const;
    void setIconPosition(const QPoint &position, int state);

    // Draws a text image the editor rendered (dark on light) in a colour:
    // the darker a pixel, the more of the colour it takes.
    static void drawTextImage(const QImage &image, const QColor &color, QPainter &painter, int x, int y);

private:
    static bool isState(int state) { return state == 0 || state == 1; }
    int resolved(int state) const;
    // The edits of a state, null outside the states.
    StateTextEdit *edited(int state);
    I18nString compiledSource(int state) const;
    int language() const;

    KControlMultiStateBaseObject *m_button;
    armI18nString m_text[2];
    QString m_sourceText[2];
    StateTextEdit m_edited[2];
    KIcon m_icon[2];
    int m_iconId[2] = {-1, -1};
    QPoint m_iconPosition[2];
    int m_cachedState = -1;
    int m_cachedLanguage = -1;
    QImage m_cachedImage;
    bool m_firstPaint = false;
};

#endif // KTWOSTATEBUTTONFACE_H
