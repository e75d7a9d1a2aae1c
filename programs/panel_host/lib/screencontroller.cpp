/*
 * Opens compiled screens in the panel window and closes them again. open() has to succeed first,
 * since show() refuses ids that are missing from the names it reads. A request passes through
 * show(), which has build() create the page, closes the old screens if the new one is a main
 * screen, then announces, raises and publishes the result. Sub-screens lie in a list whose last
 * entry counts as the front; their popup dialogs are moved onto the window and are therefore
 * raised, searched for and closed separately from their page. Widgets are deleted only from the
 * event loop.
 */
#include "screencontroller.h"

#include "hdesignerwidget.h"
#include "kcompileddata.h"
#include "kcompiledscreen.h"
#include "messageboxhook.h"
#include "platform.h"
#include "screenpages.h"
#include "tablelivesources.h"

#include <QTimer>

ScreenController::ScreenController(QWidget *window, QObject *parent)
    : KScreenControllerInterface(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("ScreenController"));
}

// `error` must point to a string; it is written only on failure. A start screen that cannot be
// read is no failure here.
bool ScreenController::open(QString *error)
{
    if (!KCompiledScreenFile::readInformation(m_startScreen, m_names)) {
        *error = QStringLiteral("the project has no compiled screens");
        return false;
    }
    // The records of every screen name their texts, pens and fonts by index.
    if (!KCompiledScreenFile::readObjectPool(*KCompiledData::getInstance())) {
        *error = QStringLiteral("the compiled screens' object pool is damaged");
        return false;
    }
    KCompiledScreenLoader start;
    // A damaged start screen leaves the panel at the size it was made for;
    // the screen itself shows empty, under the error.
    if (start.open(m_startScreen))
        m_panelSize = start.record().geometry.size();
    else
        m_panelSize = QSize(Platform::getInstance()->screenWidth(), Platform::getInstance()->screenHeight());
    return true;
}

int ScreenController::currentScreenID() const
{
    return m_subScreens.isEmpty() ? m_mainScreen.id : m_subScreens.last().id;
}

QString ScreenController::pageName(int id)
{
    return QStringLiteral("QDesignerWidget%1").arg(id);
}

QString ScreenController::defaultColorTheme() const
{
    if (!m_mainScreen.widget)
        return QString();
    // Direct children only: a themed widget nested deeper in the page does not decide the screen's
    // theme.
    const auto *root = m_mainScreen.widget->findChild<HDesignerWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return root ? root->defaultColorThemeName() : QString();
}

void ScreenController::getPanelSize(int &width, int &height) const
{
    width = panelWidth();
    height = panelHeight();
}

void ScreenController::getBorderWidth(int &top, int &bottom, int &left, int &right) const
{
    top = bottom = left = right = 0;
}

int ScreenController::changeScreen(QString name)
{
    // An unknown name gives 0, which the next line turns away before show() is tried, so ids below
    // 1 cannot be reached by name.
    const int id = m_names.key(name, 0);
    return id > 0 && show(id) ? id : 0;
}

bool ScreenController::changeScreenID(int &id)
{
    return show(id);
}

bool ScreenController::closeSubScreenByID(quint32 id)
{
    for (int i = 0; i < m_subScreens.size(); ++i) {
        if (m_subScreens.at(i).id == int(id)) {
            // close() blanks the entry but leaves it in the list. It is removed before pages and
            // signal go out, so that both see the new front: with 5 and 8 open, closing 8 reports
            // 5, and closing 5 still reports 8.
            close(m_subScreens[i]);
            m_subScreens.removeAt(i);
            publishPages();
            emit currentScreenChanged(currentScreenID());
            return true;
        }
    }
    return false;
}

bool ScreenController::closeSubScreen(QObject *inside)
{
    // Climbs from `inside` through its parents until it meets a sub-screen's page or one of its
    // dialogs. The dialogs need their own test because adoptDialogs() made them children of the
    // window, so the climb from one no longer passes the page. The main screen is not considered.
    for (const Screen &screen : qAsConst(m_subScreens)) {
        for (QObject *object = inside; object; object = object->parent()) {
            if (object == screen.widget || screen.dialogs.contains(qobject_cast<QWidget *>(object)))
                return closeSubScreenByID(quint32(screen.id));
        }
    }
    return false;
}

