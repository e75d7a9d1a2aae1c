/*
 * Paints a screen's background in layers, each over the one before: the fill, then the background
 * screen's picture, then the status-bar decoration. The constructor copies the item's view into
 * the frame once, so later view changes reach the fill through setFrame, while paintEvent reads
 * the item's view afresh for the upper layers. The item is held weakly and tested before use.
 */
#include "hmiscreenwidget.h"

#include "decorationinterface.h"
#include "hmiapplicationinterface.h"
#include "hmiscreenitem.h"
#include "kcolormanagement.h"
#include "kcolormapping.h"
#include "kstandardcolortheme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

// Set while a background screen is grabbed: a background of a background
// (or a screen naming itself) is not drawn, so painting cannot recurse.
bool drawingBackground = false;

// A default QRect has left 0 and right -1 and fails; a one-pixel rectangle has right equal to left
// and passes.
bool isValidView(const QRect &view)
{
    return view.right() >= view.left() && view.bottom() >= view.top();
}

} // namespace

HMIScreenWidget::HMIScreenWidget(HMIScreenItem *item, QWidget *parent, bool mainContainer)
    : KColorThemeWidget(parent)
    , m_item(item)
    , m_mainContainer(mainContainer)
{
    setPrimitive(true);
    if (item && isValidView(item->getContentView()))
        m_frame = item->getContentView();
}

void HMIScreenWidget::setFrame(const QRect &frame)
{
    m_frame = frame;
    update();
}

KColorMapping *HMIScreenWidget::defaultColorTheme()
{
    KColorManagement *management = KColorManagement::getGlobalManagement();
    if (m_item) {
        // A name without a theme gives null here and falls through to the global default.
        if (KColorMapping *theme = management->getColorThemes(m_item->getColorTheme()))
            return theme;
    }
    return management->getDefaultColorTheme();
}

void HMIScreenWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    KBrush fill = currentFillBrush();
    if (fill.isNoBrush()) {
        painter.fillRect(event->rect(), palette().brush(backgroundRole()));
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    } else {
        painter.fillRect(m_frame, defaultColorTheme()->generateBrush(fill, m_frame));
    }
    HMIApplicationInterface *application = HMIApplicationInterface::getCurrentApplication();
    if (!m_mainContainer || !m_item || !application)
        return;
    const QRect view = m_item->getContentView();
    HMIScreenItem *background = application->getScreenItemOfURI(m_item->getBackgroundScreen());
    // The flag is up just for the grab, because grabbing another HMIScreenWidget runs this method
    // again for that screen.
    if (background && background != m_item && !drawingBackground) {
        drawingBackground = true;
        painter.drawPixmap(view.topLeft(), background->getBackgroundScreenShot(QString()));
        drawingBackground = false;
    }
    if (DecorationInterface *decoration = application->getStatusBarDecoration())
        decoration->paint(&painter, this, view);
}
