/*
 * Decides whether a press on a control may act at once, after a held press delay, or after a
 * confirmation popup. delayInputProcess starts the bar and answers false; when the bar reports
 * time-up the widget sets m_delayElapsed and asks again, and the delay then lets it through.
 * confirmInputProcess builds its popup with getConfirmWidget and waits in a nested event loop,
 * with m_confirmShowing turning away a second press meanwhile. Both steps are skipped unless
 * useActionConfirm() is true.
 */
#include "kcontrolinterface.h"

#include "khost.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

const QString SecondsPlaceholder = QStringLiteral("@sec_var");

// Replaces the first placeholder and returns a text without one unchanged: "closed in @sec_var
// second(s)" with 5 gives "closed in 5 second(s)".
QString withSeconds(const QString &text, int seconds)
{
    QString result = text;
    const int at = result.indexOf(SecondsPlaceholder);
    if (at >= 0)
        result.replace(at, SecondsPlaceholder.size(), QString::number(seconds));
    return result;
}

} // namespace

KControlInterface::KControlInterface() = default;

KControlInterface::~KControlInterface() = default;

void KControlInterface::rescaleFont(double factor)
{
    qDebug() << "---------------not implement";
}

// "/" is the separator, so a group name must not contain it: _writeAccessGroupProperty would read
// such a name back as two groups.
QString KControlInterface::_readAccessGroupProperty()
{
    return QStringList(m_securityAccessGroups).join(QLatin1Char('/'));
}

