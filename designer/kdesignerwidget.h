#ifndef KDESIGNERWIDGET_H
#define KDESIGNERWIDGET_H

#include "kthemedwidget.h"

#include <QRect>

#include <QtDesigner/private/qdesigner_widget_p.h>

class QDesignerFormWindowInterface;

// The background of a form page in the editor: the screen itself (the form's
// main container) or a page of a container. It takes its colours from the
// form's colour theme and keeps them in its editor settings stream. The
// screen paints its themed fill over the frame (the visible screen area),
// the host's decoration, the grid in the grid's colour and a drop shadow; a
// page paints its fill only and never blinks.
//
// It stays a Qt Designer form widget, so forms store it as "QWidget".
class KDesignerWidget : public KThemedWidget<QDesignerWidget>
{
    Q_OBJECT
    Q_INTERFACES(KColorThemeObject)
    Q_PROPERTY(QString __zqeditor_p_widget_stream READ _widgetStreamExport WRITE _widgetStreamImport DESIGNABLE true
                   SCRIPTABLE true STORED true)

public:
    KDesignerWidget(QDesignerFormWindowInterface *formWindow, QWidget *parent, bool mainContainer);

    bool isMainContainer() const { return m_mainContainer; }

    // The visible screen area inside the widget; null (0, 0, -1, -1) at first.
    QRect getFrame() const { return m_frame; }
    void setFrame(const QRect &frame);

    // The theme the form names, else the global default theme.
    KColorMapping *defaultColorTheme() override;

    // The colour settings as Base64 text: the editor settings stream, and the
    // compiled form whose fill is rendered for the frame's size.
    QString _widgetStreamExport();
    void _widgetStreamImport(const QString &text);
    QString _compileStreamExport();

protected:
    void paintEvent(QPaintEvent *event) override;
    // A page never blinks.
    void startBlinking(QTimer &timer, int ms) override;

protected slots:
    void fontblinkTimeup();
    void fillblinkTimeup();
    void lineblinkTimeup();

private:
    QString streamExport(const KBrush &fill);
    void paintFill(QPainter &painter, const QRect &exposed);
    void paintBackgroundScreen(QPainter &painter, const QString &uri);
    void paintGrid(QPainter &painter, const QRect &exposed);
    void paintFrameShadow(QPainter &painter);

    QRect m_frame;
    bool m_mainContainer;
};

#endif // KDESIGNERWIDGET_H
