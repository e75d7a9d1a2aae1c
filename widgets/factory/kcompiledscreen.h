#ifndef KCOMPILEDSCREEN_H
#define KCOMPILEDSCREEN_H

#include "kcompiledrecords.h"
#include "kwidgetextrasetting.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class KCompiledData;
class KDataStream;
class QObject;
class QWidget;

// What this system keeps in a screen's record: its number, its name, its
// place and size (a sub-screen's place on the panel), its background
// colour and whether it is a sub-screen (a pop-up over the main screen).
struct KScreenRecord
{
    int id = 0;
    QString name;
    QRect geometry;
    QColor background = Qt::white;
    bool subScreen = false;

    KCompiledScreenData toData() const;
    static KScreenRecord fromData(const KCompiledScreenData &data);
};

// The compiled screen files of the application folder: "screens/<id>"
// holds the file head, the screen's record and its controls, each a head
// and the control's own data; "screens/information" holds the start screen,
// the screen count and the names by number; "screens/objects" the pool the
// records refer to.
namespace KCompiledScreenFile {

bool write(const KScreenRecord &screen, const std::function<void(KDataStream &)> &writeControls);
bool writeInformation(int startScreen, const QHash<int, QString> &names);
bool readInformation(int &startScreen, QHash<int, QString> &names);
// "screens/objects": the pool of texts, pens, fonts and colours the
// controls' records name by index. A project without one reads as an empty
// pool (true); a damaged one is refused.
bool writeObjectPool(KCompiledData &pool);
bool readObjectPool(KCompiledData &pool);

} // namespace KCompiledScreenFile

// Builds the widgets of one compiled screen through the widget factory.
class KCompiledScreenLoader
{
public:
    KCompiledScreenLoader();
    ~KCompiledScreenLoader();

    // Opens "screens/<id>" and reads its record; false for a missing file or
    // a file whose head does not check.
    bool open(int id);
    KScreenRecord record() const { return m_record; }

    // Creates the controls under `screen`, which the map holds under the
    // screen's name. False when a control stops the screen (an unknown
    // class, a damaged record); the controls made before it stay. The map
    // never keeps a control that was deleted while the screen was read.
    bool build(QWidget *screen, QMap<QString, QObject *> &objects, KWidgetExtraSetting &extra);

    QString errorText() const { return m_error; }

private:
    // Drops the map's entries whose control is gone (a container may delete
    // what it held), so that no later control or caller reaches them.
    void forgetDeleted(QMap<QString, QObject *> &objects);

    QFile m_file;
    std::unique_ptr<KDataStream> m_stream;
    KScreenRecord m_record;
    QString m_error;
    // Each entry of the map as it was first seen, with a guard that notes
    // its deletion.
    QHash<QString, QPair<QObject *, QPointer<QObject>>> m_seen;
};

#endif // KCOMPILEDSCREEN_H
