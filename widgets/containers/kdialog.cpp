/*
 * Runs a popup dialog made of a title bar above one page. The title bar holds the text and the
 * button flags, and the dialog forwards to it; the dialog itself keeps the window state, the saved
 * geometry and the fill. On the panel, presses on the title bar come back as signals that change
 * geometry and state, which are then reported to the host by the dialog's own signals. A compiled
 * dialog gets its settings in initWidget, which also schedules the move of a modal dialog into its
 * background.
 */
#include "kdialog.h"

#include "containerlooks.h"
#include "kcolormapping.h"
#include "kdatastream.h"
#include "kdialogtitle.h"
#include "kpanelruntime.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The start value (0, 0) differs from NoDrag and means that no press has been recorded yet;
// mouseMoveEvent tells the two apart.
QPoint &sharedLastPoint()
{
    static QPoint point(0, 0);
    return point;
}

const QPoint NoDrag(-1, -1);

QVBoxLayout *tightLayout(QWidget *owner = nullptr)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

KDialog::KDialog(QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    setProperty("zq_single_page_container", true);
    construct(parent, false);
}

KDialog::KDialog(bool, QWidget *parent)
    : KControlBaseObject(parent, 0)
{
    construct(this, true);
}

void KDialog::construct(QWidget *titleParent, bool compiled)
{
    m_title = new KDialogTitle(titleParent);
    // The buttons are wired only on the panel, so a click on the title bar in the editor leaves
    // the dialog's geometry and state alone.
    if (runtime()) {
        connect(m_title, &KDialogTitle::minButtonPress, this, &KDialog::minButtonPressSlot);
        connect(m_title, &KDialogTitle::maxButtonPress, this, &KDialog::maxButtonPressSlot);
        connect(m_title, &KDialogTitle::closeButtonPress, this, &KDialog::closeButtonPressSlot);
        connect(m_title, &KDialogTitle::newPosition, this, &KDialog::newPositionSlot);
    }
    // Qt Designer lets mouse events through to a child whose object name starts with this prefix,
    // instead of taking them for selecting and moving.
    if (!compiled)
        m_title->setObjectName(QStringLiteral("__qt__passive_title"));
    QVBoxLayout *layout = tightLayout(this);
    layout->addWidget(m_title);
    // A compiled dialog needs its page at once for addWidgetToContainer. The editor's dialog gets
    // an empty inner layout instead, which holds the place below the title until addPage fills it.
    if (compiled) {
        m_page = new QWidget(this);
        layout->addWidget(m_page);
    } else {
        m_pageLayout = tightLayout();
        layout->addLayout(m_pageLayout);
    }
    m_theme = defaultColorTheme();
    setFillBrush(ContainerLooks::themeBrush(6));
}

KDialog::~KDialog()
{
    // A background exists only after delayAddbackgroundWidget made one. That method also connected
    // this signal to the host's slot that takes the background away.
    if (m_background)
        emit rmModelBackground(m_background);
}

bool KDialog::runtime() const
{
    return isPanelRuntime();
}

QPoint KDialog::lastPoint()
{
    return sharedLastPoint();
}

void KDialog::setLastPoint(const QPoint &point)
{
    sharedLastPoint() = point;
}

QString KDialog::title() const
{
    return m_title ? m_title->titleText() : QString();
}

void KDialog::setTitle(const QString &title)
{
    m_title->setTitleText(title);
    m_title->update();
}

bool KDialog::isShowTitle() const
{
    return m_title->isTitleShown();
}

void KDialog::setIsShowTitle(const bool &show)
{
    m_title->setTitleShown(show);
    m_title->setVisible(show);
}

bool KDialog::minBtn() const
{
    return m_title->minButton();
}

bool KDialog::maxBtn() const
{
    return m_title->maxButton();
}

bool KDialog::cancelBtn() const
{
    return m_title->closeButton();
}

void KDialog::setMinBtn(bool shown)
{
    m_title->setMinButton(shown);
}

void KDialog::setMaxBtn(bool shown)
{
    m_title->setMaxButton(shown);
}

void KDialog::setCancelBtn(bool shown)
{
    m_title->setCloseButton(shown);
}

void KDialog::addPage(QWidget *page)
{
    // Only the editor's and builder's dialog has this layout, so a compiled dialog keeps the page
    // it was made with.
    if (!m_pageLayout || !page)
        return;
    m_page = page;
    m_pageLayout->addWidget(page);
}

bool KDialog::addWidgetToContainer(int, QWidget *child)
{
    // The index is ignored, as there is one page. The answer is false for an editor's dialog that
    // has not been given its page yet.
    if (!m_page || !child)
        return false;
    child->setParent(m_page);
    return true;
}

