/*
 * Draws the dialog's title bar and turns presses on it into signals. A press on a button is
 * reported at once, while on the panel a press elsewhere starts a move: the mouse is grabbed, a
 * countdown replaces the title, and the next press gives the distance. Two timers drive this, one
 * ending the move and one changing the count. A second press, the timeout and hiding the bar all
 * end in endGrabMouse, which restores the title and frees the mouse.
 */
#include "kdialogtitle.h"

#include "abstracti18nengine.h"
#include "buttonbuzzer.h"
#include "kpanelruntime.h"
#include "kwindowsstyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Title, system menu, minimise, maximise and close hints: the style places
// every button whether it is shown or not.
constexpr Qt::WindowFlags GeometryFlags = Qt::WindowFlags(0x0800F000);
// The same with the customise hint, for painting.
constexpr Qt::WindowFlags PaintFlags = Qt::WindowFlags(0x0A00F000);

} // namespace

KDialogTitle::KDialogTitle(QWidget *parent)
    : QWidget(parent)
    , m_grabTimer(new QTimer)
    , m_tickTimer(new QTimer)
    , m_runtime(isPanelRuntime())
{
    setFont(QFont(QStringLiteral("unifont")));
    // setStyle does not take ownership, so the style is made a child of the title bar and goes
    // with it.
    auto *style = new KWinDowsStyle;
    style->setParent(this);
    setStyle(style);

    // Fixed once, at the size a new widget starts with.
    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.subControls = QStyle::SubControls(0x10E);
    option.titleBarFlags = GeometryFlags;
    const QRect button = this->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarMaxButton, this);
    // QRect's bottom is top + height - 1, so a button 16 high gives 15 + 30 = 45.
    setFixedHeight(button.bottom() - button.top() + 30);
    setMinimumWidth(button.width());
    updateStyleOption();

    if (m_runtime) {
        // The title bar filters its own events, so that eventFilter sees it being hidden during a
        // move.
        installEventFilter(this);
        m_taps = {QPoint(0, 0), QPoint(0, 0)};
        connect(m_grabTimer, &QTimer::timeout, this, &KDialogTitle::endGrabMouse);
        connect(m_tickTimer, &QTimer::timeout, this, &KDialogTitle::countdownChangeTitle);
    }
}

KDialogTitle::~KDialogTitle()
{
    m_grabTimer->stop();
    m_tickTimer->stop();
    // The timers were made without a parent, so nothing else deletes them.
    delete m_grabTimer;
    delete m_tickTimer;
}

void KDialogTitle::setMinButton(bool shown)
{
    m_minShown = shown;
    QWidget::update();
}

void KDialogTitle::setMaxButton(bool shown)
{
    m_maxShown = shown;
    QWidget::update();
}

void KDialogTitle::setCloseButton(bool shown)
{
    m_closeShown = shown;
    QWidget::update();
}

int KDialogTitle::currentLanguage()
{
    return AbstractI18NEngine::findCurrentLocaleIndex(this);
}

QString KDialogTitle::titleText() const
{
    return m_title.string(AbstractI18NEngine::findCurrentLocaleIndex(const_cast<KDialogTitle *>(this)));
}

void KDialogTitle::setTitleText(const QString &text)
{
    // Writes only the current language's text and does not repaint; the callers do that.
    m_title.setString(currentLanguage(), text);
}

QColor KDialogTitle::countdownColor() const
{
    // The colours belong to a pending move only: 3 is green, 2 red, 1 green. An invalid colour
    // tells paintEvent to keep the style's pen.
    if (!m_runtime || !m_grabTimer->isActive())
        return QColor();
    if (m_countdown == 2)
        return Qt::red;
    if (m_countdown == 1 || m_countdown == 3)
        return Qt::green;
    return QColor();
}

