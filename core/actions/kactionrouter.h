#ifndef KACTIONROUTER_H
#define KACTIONROUTER_H

#include "kaction.h"
#include "kactionprocessor.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>

// Delivers action packages to the processors named in their service-item
// keys ("<order>@KActionService:<processor>:<action>:<argument>"), in key
// order. Delivery is synchronous: a package emitted in the router's thread
// is processed within the call, and one emitted from another thread blocks
// its sender until every item has been processed, so that a read action
// has filled the caller's buffer when the emit returns.
class KActionRouter : public QObject
{
    Q_OBJECT

public:
    explicit KActionRouter(QObject *parent = nullptr);

    // Routes items named `processor->kActionProcessorName()` to `processor`
    // while it lives. A later processor of the same name replaces it.
    template<class Processor>
    void addProcessor(Processor *processor)
    {
        addProcessor(processor->kActionProcessorName(), processor, processor);
    }
    void removeProcessor(const QString &name);
    bool hasProcessor(const QString &name) const;
    // The names of the live processors, sorted.
    QStringList processorNames() const;
    // The actions the processor of that name supports; none without one.
    QStringList supportedActions(const QString &name) const;

    // Delivers the package in the router's thread and tells what became of
    // each item, in order.
    QVector<KActionProcessor::Outcome> run(const KACTION_PACKDATA &package);

public slots:
    void processKAction(const KACTION_PACKDATA &package);

private:
    struct Route {
        QPointer<QObject> object;
        KActionProcessor *processor = nullptr;
    };

    void addProcessor(const QString &name, QObject *object, KActionProcessor *processor);
    QVector<KActionProcessor::Outcome> deliver(const KACTION_PACKDATA &package);

    QHash<QString, Route> m_routes;
};

#endif // KACTIONROUTER_H
