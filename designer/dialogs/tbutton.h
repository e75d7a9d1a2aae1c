#ifndef TBUTTON_H
#define TBUTTON_H

#include "bordertype.h"
#include "kaction.h"
#include "style.h"

#include <QPushButton>

// Holds the style of a widget whose look is built from it.
class KStyleBase
{
public:
    virtual Style getStyles() { return m_style; }
    virtual void setStyles(Style style) { m_style = style; }

protected:
    ~KStyleBase() = default;

    Style m_style;
};

// A push button whose whole look comes from its border kind and its style:
// a style sheet per border kind, with and without gradient; the round kind
// is painted as an ellipse under the text. Its clicks, presses, releases
// and toggles are passed on as the settings of the action attached to each.
class TButton : public QPushButton, public KStyleBase
{
    Q_OBJECT
    Q_PROPERTY(KAction clickedAction READ getClickedAction WRITE setClickedAction)
    Q_PROPERTY(KAction pressedAction READ getPressedAction WRITE setPressedAction)
    Q_PROPERTY(KAction releasedAction READ getReleasedAction WRITE setReleasedAction)
    Q_PROPERTY(KAction toggledAction READ getToggledAction WRITE setToggledAction)
    Q_PROPERTY(BorderType bordertype READ getBorderType WRITE setBorderType)
    Q_PROPERTY(Style styles READ getStyles WRITE setStyles)

public:
    explicit TButton(QWidget *parent = nullptr);

    KAction getClickedAction() const { return m_clickedAction; }
    void setClickedAction(KAction action) { m_clickedAction = action; }
    KAction getPressedAction() const { return m_pressedAction; }
    void setPressedAction(KAction action) { m_pressedAction = action; }
    KAction getReleasedAction() const { return m_releasedAction; }
    void setReleasedAction(KAction action) { m_releasedAction = action; }
    KAction getToggledAction() const { return m_toggledAction; }
    void setToggledAction(KAction action) { m_toggledAction = action; }

    BorderType getBorderType() const { return m_borderType; }
    void setBorderType(BorderType type);
    void setStyles(Style style) override;

    // The style sheet of a border kind and style; empty for a kind the
    // button has no sheet for, which then keeps its sheet.
    static QString styleSheetFor(BorderType::BorderInfo kind, const Style &style);

signals:
    void clickedAction(KACTION_PACKDATA setting);
    void pressedAction(KACTION_PACKDATA setting);
    void releasedAction(KACTION_PACKDATA setting);
    void toggledAction(KACTION_PACKDATA setting);

public slots:
    void clickedSlot();
    void pressedSlot();
    void releasedSlot();
    void toggledSlot(bool);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateStyleSheet();

    KAction m_clickedAction;
    KAction m_pressedAction;
    KAction m_releasedAction;
    KAction m_toggledAction;
    BorderType m_borderType;
};

#endif // TBUTTON_H