void KDialogTitle::updateStyleOption()
{
    m_option.initFrom(this);
    QStyle::SubControls controls = QStyle::SC_TitleBarLabel;
    if (m_minShown)
        controls |= QStyle::SC_TitleBarMinButton;
    if (m_maxShown)
        controls |= QStyle::SC_TitleBarMaxButton;
    if (m_closeShown)
        controls |= QStyle::SC_TitleBarCloseButton;
    m_option.subControls = controls;
    m_option.titleBarFlags = PaintFlags;
    // The style gets no text, because paintEvent draws the caption itself in the countdown's
    // colour.
    m_option.text.clear();
}

QRect KDialogTitle::buttonRect(int subControl)
{
    // Refreshed for each query, as the size or the shown buttons may have changed since the last
    // paint.
    updateStyleOption();
    return style()->subControlRect(QStyle::CC_TitleBar, &m_option, QStyle::SubControl(subControl), this);
}

void KDialogTitle::paintEvent(QPaintEvent *)
{
    updateStyleOption();
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_TitleBar, &m_option, &painter, this);
    const QRect caption(x() + 5, y(), width(), height());
    painter.save();
    const QColor colour = countdownColor();
    if (colour.isValid())
        painter.setPen(colour);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, titleText());
    painter.restore();
}

void KDialogTitle::mousePressEvent(QMouseEvent *event)
{
    // Checked before the buttons, so the second tap ends the move even when it lands on one of
    // them.
    if (m_grabbing && m_runtime) {
        releaseMouse();
        m_grabbing = false;
        // The grab timer is still active here, so this puts the title back before the dialog
        // moves.
        endGrabMouse();
        m_taps[1] = event->pos();
        // Both taps are relative to the title bar: from (40, 10) to (140, 60) the dialog is asked
        // to move by (100, 50).
        emit newPosition(m_taps.at(1) - m_taps.at(0));
        return;
    }
    if (buttonRect(QStyle::SC_TitleBarMaxButton).contains(event->pos())) {
        ButtonBuzzer::keyBeep();
        emit maxButtonPress();
    } else if (buttonRect(QStyle::SC_TitleBarMinButton).contains(event->pos())) {
        ButtonBuzzer::keyBeep();
        emit minButtonPress();
    } else if (buttonRect(QStyle::SC_TitleBarCloseButton).contains(event->pos())) {
        ButtonBuzzer::keyBeep();
        emit closeButtonPress();
    } else if (m_runtime) {
        startMove(event->pos());
    } else {
        QWidget::mousePressEvent(event);
    }
}

void KDialogTitle::startMove(const QPoint &firstTap)
{
    m_taps[0] = firstTap;
    m_grabbing = true;
    // The second tap may land anywhere: it still reaches the title bar.
    grabMouse();
    // Saved before the countdown starts, because setTitleText overwrites the real title in the
    // current language.
    m_savedTitle = titleText();
    m_countdown = 3;
    setTitleText(QStringLiteral("-%1-").arg(m_countdown));
    m_grabTimer->start(MoveWindowMs);
    m_tickTimer->start(CountdownTickMs);
    repaint();
}

void KDialogTitle::countdownChangeTitle()
{
    // The count does not end the move; m_grabTimer does, through endGrabMouse.
    --m_countdown;
    setTitleText(QStringLiteral("-%1-").arg(m_countdown));
    repaint();
}

void KDialogTitle::endGrabMouse()
{
    // Only a pending move has a title to give back.
    if (m_grabTimer->isActive()) {
        setTitleText(m_savedTitle);
        releaseMouse();
        // Stopped before endCountdown repaints, so countdownColor finds no pending move and the
        // restored title is drawn in the normal colour.
        m_grabTimer->stop();
        m_grabbing = false;
    }
    endCountdown();
}

void KDialogTitle::endCountdown()
{
    if (m_tickTimer->isActive()) {
        m_tickTimer->stop();
        m_countdown = 0;
    }
    repaint();
}

bool KDialogTitle::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden title bar must not keep the mouse grabbed or the countdown as its title. The event
    // itself goes on, as the filter answers false.
    if (watched == this && event->type() == QEvent::Hide && m_grabTimer->isActive())
        endGrabMouse();
    return false;
}
