#ifndef HDESIGNERWIDGET_H
#define HDESIGNERWIDGET_H

#include "kcolorthemeobject.h"

#include <QBrush>
#include <QTimer>
#include <QWidget>

class KColorMapping;

// The root of a screen: its background, filled with the screen's themed
// fill brush, and the colour theme the screen's controls paint with (they
// ask their nearest themed ancestor). It keeps the whole colour-theme state
// of a themed object and exchanges it as a Base64 text record; the widget
// factory builds it from a theme name and such a record.
class HDesignerWidget : public QWidget, public KColorThemeObjectBase
{
    Q_OBJECT
    Q_INTERFACES(KColorThemeObject)
    Q_PROPERTY(QString __zqeditor_p_widget_stream READ _widgetStreamExport WRITE _widgetStreamImport)

public:
    explicit HDesignerWidget(QWidget *parent = nullptr);

    KColorMapping *defaultColorTheme() override;
    // The theme of that name; an unknown name falls back to the default theme.
    void setDefaultColorTheme(const QString &name);
    // The name it was given, as the screen's record names it.
    QString defaultColorThemeName() const { return m_themeName; }

    void setFillBrush(const KBrush &brush) override;
    void setLinePen(const KPen &pen) override;
    void setFontPen(const KPen &pen) override;
    void setFillBrushBlink(const KBrush &brush) override;
    void setLinePenBlink(const KPen &pen) override;
    void setFontPenBlink(const KPen &pen) override;
    void setFillBlinkTime(int ms) override;
    void setLineBlinkTime(int ms) override;
    void setFontBlinkTime(int ms) override;

    // A stream head alone: the root compiles no record of its own.
    virtual QString _compileStreamExport();
    // Takes the record's values and nothing else: no timer, no repaint.
    virtual void _compileStreamImport(const QString &record);
    virtual QString _widgetStreamExport();
    // Takes the record's values, starts the blink timers whose times are
    // above 0 and repaints.
    virtual void _widgetStreamImport(const QString &record);

protected slots:
    void fontblinkTimeup();
    void fillblinkTimeup();
    void lineblinkTimeup();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void readRecord(const QString &record);
    // The blink-time rule shared by fill, line and font.
    void setBlinkTime(int ms, int &time, bool &phase, QTimer &timer);

    KColorMapping *m_theme = nullptr;
    QString m_themeName;
    QTimer m_fontTimer;
    QTimer m_fillTimer;
    QTimer m_lineTimer;
    bool m_brushReady = false;
    QBrush m_background;
};

#endif // HDESIGNERWIDGET_H
