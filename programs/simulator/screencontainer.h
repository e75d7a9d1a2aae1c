#ifndef SCREENCONTAINER_H
#define SCREENCONTAINER_H

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

// The widget the screen flow shows the project's screen pages in (children
// named "QDesignerWidget<id>"), with the widgets that stay above every page
// (global widgets; their Qt parents own them). A change of the
// application's screen locale repaints the current page and the global
// widgets once.
class ScreenContainer : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenContainer(QWidget *parent = nullptr);

    QList<QWidget *> globalWidgets() const { return m_globalWidgets; }
    // Where a widget of `size` stands centred on `container` (a geometry
    // in its parent's coordinates).
    static QPoint centredPosition(const QRect &container, const QSize &size);

public slots:
    void addGlobalsWidget(QWidget *widget, QPoint point);
    // The point is not used: the widget covers the whole container.
    void addGlobalWidgetAndFillWholeScreen(QWidget *widget, QPoint point);
    void addGlobalWidgetAndFillWholeScreenNoShow(QWidget *widget, QPoint point);
    void addGlobalWidgetToCenter(QWidget *widget);
    // Every entry of the widget goes; the widget is closed and deleted
    // once. A widget never added is left alone.
    void removeGlobalWidget(QWidget *widget);
    void raiseAllGlobalWidget();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillWholeScreen(QWidget *widget);

    QList<QWidget *> m_globalWidgets;
    QString m_screenLocale;
};

#endif // SCREENCONTAINER_H
