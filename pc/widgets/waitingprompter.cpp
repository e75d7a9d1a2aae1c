#include "waitingprompter.h"

#include <QDebug>
#include <QPainter>

// Outside any namespace, as Qt's resource macro wants.
static bool loadPcWidgetResources()
{
    Q_INIT_RESOURCE(pcwidgets);
    return true;
}

WaitingPrompter::WaitingPrompter(const QSize &, QWidget *parent)
    : QWidget(parent)
{
    static const bool resourcesLoaded = loadPcWidgetResources();
    Q_UNUSED(resourcesLoaded)
    const bool loaded = m_picture.load(QStringLiteral(":/service/image/hourglass.png"), "PNG");
    qDebug() << "WaitingPrompter load pic " << loaded;
    setGeometry(0, 0, 46, 46);
}

void WaitingPrompter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
