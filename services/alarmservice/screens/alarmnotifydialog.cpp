/*
 * Builds a window around one alarm item and compares its text with the item's at each paint, so
 * that no change signal is needed. m_position carries the window's place between showings: the
 * constructor sets the first one, closeButtonClicked() stores the current one and showEvent()
 * applies it. The action buttons share the slot buttonclicked(), which only emits the chosen
 * index; carrying out the action is left to the receiver.
 */
#include "alarmnotifydialog.h"

#include "abstracti18nengine.h"
#include "alarmitem.h"
#include "alarmscreenpalette.h"
#include "buttonbuzzer.h"
#include "platform.h"
#include "scrollbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

// Outside any namespace: the macro declares the resource's init function.
static void initResources()
{
    Q_INIT_RESOURCE(alarmservice);
}

namespace {

constexpr int MaximumWidth = 500;
constexpr int MaximumHeight = 150;
constexpr int PictureSize = 48;
constexpr int ScrollBarWidth = 25;

} // namespace

// The item must not be null: its texts and actions are read during construction.
AlarmNotifyDialog::AlarmNotifyDialog(AlarmItem *item, QWidget *parent)
    : QMdiSubWindow(parent)
    , m_item(item)
{
    setMaximumSize(MaximumWidth, MaximumHeight);
    // Qt::Tool makes this a window of its own even when it has a parent.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWidget(newContent());
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    retitle();

    const Platform *platform = Platform::getInstance();
    int width = platform->screenWidth();
    int height = platform->screenHeight();
    if (platform->isTurned())
        std::swap(width, height);
    // The maximum size set above caps this: a panel of 800 x 480 asks for 600 x 360 and gets 500 x
    // 150, placed at (100, 60). Turned, it asks for 360 x 600, gets 360 x 150 and is placed at
    // (60, 100).
    resize(int(width * 0.75), int(height * 0.75));
    m_position = QPoint(int(width * 0.125), int(height * 0.125));
    setFont(QFont(QStringLiteral("unifont")));
}

QWidget *AlarmNotifyDialog::newContent()
{
    // The resource has to be registered before the picture is loaded from its ":/" path below.
    initResources();
    auto *content = new QWidget;
    auto *picture = new QLabel(content);
    picture->setScaledContents(true);
    picture->setMaximumSize(PictureSize, PictureSize);
    picture->setPixmap(QPixmap(QStringLiteral(":/services/alarmservice/image/68_L.png")));

    m_description = new QTextEdit(content);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setReadOnly(true);
    auto *scrollBar = new ScrollBar(m_description);
    scrollBar->setBarWidth(ScrollBarWidth);
    m_description->setVerticalScrollBar(scrollBar);
    m_description->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_description->palette();
    // A transparent base lets the window colour behind the text show through, including the grey
    // set in paintEvent().
    palette.setColor(QPalette::All, QPalette::Base, Qt::transparent);
    m_description->setPalette(palette);
    m_description->setText(m_item->descriptionString());

    auto *upper = new QHBoxLayout;
    upper->addWidget(picture);
    upper->addWidget(m_description);

    auto *lower = new QHBoxLayout;
    lower->addStretch();
    for (int index = 0; index < m_item->numberOfNotifyDialogActions(); ++index) {
        auto *action = new QPushButton(m_item->notifyDialogButtonDescriptionAt(index), content);
        action->setMinimumSize(60, 40);
        // buttonclicked() reads this back to tell which action was chosen.
        action->setProperty("index", index);
        connect(action, &QPushButton::clicked, this, &AlarmNotifyDialog::buttonclicked);
        lower->addWidget(action);
    }
    auto *close = new QPushButton(tr("Close"), content);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setMinimumSize(60, 40);
    connect(close, &QPushButton::clicked, this, &AlarmNotifyDialog::closeButtonClicked);
    lower->addWidget(close);
    lower->addSpacerItem(new QSpacerItem(40, 40, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *rows = new QVBoxLayout(content);
    rows->addLayout(upper, 3);
    rows->addLayout(lower, 1);
    return content;
}

void AlarmNotifyDialog::retitle()
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    const QString name = m_item->i18nName().string(engine->findLocaleIndex(engine->findCurrentLocaleName()));
    setWindowTitle(tr("%1 trigger!!").arg(name));
}

void AlarmNotifyDialog::buttonclicked()
{
    // sender() is set only while a signal is being delivered, so this slot must not be called
    // directly.
    emit buttonClick(sender()->property("index").toInt());
}

void AlarmNotifyDialog::closeButtonClicked()
{
    // Only this path stores the position; a hide() from elsewhere leaves the previous one to be
    // restored.
    m_position = pos();
    ButtonBuzzer::keyBeep();
    hide();
}

void AlarmNotifyDialog::showEvent(QShowEvent *event)
{
    if (m_position != pos())
        move(m_position);
    QMdiSubWindow::showEvent(event);
}

void AlarmNotifyDialog::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->pos();
    // In a window 500 wide this covers x from 460 to 499 and y from 0 to 29. Such a press is not
    // passed on to the base class.
    if (at.x() >= width() - CloseAreaWidth && at.x() < width() && at.y() >= 0 && at.y() < CloseAreaHeight) {
        closeButtonClicked();
        event->accept();
        return;
    }
    QMdiSubWindow::mousePressEvent(event);
}

// A language switch shows at the next paint.
void AlarmNotifyDialog::paintEvent(QPaintEvent *event)
{
    // Nothing is set while the texts are equal, since setting the text asks for another paint.
    if (m_description->toPlainText() != m_item->descriptionString()) {
        m_description->setText(m_item->descriptionString());
        retitle();
    }
    AlarmScreenPalette::greyOnPanel(this);
    QMdiSubWindow::paintEvent(event);
}
