#ifndef KACTIONPROCESSOR_H
#define KACTIONPROCESSOR_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// What every action processor offers to the action router. Processors are
// QObject classes that also derive from this one; they are deleted through
// their own class.
class KActionProcessor
{
public:
    // What the last process() came to.
    enum class Outcome {
        NotAvailable,  // no such action in this runtime, or not built yet
        Refused,       // the action could not be carried out (no such screen, ...)
        Failed,        // it was carried out and did not work (a device did not take it)
        Done
    };

    KActionProcessor() = default;

    virtual void setSupportedKActionList() = 0;
    virtual void process(QString action, QMap<QString, QVariant> parameters, QString argument) = 0;
    virtual QString kActionProcessorName() = 0;
    virtual QString kActionProcessorDescription() = 0;
    // A processor that can tell what became of an action says so; the
    // others carry out every action they support.
    virtual Outcome lastOutcome() const { return Outcome::Done; }

    bool isSupportKAction(const QString &action);
    QStringList supportedKActionList() const { return m_supportedKActionList; }
    // The supported actions, the list made on first use.
    QStringList supportedActions();

    // Reads the logging parameters any action may carry: "IsLog",
    // "KactionDesc" and "KactionTrigger" (a number of ActionTriggerRegistry).
    // trigger stays as passed when there is no live trigger.
    static void unpackLogParameter(const QMap<QString, QVariant> &parameters, bool &isLog,
                                   QString &description, QString &trigger);

protected:
    ~KActionProcessor() = default;

    QStringList m_supportedKActionList;
};

#endif // KACTIONPROCESSOR_H