void KControlInterface::_writeAccessGroupProperty(QString text)
{
    const QString trimmed = text.trimmed();
    // Splitting an empty text with empty parts kept would give one nameless group instead of no
    // groups, hence the separate branch. "A//B" gives three entries, the middle one empty.
    if (trimmed.isEmpty())
        m_securityAccessGroups.clear();
    else
        m_securityAccessGroups = trimmed.split(QLatin1Char('/'), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString KControlInterface::getProject_ptr()
{
    // An empty key is asked for again on the next call; once filled, a later change of the host's
    // project is not picked up.
    if (m_projectKey.isEmpty())
        m_projectKey = KHost::currentProject();
    return m_projectKey;
}

// A control with one tag takes a list of exactly one; a list of another length leaves the tag as
// it was.
void KControlInterface::setTags(QList<int> &tags)
{
    if (tags.size() == 1)
        m_activationTag = tags.first();
}

bool KControlInterface::delayInputProcess()
{
    // The press delay belongs to the confirmation setting: with a delay of 3 and
    // useActionConfirm() false, the action still goes ahead at once.
    if (m_delayElapsed || getDelayActionTime() <= 0 || !useActionConfirm())
        return true;
    if (!m_delayBar) {
        qWarning("KControlInterface: a press delay is set but the widget made no delay bar");
        return true;
    }
    const QPoint cursor = QCursor::pos();
    m_delayBar->move(cursor.x() - m_delayBar->height() - 20, cursor.y() - 20);
    m_delayBar->start(getDelayActionTime());
    m_delayElapsed = false;
    return false;
}

// Tests the same settings as the start of the delay and that the bar is running, so a release
// without a delay does nothing. m_delayElapsed is left for the widget to clear.
void KControlInterface::stopProcess()
{
    if (useActionConfirm() && getDelayActionTime() > 0 && m_delayBar && m_delayBar->isActivate())
        m_delayBar->stop();
}

bool KControlInterface::confirmInputProcess(QString from, QString to)
{
    const int seconds = getConfirmActionTime();
    if (seconds <= 0 || !useActionConfirm()) {
        m_confirmShowing = false;
        return true;
    }
    // A second press while this widget's popup is open confirms nothing.
    if (m_confirmShowing)
        return false;

    // Started before the popup is built, so the time spent building it counts towards the
    // time-out.
    QElapsedTimer clock;
    clock.start();
    // The nested event loop can delete the popup, on Cancel for one; the QPointer then turns null
    // instead of dangling.
    QPointer<QWidget> popup = getConfirmWidget(from, to);
    QLabel *label = popup->findChild<QLabel *>();
    // Keeps the text with its placeholder, because the label loses it at the first replacement and
    // every later second is filled into this copy.
    const QString message = label->text();
    label->setText(withSeconds(message, seconds));

    // Without a screen to show the popup on, nobody can confirm: Cancel.
    QPointer<KScreenControllerInterface> controller = KHost::screenController();
    if (!controller) {
        delete popup;
        return false;
    }

    // The wait wakes just after every whole second, so the countdown and
    // the time-out run on a quiet screen too.
    QTimer tick;
    tick.setSingleShot(true);
    // At 2350 ms elapsed this waits 1000 - 350 + 1 = 651 ms and aims at 3001 ms, where the
    // whole-second count is already 3. The extra millisecond keeps it from aiming at the boundary
    // itself.
    const auto wakeAfterNextSecond = [&] { tick.start(1000 - int(clock.elapsed() % 1000) + 1); };
    // Only the operator's OK confirms: a popup hidden or gone otherwise is
    // no answer.
    bool cancelled = false;
    bool confirmed = false;
    auto *cancel = popup->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    auto *ok = popup->findChild<QPushButton *>(QStringLiteral("okButton"));
    // With tick as the context object the connections end when this function returns, so the
    // lambdas cannot write to its local flags afterwards, although the popup may live on until its
    // deferred deletion.
    QObject::connect(cancel, &QPushButton::clicked, &tick, [&cancelled] { cancelled = true; });
    QObject::connect(ok, &QPushButton::clicked, &tick, [&confirmed] { confirmed = true; });

    m_confirmShowing = true;
    // Centres the popup on the panel: a popup 360 wide on a panel 800 wide starts at x = 220.
    const QPoint position((controller->panelWidth() - popup->width()) / 2,
                          (controller->panelHeight() - popup->height()) / 2);
    if (QWidget *carrier = controller->addZQDiaolg(popup, position, false))
        carrier->move(position);
    const int startScreen = controller->currentScreenID();

    // Starts at 0 because the label already shows the full time. With 5 seconds, the wake-up just
    // after 1000 ms changes it to 4, and the wait ends at 5000 ms.
    qint64 shownSecond = 0;
    // A popup the operator cannot see cannot be confirmed.
    while (popup && popup->isVisible()) {
        // The single-shot timer is armed again once it has fired. Without that, WaitForMoreEvents
        // could sleep past the time-out when no other event arrives.
        if (!tick.isActive())
            wakeAfterNextSecond();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::DialogExec);
        // Has to come straight after the events are processed: the label is a child of the popup
        // and is gone with it, so it may be touched only while the popup exists.
        if (!popup || cancelled || confirmed)
            break;
        // Leaving the screen or the application is no confirmation.
        if (!controller || controller != KHost::screenController() || KHost::isExit()
            || controller->currentScreenID() != startScreen)
            break;
        // At the whole time itself too: the countdown never shows 0.
        if (clock.elapsed() >= qint64(seconds) * 1000)
            break;
        const qint64 second = clock.elapsed() / 1000;
        if (second != shownSecond) {
            label->setText(withSeconds(message, seconds - int(second)));
            shownSecond = second;
        }
    }
    m_confirmShowing = false;
    // After OK the popup is merely hidden and still needs deleting. After Cancel its deletion may
    // already be pending, and a repeated deleteLater is harmless.
    if (popup)
        popup->deleteLater();
    return confirmed;
}

QWidget *getConfirmWidget(QString from, QString to)
{
    auto *popup = new QWidget(nullptr, Qt::Tool);
    popup->setObjectName(QStringLiteral("confirmWgt"));
    popup->setStyleSheet(QStringLiteral("QWidget#confirmWgt{border:10px groove rgb(112,146,190);}"));
    popup->setWindowTitle(QCoreApplication::translate("QObject", "Confirm Action"));
    popup->setWindowFlags(Qt::FramelessWindowHint);

    auto *buttonRow = new QHBoxLayout;
    auto *textRow = new QHBoxLayout;
    auto *column = new QVBoxLayout;
    column->addLayout(textRow);
    column->addLayout(buttonRow);
    popup->setLayout(column);

    auto *label = new QLabel;
    QFont font = label->font();
    font.setFamily(QStringLiteral("unifont"));
    font.setItalic(false);
    label->setFont(font);

    // One filled text is enough for the value question; the plain question appears only when both
    // are empty.
    if (!from.isEmpty() || !to.isEmpty()) {
        popup->setFixedSize(360, 160);
        // The two-argument arg() fills both places in one pass, so a value text that itself
        // contains "%2" is not filled in again.
        label->setText(QCoreApplication::translate(
                           "QObject", "Change the value from %1 to %2?<br> ..Dialog box closed in @sec_var second(s)..")
                           .arg(from, to));
    } else {
        popup->setFixedSize(370, 160);
        label->setText(QCoreApplication::translate(
            "QObject", "Do you want to execute the action?<br>..Dialog box closed in @sec_var second(s).."));
    }
    textRow->addWidget(label);

    auto *ok = new QPushButton(QCoreApplication::translate("QObject", "OK"));
    auto *cancel = new QPushButton(QCoreApplication::translate("QObject", "Cancel"));
    // confirmInputProcess finds the buttons by these names, so a rename has to be made in both
    // places or its lookup returns null.
    ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton *button : {ok, cancel}) {
        button->setMinimumHeight(40);
        button->setFont(font);
        buttonRow->addWidget(button);
    }
    QObject::connect(ok, &QPushButton::clicked, popup, &QWidget::hide);
    QObject::connect(cancel, &QPushButton::clicked, popup, &QObject::deleteLater);
    return popup;
}

// The default navigation hooks only log the call; a widget that takes part in keyboard navigation
// overrides them.
void KKeyNavigationInterface::doNavigationAction(NavigationAction action)
{
    qDebug() << "nav act" << int(action);
}

void KKeyNavigationInterface::focusIn()
{
    qDebug() << "focus in";
}

void KKeyNavigationInterface::focusOut()
{
    qDebug() << "focus out";
}
