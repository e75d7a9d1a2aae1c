/*
 * Paints a panel as a themed fill with an optional border and stores it as a fixed-size record.
 * The content offset travels from compileDataExport through the record to initWidget, which only
 * raises a flag. The first paint after that moves the direct children by the offset, then draws
 * fill, border and frame.
 */
#include "kpanel.h"

#include "containerlooks.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kgraphicsrecords.h"

#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

KPanel::KPanel(QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    setFillBrush(ContainerLooks::themeBrush(6));
    setProperty("zq_single_page_container", true);
    m_pageLayout = new QVBoxLayout(this);
    m_pageLayout->setContentsMargins(1, 1, 1, 1);
    m_pageLayout->setSpacing(0);
}

// This form has no layout, so children keep their own positions and the shift in paintEvent lasts.
KPanel::KPanel(bool, QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    setFillBrush(ContainerLooks::themeBrush(6));
}

void KPanel::compileDataExport(KDataStream &stream)
{
    armKPanel record;
    record.contentOffset = m_contentOffset;
    KControlBaseObject::compileDataExport(KCompiledData::getInstance(), &record.common);
    KGraphicsRecords::writeRaw(stream, record);
}

void KPanel::initWidget(KDataStream &stream)
{
    armKPanel record;
    KGraphicsRecords::readRaw(stream, record);
    KControlBaseObject::initWidget(KCompiledData::getInstance(), &record.common);
    m_contentOffset = record.contentOffset;
    m_needsRelayout = true;
}

bool KPanel::addWidgetToContainer(int, QWidget *child)
{
    if (!child)
        return false;
    child->setParent(this);
    return true;
}

bool KPanel::runCompile(QStringList &errors, QStringList &)
{
    return checkPanelSize(tr("Panel"), errors, QSize(480, 272));
}

void KPanel::paintEvent(QPaintEvent *)
{
    // The flag is cleared after one pass; otherwise the children would creep inwards at each
    // paint. With an offset of 4, a child at (10, 20) ends at (14, 24).
    if (m_needsRelayout) {
        const QPoint by(m_contentOffset, m_contentOffset);
        for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->move(child->pos() + by);
        m_needsRelayout = false;
    }

    setAutoFillBackground(false);
    KColorMapping *theme = defaultColorTheme();
    KBrush fill = currentFillBrush();
    KPen line = currentLinePen();
    const QRect area = rect();
    const QBrush brush = theme->generateBrush(fill, area);
    const QPen pen = theme->generatePen(line, area);
    const int lineWidth = line.pen().width();
    KStyleOptionFrameV3 frame = frameStyleOption();

    QPainter painter(this);
    painter.setBrush(brush);
    painter.setPen(pen);
    if (frame.frameShape != QFrame::NoFrame && lineWidth != 0) {
        painter.save();
        painter.setBrush(theme->generateBrush(fill, area.translated(m_contentOffset, m_contentOffset)));
        QPen border = pen;
        // The pen is centred on the widget's edge and its outer half is clipped, so about half the
        // width shows: a line width of 3 gives 3 visible pixels, or 6 for a Box.
        border.setWidth(frame.frameShape == QFrame::Box ? 4 * lineWidth : 2 * lineWidth);
        painter.setPen(border);
        painter.drawRect(area);
        painter.restore();
    } else {
        // Without a border the outermost pixel row on each side stays unfilled: a 200 by 150 panel
        // is filled over 198 by 148.
        painter.fillRect(QRect(1, 1, width() - 2, height() - 2), brush);
    }
    if (frameDrawing() == 0 && !frame.isPlainState()) {
        frame.rect = area;
        // Widths up to 3 become 4, even without a frame shape. A width of 5 stays 5 with a frame
        // shape and becomes 0 without one.
        frame.lineWidth = lineWidth <= 3 ? 4 : frame.frameShape != QFrame::NoFrame ? lineWidth : 0;
        frame.drawFrame(painter, pen.brush());
    }
}
