#ifndef GLASSITEM_H
#define GLASSITEM_H

#include <QGraphicsWidget>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QTransform;

// The tag notes of a form being designed: beside every visible widget that
// the form window manages, the tags it writes, reads, uses as control or
// notification tag, the ids of its texts and its key binding. What is shown
// and how comes from dynamic properties of the application object, read at
// every paint, so the editor and the overlay share nothing else. Notes are
// placed in screen coordinates: the scene that shows the item must map
// scene coordinates onto the screen's.
class GlassItem : public QGraphicsWidget
{
    Q_OBJECT

public:
    // The notes of one widget: written from `origin` down, a line each.
    struct Note
    {
        QPoint origin;
        QStringList lines;
    };

    // `object` is expected to be the form window; anything else shows nothing.
    explicit GlassItem(QObject *object);

    QObject *object() const { return m_object; }

    // The notes as the options on the application object ask for them now.
    QList<Note> notes() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    // The context menu belongs to the form below the overlay.
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    QPointer<QObject> m_object;
};

// A fully transparent widget that reacts to nothing itself, so input goes
// on to its parent. It carries an object pointer for its owner.
class GlassWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GlassWidget(QWidget *parent = nullptr);

    void setObject(QObject *object) { m_object = object; }
    QObject *getObject() const { return m_object; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QObject *m_object = nullptr;
};

// A plain widget that carries an object pointer for its owner.
class CarryWidget : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    void setObject(QObject *object) { m_object = object; }
    QObject *getObject() const { return m_object; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QObject *m_object = nullptr;
};

class KPixmap : public QPixmap
{
public:
    KPixmap() = default;

    // The whole widget with its children, painted through `transform` on a
    // transparent pixmap of the transformed size. `rect` is accepted for
    // the callers' sake and does not limit what is grabbed.
    static QPixmap grabWidget(QWidget *widget, const QRect &rect, const QTransform &transform);
};

#endif // GLASSITEM_H