QWidget *ScreenController::addZQDiaolg(QWidget *popup, QPoint position, bool)
{
    // The popup goes onto the visible overlay if there is one, else onto the front screen, else
    // onto the bare window before a first screen exists.
    const Screen &front = m_subScreens.isEmpty() ? m_mainScreen : m_subScreens.last();
    QWidget *carrier = front.widget ? front.widget.data() : m_window;
    if (m_frontOverlay && m_frontOverlay->isVisible())
        carrier = m_frontOverlay;
    QWidget *shown = KHost::showPopupOn(carrier, popup, position);
    closeOnRequest(shown);
    return shown;
}

QWidget *ScreenController::getTargetWidget(QString objectName)
{
    for (int i = m_subScreens.size() - 1; i >= 0; --i) {
        if (QWidget *widget = findWidget(m_subScreens.at(i), objectName))
            return widget;
    }
    return findWidget(m_mainScreen, objectName);
}

QWidget *ScreenController::findWidget(const Screen &screen, const QString &objectName)
{
    return screen.widget ? screen.widget->findChild<QWidget *>(objectName) : nullptr;
}

bool ScreenController::show(int id)
{
    if (!m_names.contains(id))
        return false;
    // An open sub-screen is brought forward, not built twice, so closeSubScreenByID() can stop at
    // its first match. The main screen is not looked for here: asking for the current one builds
    // it anew.
    for (const Screen &open : qAsConst(m_subScreens)) {
        if (open.id == id) {
            raise(open);
            return true;
        }
    }
    emit changeScreenSignal(id);
    Screen screen;
    bool subScreen = false;
    // Built while the old screens still stand: if the file is refused, they stay as they are.
    if (!build(id, screen, subScreen))
        return false;
    if (!subScreen) {
        while (!m_subScreens.isEmpty()) {
            close(m_subScreens.last());
            m_subScreens.removeLast();
        }
        close(m_mainScreen);
        m_mainScreen = screen;
    } else {
        // Has to come before the append, which stores a copy: dialogs added to `screen` afterwards
        // would be missing from the list.
        adoptDialogs(screen);
        m_subScreens.append(screen);
    }
    // Services that act on one screen (the PDF viewer) know its page by it.
    screen.widget->setProperty("screenID", screen.id);
    emit screenOpened(screen);
    raise(screen);
    if (!subScreen && m_changeCover)
        m_changeCover->endChange();
    publishPages();
    emit currentScreenChanged(currentScreenID());
    return true;
}

void ScreenController::showEmptyScreen(int id)
{
    while (!m_subScreens.isEmpty()) {
        close(m_subScreens.last());
        m_subScreens.removeLast();
    }
    close(m_mainScreen);
    auto *widget = new QWidget(m_window);
    widget->setObjectName(m_pagesByNumber ? pageName(id) : m_names.value(id));
    widget->setGeometry(QRect(QPoint(0, 0), m_panelSize));
    widget->setAutoFillBackground(true);
    // After close() the entry is blank, so id and widget are enough; there are no dialogs, objects
    // or parentless controls to clean up later.
    m_mainScreen.id = id;
    m_mainScreen.widget = widget;
    widget->setProperty("screenID", id);
    emit screenOpened(m_mainScreen);
    raise(m_mainScreen);
    publishPages();
    emit currentScreenChanged(currentScreenID());
}

void ScreenController::adoptDialogs(Screen &screen)
{
    // A popup dialog is recognised by having a hideKDialog() signal, not by its class.
    for (QObject *object : screen.objects) {
        auto *dialog = qobject_cast<QWidget *>(object);
        // A dialog whose record named no parent on this screen is left out.
        if (!dialog || dialog == screen.widget || object->metaObject()->indexOfSignal("hideKDialog()") < 0
            || !screen.widget->isAncestorOf(dialog))
            continue;
        // Taken before the parent changes, while the position still counts from the page. A dialog
        // at (20, 10) directly on a sub-screen at (100, 50) lands at (120, 60) on the window.
        const QPoint onPanel = dialog->mapTo(m_window, QPoint(0, 0));
        dialog->setParent(m_window);
        dialog->move(onPanel);
        dialog->setProperty("screenID", screen.id);
        dialog->setProperty("panelMaxWidth", m_panelSize.width());
        dialog->setProperty("panelMaxHeight", m_panelSize.height());
        connect(dialog, SIGNAL(hideKDialog()), this, SLOT(closeDialogScreen()));
        screen.dialogs.append(dialog);
    }
}

