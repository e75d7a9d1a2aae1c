#ifndef HOSTPCMACROS_H
#define HOSTPCMACROS_H

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QString>

class CommunicatorInterface;
class ScreenController;

// The PC runtime's macro services, for a project whose macro screen table
// names any: the project's open, looping and close macros from start to
// shut-down, and, where screens show, the macros of the main screen shown.
// GUI thread only.
class HostPcMacros : public QObject
{
    Q_OBJECT

public:
    // Starts the project's macros when the table has them; the links must
    // be running. False when the project has no macro screen table.
    bool startProjectMacros(const QMap<int, CommunicatorInterface *> &links);
    // The screen macros follow the main screens `screens` shows, from the
    // one shown now, when any screen of the table has macros.
    void followScreens(ScreenController *screens, const QMap<int, CommunicatorInterface *> &links);
    // Before the links go: the close macro of the screen shown runs and the
    // screen service stops; then the project's looping ends and its close
    // macro runs. Their last writes reach the observers of the memories.
    void stop();

signals:
    void message(const QString &text);
    // What started, for the host's printed values.
    void started(const QString &service, const QString &what);

private:
    QMap<int, CommunicatorInterface *> m_links;
    bool m_projectMacros = false;
    bool m_screenMacros = false;
    QMetaObject::Connection m_closing;
    QMetaObject::Connection m_opened;
};

#endif // HOSTPCMACROS_H
