#include "tagnoteoverlay.h"

#include "glassitem.h"

#include <QDesignerFormWindowInterface>
#include <QEvent>
#include <QGraphicsScene>

TagNoteOverlay::TagNoteOverlay(QDesignerFormWindowInterface *form)
    : QGraphicsView(form)
    , m_form(form)
    , m_item(new GlassItem(form))
{
    setScene(new QGraphicsScene(this));
    scene()->addItem(m_item);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("background: transparent"));
    viewport()->setAutoFillBackground(false);
    form->installEventFilter(this);
    connect(form, &QDesignerFormWindowInterface::changed, this, &TagNoteOverlay::refresh);
    connect(form, &QDesignerFormWindowInterface::geometryChanged, this, &TagNoteOverlay::refresh);
    connect(form, &QDesignerFormWindowInterface::widgetManaged, this, &TagNoteOverlay::refresh);
    connect(form, &QDesignerFormWindowInterface::widgetUnmanaged, this, &TagNoteOverlay::refresh);
}

void TagNoteOverlay::refresh()
{
    setGeometry(m_form->rect());
    raise();
    followScreen();
    viewport()->update();
}

void TagNoteOverlay::followScreen()
{
    // Scene coordinates are screen coordinates, where the notes are placed.
    const QRectF onScreen(mapToGlobal(QPoint(0, 0)), QSizeF(size()));
    if (sceneRect() != onScreen) {
        setSceneRect(onScreen);
        // The item paints in its own coordinates, so it stays at the
        // scene's origin and reaches as far as the view shows.
        m_item->setGeometry(QRectF(QPointF(0, 0), onScreen.bottomRight()));
    }
}

void TagNoteOverlay::paintEvent(QPaintEvent *event)
{
    // The window may have moved on the screen, which tells its children
    // nothing.
    followScreen();
    QGraphicsView::paintEvent(event);
}

bool TagNoteOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        refresh();
    return QGraphicsView::eventFilter(watched, event);
}

void TagNoteOverlay::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    refresh();
}
