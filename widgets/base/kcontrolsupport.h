#ifndef KCONTROLSUPPORT_H
#define KCONTROLSUPPORT_H

#include "kcontrolenums.h"

#include <QString>

#include <functional>

class KCompiledData;
class KControlInterface;
class KDataStream;
class QObject;
class QWidget;

// The head that the compiled records of both widget bases start with: where
// the widget lies, its names and font, and its activation and security
// settings. Object fields are pool indices.
struct armControlHead
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int objectName = -1;       // pool text
    int font = -1;             // pool font
    int controlName = -1;      // pool text
    int activationTag = -1;
    int activationTagStatus = -1;
    int securityDisplayMode = 0;
    int securityAccessGroups = -1;  // pool text, names joined with "/"
};
static_assert(sizeof(armControlHead) == 44, "control record head size");

// What the two widget bases share: the record head, the streamed compiled
// form, the Base64 property text of the settings stream and the security
// connections. Each takes the widget and its control interface.
namespace KControlSupport {

void registerMetaTypes();

// The security display mode a record's number names; a number naming none
// reads as no setting.
KControl::SecurityDisplayMode securityDisplayMode(int recorded);

void exportHead(KCompiledData *pool, QWidget *widget, KControlInterface *control, armControlHead &head);
void applyHead(const KCompiledData *pool, QWidget *widget, KControlInterface *control,
               const armControlHead &head);

using SettingsWriter = std::function<void(KDataStream &)>;
void exportCompiledStream(KDataStream &stream, QWidget *widget, KControlInterface *control,
                          const SettingsWriter &writeSettings);
void importCompiledStream(KDataStream &stream, QWidget *widget, KControlInterface *control,
                          const SettingsWriter &readSettings);

// The property text: Base64 of the stream version followed by the settings.
QString encodeSettings(const SettingsWriter &writeSettings);
// An empty or damaged text reads as an empty stream.
void decodeSettings(const QString &text, const SettingsWriter &readSettings);

// Ties the widget's two security signals to the receiver's security slots.
void connectSecurity(QObject *widget, QObject *receiver);

} // namespace KControlSupport

#endif // KCONTROLSUPPORT_H