void ScreenController::raise(const Screen &screen)
{
    // A sub-screen whose controls all lie in its dialogs has nothing of its
    // own to show.
    const bool empty = !screen.dialogs.isEmpty() && screen.widget->findChildren<QWidget *>().isEmpty();
    // Adopted dialogs are no longer the page's children, so they do not count as its own controls
    // here.
    screen.widget->setVisible(!empty);
    // The page goes up before its dialogs; the other way round it would cover them.
    screen.widget->raise();
    for (const QPointer<QWidget> &dialog : screen.dialogs) {
        dialog->show();
        dialog->raise();
    }
}

void ScreenController::closeDialogScreen()
{
    // Later: the dialog's own press is still running when it closes.
    const QPointer<QObject> dialog = sender();
    // The guarded pointer turns null if the dialog is deleted before the timer fires, and the
    // timer is dropped if the controller goes first.
    QTimer::singleShot(0, this, [this, dialog] {
        if (dialog)
            closeSubScreen(dialog);
    });
}

void ScreenController::publishPages()
{
    hmiSetCurrentMainScreenPage(m_mainScreen.widget);
    if (!m_subScreens.isEmpty())
        hmiSetCurrentSubScreenPage(m_subScreens.last().widget);
}

bool ScreenController::build(int id, Screen &screen, bool &subScreen)
{
    KCompiledScreenLoader loader;
    if (!loader.open(id)) {
        report(loader.errorText());
        return false;
    }
    const KScreenRecord record = loader.record();
    subScreen = record.subScreen;
    // Reached only once the file has opened, and from here on build() returns true, so show() gets
    // to the matching endChange().
    if (!subScreen && m_changeCover)
        m_changeCover->beginChange(m_mainScreen.widget, m_mainScreen.id, id);
    auto *widget = new QWidget(m_window);
    // A sub-screen keeps its recorded position; a main screen takes only its size from the record
    // and sits at the window's origin.
    widget->setGeometry(subScreen ? record.geometry : QRect(QPoint(0, 0), record.geometry.size()));
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, record.background);
    widget->setPalette(palette);
    screen.id = id;
    screen.subScreen = subScreen;
    screen.widget = widget;
    // The controls read before an unknown one stay; the screen still shows.
    if (!loader.build(widget, screen.objects, screen.extra))
        report(loader.errorText());
    // Renamed once its controls found it by its screen's name.
    if (m_pagesByNumber)
        widget->setObjectName(pageName(id));
    // Collected after the loader has placed the controls. The page itself is left out because
    // close() removes it through leave().
    for (QObject *object : qAsConst(screen.objects)) {
        if (object != widget && !object->parent())
            screen.parentless.append(object);
    }
    TableLiveSources::bindAll(screen.objects);
    // A screen root, holding the screen's theme, covers its screen.
    for (auto *root : widget->findChildren<HDesignerWidget *>(QString(), Qt::FindDirectChildrenOnly))
        root->setGeometry(widget->rect());
    return true;
}

void ScreenController::report(const QString &error)
{
    emit message(error);
    MessageBoxHook::critical(m_window, tr("Error"), error);
}

void ScreenController::leave(QWidget *widget)
{
    // Once detached, the widget is no longer deleted along with the window, so deleteLater() has
    // to see to it.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void ScreenController::close(Screen &screen)
{
    // Makes closing harmless before the first screen and for an entry already blanked below.
    if (!screen.widget)
        return;
    emit screenClosing(screen);
    // The screen may be closed by one of its own controls, whose handler is
    // still running: it leaves the window now and is deleted once control
    // is back in the event loop. A control deleted meanwhile (its
    // container went first) is skipped.
    for (const QPointer<QObject> &control : qAsConst(screen.parentless)) {
        if (control)
            control->deleteLater();
    }
    // These hang on the window and would outlive the page if only the page were removed.
    for (const QPointer<QWidget> &dialog : qAsConst(screen.dialogs)) {
        if (dialog)
            leave(dialog);
    }
    leave(screen.widget);
    screen = Screen();
}