KColorMapping *KDialog::defaultColorTheme()
{
    // On the panel the first theme found, or the one set by setDefaultColorTheme, is kept.
    // Elsewhere it is looked up on each call, so a theme set by hand is replaced at the next call.
    if (!m_theme || !runtime())
        m_theme = KColorThemeWidget::defaultColorTheme(this);
    return m_theme;
}

void KDialog::setDefaultColorTheme(KColorMapping *theme)
{
    if (theme)
        m_theme = theme;
}

void KDialog::setFillBrush(const KBrush &brush)
{
    // A texture goes into the palette only once, so a new one has to clear the flag or the old
    // image would stay there.
    if (brush.type() == KBrush::TextureImageType)
        m_paletteSet = false;
    KControlBaseObject::setFillBrush(brush);
}

void KDialog::maxButtonPressSlot()
{
    // Only a Normal dialog is maximised. From another state, Minimized included, the same button
    // brings back the saved rectangle and Normal.
    if (m_state == Normal) {
        m_savedGeometry = geometry();
        if (QWidget *parent = parentWidget())
            setGeometry(0, 0, parent->width(), parent->height());
        m_state = Maximized;
    } else {
        setGeometry(m_savedGeometry);
        m_state = Normal;
    }
    raise();
    emit raiseKDialog(screenId());
}

void KDialog::minButtonPressSlot()
{
    m_savedGeometry = geometry();
    const int parentHeight = parentWidget() ? parentWidget()->height() : height();
    // Leaves just the title bar at the parent's lower left corner: with a parent 480 high and a
    // title 45 high, the dialog sits at y 435 and is 200 x 45.
    setGeometry(0, parentHeight - m_title->height(), MinimizedWidth, m_title->height());
    m_state = Minimized;
    emit minimumizeKDialog();
}

void KDialog::closeButtonPressSlot()
{
    // The dialog is hidden, not deleted. The Closed state also keeps the drag handlers idle, as
    // they act only in Normal.
    hide();
    m_state = Closed;
    emit hideKDialog();
}

void KDialog::newPositionSlot(QPoint distance)
{
    // With a limit of 800 and a width of 300, a dialog at x 450 moved by 100 would end at 850, so
    // x becomes 500.
    QPoint to = pos() + distance;
    to.setX(qMax(0, to.x()));
    to.setY(qMax(0, to.y()));
    // A limit the host never set (0) is no limit: the dialog stays where
    // the move put it rather than leaving the panel.
    if (m_panelMaxWidth > 0 && to.x() + width() > m_panelMaxWidth)
        to.setX(m_panelMaxWidth - width());
    if (m_panelMaxHeight > 0 && to.y() + height() > m_panelMaxHeight)
        to.setY(m_panelMaxHeight - height());
    move(to);
}

bool KDialog::event(QEvent *event)
{
    return KControlBaseObject::event(event);
}

void KDialog::mousePressEvent(QMouseEvent *event)
{
    if (isShowTitle()) {
        // A press inside the title's rectangle arms the drag with its global position; a press
        // elsewhere disarms it, so a point left by another dialog is not picked up.
        if (runtime() && m_state == Normal)
            setLastPoint(m_title->geometry().contains(event->pos()) ? event->globalPos() : NoDrag);
        emit raiseKDialog(screenId());
    }
    raise();
    KControlBaseObject::mousePressEvent(event);
}

void KDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (runtime() && m_state == Normal) {
        const QPoint last = lastPoint();
        // Without this check a move before the first press would shift the dialog by the whole
        // global position.
        if (last == QPoint(0, 0)) {
            setLastPoint(NoDrag);
        } else if (last != NoDrag) {
            // Moves by the step since the last event and then stores the new point. From (100, 50)
            // to (110, 55), a dialog at (20, 20) goes to (30, 25). Global positions are used
            // because local ones shift along with the dialog.
            move(pos() + event->globalPos() - last);
            setLastPoint(event->globalPos());
        }
    }
    KControlBaseObject::mouseMoveEvent(event);
}

void KDialog::mouseReleaseEvent(QMouseEvent *event)
{
    if (isShowTitle() && runtime() && m_state == Normal)
        setLastPoint(NoDrag);
    KControlBaseObject::mouseReleaseEvent(event);
}

