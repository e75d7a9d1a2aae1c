#ifndef KCOLORTHEMEQTWIDGET_H
#define KCOLORTHEMEQTWIDGET_H

#include "kcolorthemeobject.h"

class QWidget;

// The theme part of a plain Qt widget (keyboard labels and keys), mixed in
// beside the widget's Qt base. The widget is coloured through a style sheet
// whose selector matches the widget's "objID" property; the sheet holds
// colour indices, so one sheet serves every theme. It does not blink.
//
// Use: at construction set the property "objID" to objID(), set the brushes
// and pens and call setIndexStyleSheet(); at the start of each paint event
// call setStyleSheet(this).
class KColorThemeQtWidget : public KColorThemeObjectBase
{
public:
    KColorMapping *defaultColorTheme() override;
    void setFillBrush(const KBrush &brush) override;
    void setLinePen(const KPen &pen) override;
    void setFontPen(const KPen &pen) override;

    // The object's address in decimal: unique among live objects.
    QString objID() const;
    QString indexStyleSheet() const { return m_indexStyleSheet; }
    // Rebuilds the sheet of colour indices from the fill brush, the line pen
    // (a frame, when it has a colour) and the font pen.
    void setIndexStyleSheet();
    // Applies the sheet in the colours of the widget's theme, or clears the
    // widget's sheet while the colour theme is off.
    void setStyleSheet(QWidget *widget);

protected:
    KColorThemeQtWidget() = default;
    ~KColorThemeQtWidget() = default;

private:
    QString m_indexStyleSheet;
    QWidget *m_target = nullptr;
};

#endif // KCOLORTHEMEQTWIDGET_H
