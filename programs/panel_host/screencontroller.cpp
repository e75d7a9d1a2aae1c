/*
 * Keeps one main screen and a list of sub-screens over it, the last of which counts as current. A
 * change by name or by number ends in show(), which builds the new screen before it closes an old
 * one. Listeners hear screenClosing while the widgets still exist and screenOpened before the new
 * widget is shown. open() has to come first, since show() refuses a number that is not in the
 * table of names.
 */
#include "screencontroller.h"

#include "kcompileddata.h"
#include "kcompiledscreen.h"

ScreenController::ScreenController(QWidget *window, QObject *parent)
    : KScreenControllerInterface(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("ScreenController"));
}

bool ScreenController::open(QString *error)
{
    if (!KCompiledScreenFile::readInformation(m_startScreen, m_names)) {
        *error = QStringLiteral("the project has no compiled screens");
        return false;
    }
    // Projects whose controls name no pooled objects have no pool file.
    KCompiledScreenFile::readObjectPool(*KCompiledData::getInstance());
    // Opened for its record alone: the size of the start screen becomes the panel's, and no
    // control is built yet.
    KCompiledScreenLoader start;
    if (!start.open(m_startScreen)) {
        *error = start.errorText();
        return false;
    }
    m_panelSize = start.record().geometry.size();
    return true;
}

int ScreenController::currentScreenID() const
{
    return m_subScreens.isEmpty() ? m_mainScreen.id : m_subScreens.last().id;
}

int ScreenController::changeScreen(QString name)
{
    // Looks the number up by its name; 0 stands for an unknown name, and is also what the caller
    // gets when the screen cannot be shown.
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
            close(m_subScreens[i]);
            // close() only empties the entry. It has to leave the list before currentScreenID() is
            // asked, or the emptied entry could be reported as the current screen.
            m_subScreens.removeAt(i);
            emit currentScreenChanged(currentScreenID());
            return true;
        }
    }
    return false;
}

bool ScreenController::closeSubScreen(QObject *inside)
{
    for (const Screen &screen : qAsConst(m_subScreens)) {
        // Climbs from the object through its parents until one is a sub-screen's widget; an object
        // on the main screen finds none and nothing closes.
        for (QObject *object = inside; object; object = object->parent()) {
            if (object == screen.widget)
                return closeSubScreenByID(quint32(screen.id));
        }
    }
    return false;
}

QWidget *ScreenController::addZQDiaolg(QWidget *popup, QPoint position, bool)
{
    const Screen &front = m_subScreens.isEmpty() ? m_mainScreen : m_subScreens.last();
    QWidget *host = front.widget ? front.widget.data() : m_window;
    // Clearing the window type makes the popup a child of the front screen, so the position counts
    // from that screen's corner. Qt hides a widget that changes its parent, so it has to be shown
    // afterwards.
    popup->setParent(host, popup->windowFlags() & ~Qt::WindowType_Mask);
    popup->move(position);
    popup->raise();
    return popup;
}

bool ScreenController::show(int id)
{
    if (!m_names.contains(id))
        return false;
    // A sub-screen already open comes to the front as it is, without a second copy or any signal.
    for (const Screen &open : qAsConst(m_subScreens)) {
        if (open.id == id) {
            open.widget->raise();
            return true;
        }
    }
    Screen screen;
    bool subScreen = false;
    // Built before anything closes, so a screen that cannot be opened leaves the present one
    // standing.
    if (!build(id, screen, subScreen))
        return false;
    if (!subScreen) {
        // Sub-screens go from the last to the first, and the main screen after them.
        while (!m_subScreens.isEmpty()) {
            close(m_subScreens.last());
            m_subScreens.removeLast();
        }
        close(m_mainScreen);
        m_mainScreen = screen;
    } else {
        m_subScreens.append(screen);
    }
    emit screenOpened(screen);
    screen.widget->show();
    screen.widget->raise();
    emit currentScreenChanged(currentScreenID());
    return true;
}

bool ScreenController::build(int id, Screen &screen, bool &subScreen)
{
    KCompiledScreenLoader loader;
    if (!loader.open(id)) {
        emit message(loader.errorText());
        return false;
    }
    const KScreenRecord record = loader.record();
    subScreen = record.subScreen;
    auto *widget = new QWidget(m_window);
    // A sub-screen sits where its record says; a main screen starts at the window's corner and
    // takes only its size from there.
    widget->setGeometry(subScreen ? record.geometry : QRect(QPoint(0, 0), record.geometry.size()));
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, record.background);
    widget->setPalette(palette);
    screen.id = id;
    screen.widget = widget;
    // The controls read before an unknown one stay; the screen still shows.
    if (!loader.build(widget, screen.objects, screen.extra))
        emit message(loader.errorText());
    return true;
}

void ScreenController::close(Screen &screen)
{
    // The first main screen finds nothing to close.
    if (!screen.widget)
        return;
    emit screenClosing(screen);
    // Controls whose parent was no container were left without one.
    for (QObject *object : qAsConst(screen.objects)) {
        // Objects with a parent are left to that parent, and the widget itself is deleted below.
        if (object != screen.widget && !object->parent())
            delete object;
    }
    delete screen.widget;
    screen = Screen();
}