void KDialog::paintEvent(QPaintEvent *)
{
    setAutoFillBackground(false);
    KColorMapping *theme = defaultColorTheme();
    KBrush fill = currentFillBrush();
    const QBrush brush = theme->generateBrush(fill, rect());
    QPainter painter(this);
    painter.setBrush(brush);
    // The pen's outline reaches one pixel beyond the given size, so one less keeps the right and
    // bottom edges inside the widget.
    painter.drawRect(0, 0, width() - 1, height() - 1);
    const bool texture = fill.type() == KBrush::TextureImageType;
    // A texture is put into the palette once, until a resize or a new texture clears the flag.
    // Other fills are set at each paint, so a changed theme colour reaches the palette.
    if (!texture || !m_paletteSet) {
        QPalette palette = this->palette();
        palette.setBrush(QPalette::Window, brush);
        setPalette(palette);
        m_paletteSet = texture;
    }
}

void KDialog::resizeEvent(QResizeEvent *event)
{
    m_paletteSet = false;
    KControlBaseObject::resizeEvent(event);
}

void KDialog::widgetStreamExport(KDataStream &stream)
{
    stream << m_title->title();
    KControlBaseObject::widgetStreamExport(stream);
}

void KDialog::widgetStreamImport(KDataStream &stream)
{
    // Older streams hold less: version 46 has neither part, version 50 only the title, version 52
    // both. The title comes before the base data, as widgetStreamExport writes it.
    if (stream.KVersion() > 46)
        stream >> m_title->title();
    if (stream.KVersion() > 51)
        KControlBaseObject::widgetStreamImport(stream);
}

void KDialog::compileDataExport(KDataStream &stream)
{
    KControlBaseObject::compileDataExport(stream);
    stream << m_title->title() << minBtn() << maxBtn() << cancelBtn() << isShowTitle() << m_modeless;
}

void KDialog::initWidget(KDataStream &stream)
{
    KControlBaseObject::initWidget(stream);
    bool minShown = false;
    bool maxShown = false;
    bool closeShown = false;
    bool titleShown = true;
    bool modeless = true;
    // The order must match compileDataExport exactly: base data first, then the title and the five
    // flags. The flags go through locals because the setters also update the title bar.
    stream >> m_title->title() >> minShown >> maxShown >> closeShown >> titleShown >> modeless;
    setMinBtn(minShown);
    setMaxBtn(maxShown);
    setCancelBtn(closeShown);
    setIsShowTitle(titleShown);
    m_modeless = modeless;
    QWidget::update();
    if (!m_modeless)
        QTimer::singleShot(ModalDelayMs, this, &KDialog::delayAddbackgroundWidget);
}

void KDialog::delayAddbackgroundWidget()
{
    QWidget *host = parentWidget();
    // Without a screen container that shows the background, the dialog
    // would vanish into a background nobody shows: it stays where it is.
    if (!host || host->metaObject()->indexOfSlot("addGlobalWidgetAndFillWholeScreen(QWidget*,QPoint)") < 0
        || host->metaObject()->indexOfSlot("removeGlobalWidget(QWidget*)") < 0) {
        qDebug() << "KDialog: the parent shows no modal background; the dialog stays modeless";
        return;
    }
    // Taken before setParent, which moves the dialog to (0, 0) of its new parent and hides it;
    // hence also the setGeometry and show below.
    const QRect placed = geometry();
    connect(this, SIGNAL(doModelBackground(QWidget *, QPoint)), host,
            SLOT(addGlobalWidgetAndFillWholeScreen(QWidget *, QPoint)));
    connect(this, SIGNAL(rmModelBackground(QWidget *)), host, SLOT(removeGlobalWidget(QWidget *)));
    m_background = new QWidget;
    // From here on parentWidget() is the background, so maximising and minimising measure against
    // it and no longer against the host.
    setParent(m_background);
    setGeometry(placed);
    show();
    emit doModelBackground(m_background, QPoint(1, 1));
}

QVector<int> KDialog::getI18nStringIds()
{
    return {m_title->title().getId()};
}

void KDialog::setI18nString(int id, int language, QString &text)
{
    // The title is the only text handled here; another id changes nothing, and getI18nString
    // answers it with an empty string.
    if (id == m_title->title().getId())
        m_title->title().setString(language, text);
}

I18nString KDialog::getI18nString(int id)
{
    return id == m_title->title().getId() ? m_title->title() : I18nString();
}

void KDialog::renewI18nStringIds()
{
    m_title->title().renewId();
}

void KDialog::rescaleFont(double factor)
{
    m_title->title().rescaleFont(factor);
}

void KDialog::resetFontFamily()
{
    m_title->title().resetFontFamily();
}

bool KDialog::runCompile(QStringList &errors, QStringList &)
{
    // Only a shown title needs the minimum panel size. With the title hidden the check is skipped
    // and no error is added.
    return !isShowTitle() || checkPanelSize(tr("Sub Screen title"), errors, QSize(480, 272));
}
