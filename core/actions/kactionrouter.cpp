#include "kactionrouter.h"

#include <QDebug>
#include <QThread>

KActionRouter::KActionRouter(QObject *parent)
    : QObject(parent)
{
}

void KActionRouter::addProcessor(const QString &name, QObject *object, KActionProcessor *processor)
{
    m_routes.insert(name, Route{object, processor});
}

void KActionRouter::removeProcessor(const QString &name)
{
    m_routes.remove(name);
}

bool KActionRouter::hasProcessor(const QString &name) const
{
    const auto route = m_routes.constFind(name);
    return route != m_routes.cend() && route->object;
}

QStringList KActionRouter::processorNames() const
{
    QStringList names;
    for (auto route = m_routes.cbegin(); route != m_routes.cend(); ++route) {
        if (route->object)
            names << route.key();
    }
    names.sort();
    return names;
}

QStringList KActionRouter::supportedActions(const QString &name) const
{
    return hasProcessor(name) ? m_routes.value(name).processor->supportedActions() : QStringList();
}

void KActionRouter::processKAction(const KACTION_PACKDATA &package)
{
    if (QThread::currentThread() == thread()) {
        deliver(package);
        return;
    }
    QMetaObject::invokeMethod(this, [this, package] { deliver(package); }, Qt::BlockingQueuedConnection);
}

QVector<KActionProcessor::Outcome> KActionRouter::run(const KACTION_PACKDATA &package)
{
    Q_ASSERT(QThread::currentThread() == thread());
    return deliver(package);
}

QVector<KActionProcessor::Outcome> KActionRouter::deliver(const KACTION_PACKDATA &package)
{
    QVector<KActionProcessor::Outcome> outcomes;
    for (auto item = package.cbegin(); item != package.cend(); ++item) {
        const QStringList fields = KAction::serviceItemFields(item.key());
        if (fields.isEmpty())
            continue;
        const QString &processorName = fields.at(0);
        const auto route = m_routes.constFind(processorName);
        if (route == m_routes.cend() || !route->object) {
            qDebug() << "KActionRouter: no processor" << processorName << "for" << fields.at(1);
            outcomes << KActionProcessor::Outcome::NotAvailable;
            continue;
        }
        KActionProcessor *processor = route->processor;
        processor->process(fields.at(1), item.value(), fields.at(2));
        outcomes << (processor->isSupportKAction(fields.at(1)) ? processor->lastOutcome()
                                                               : KActionProcessor::Outcome::NotAvailable);
    }
    return outcomes;
}
