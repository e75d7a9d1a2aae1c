#ifndef PTGTAGPROJECT_H
#define PTGTAGPROJECT_H

#include "communicatorcommand.h"
#include "tempappdir.h"

#include <QList>
#include <QString>
#include <QStringList>

// The project being edited, as the editor has it open: a fixture project
// whose tag table holds a few tags on a Modbus TCP link, its database open
// under the project key, and the application property "currentProject",
// so that TagSystem::instance() answers. Everything is undone by the
// destructor.
class PtgTagProject
{
public:
    enum Tag {
        Speed = 1,
        SpeedAlias = 2,   // the same holding register as Speed
        Level = 3,
        Pressure = 4,
        Running = 5,      // a coil
        Unplaced = 6,     // at the address of the default command
        Unknown = 99,     // not in the tag table
        UndefinedSystemTag = 20999,
    };

    PtgTagProject();
    ~PtgTagProject();

    PtgTagProject(const PtgTagProject &) = delete;
    PtgTagProject &operator=(const PtgTagProject &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }

private:
    TempAppDir m_app;
    bool m_valid = false;
    QString m_error;
};

// A word command at `address`, as groups take them.
CommunicatorCommand wordCommand(const QString &address, int scanTime = 1);
// The addresses of the commands, in their order.
QStringList addressesOf(const QList<CommunicatorCommand> &commands);

#endif // PTGTAGPROJECT_H
