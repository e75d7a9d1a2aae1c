#ifndef RESERVEDATACLIENT_H
#define RESERVEDATACLIENT_H

#include <QSqlDatabase>
#include <QString>

// One kind of data a panel keeps over a project download (recipe values,
// the "$" internal memory), known by a name that is also its folder's. The
// data kept on the panel lies in `parentPath` + separator + name; the data
// the new project brings, in `runtimePath` + separator + name. Both paths
// end in a separator and are set by the reserve data service before it
// calls the run-time steps.
class ReserveDataClient
{
public:
    // What the kept data is to do when a new project arrives.
    enum Validation {
        Fits = 0,         // keep it
        Ignored = 1,      // it does not fit; the operator keeps it anyway
        Overwrite = 2,    // replace it by the new project's data
        Stop = 3,         // the operator stops the whole run
    };

    virtual ~ReserveDataClient() = default;

    virtual QString name() const = 0;
    virtual QString settingWidgetDescription() const = 0;
    virtual int processRuntimeValidate() = 0;
    virtual bool processCompile(QSqlDatabase &db) = 0;
    // Keeps the kept folder when `keep` and it exists; otherwise the
    // incoming folder takes its place (a failed move is logged).
    virtual void processRuntime(bool keep);

    QString keptFolder() const { return parentPath + '/' + name(); }
    QString incomingFolder() const { return runtimePath + '/' + name(); }

    QString parentPath;
    QString runtimePath;
};

#endif // RESERVEDATACLIENT_H
