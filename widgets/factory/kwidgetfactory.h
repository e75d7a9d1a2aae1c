#ifndef KWIDGETFACTORY_H
#define KWIDGETFACTORY_H

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class KDataStream;
class KWidgetExtraSetting;
class QObject;
class QWidget;
struct KCompiledControlHead;

// Turns the controls of a compiled screen into live widgets, one control per
// createControl call: the head names the class, the object name and the
// parent, then the widget reads its own compiled data from the same stream.
// The object map (object name -> object) is the caller's, shared by all
// calls of one screen; the caller may put the screen itself into it so that
// top-level controls find their parent. GUI thread only.
class KWidgetFactory
{
public:
    using Creator = std::function<QWidget *()>;

    KWidgetFactory() = default;

    // True when a widget was created; false at the end of the stream, for a
    // class name that is unknown (the control's data then stays unread, so
    // the screen cannot be read on) or for a damaged record (no widget).
    static bool createControl(KDataStream &stream, QMap<QString, QObject *> &objects, KWidgetExtraSetting &extra);
    // Names, registers and parents a new widget, then lets it read its data.
    // False when the record is damaged (the stream's status says so): the
    // widget is then deleted and left out of the map.
    static bool initControl(QWidget *widget, KDataStream &stream, const KCompiledControlHead &head,
                            QMap<QString, QObject *> &objects);

    // The class names a compiled screen may name, in lookup order.
    static QStringList kindKeys();
    // A new, parentless widget of the class a head names; null when the name
    // is none of the keys (exactly, letter case included) or its class is
    // not built into this program.
    static QWidget *createWidget(const QString &className);
    // Supplies the class of one of the keys; control libraries call it for
    // their classes. False for a name that is not a key.
    static bool registerKind(const QString &className, Creator creator);
    // True when a class is registered for the name.
    static bool hasKind(const QString &className);
};

#endif // KWIDGETFACTORY_H
