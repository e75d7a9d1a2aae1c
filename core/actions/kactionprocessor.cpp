#include "kactionprocessor.h"

#include "actiontriggerregistry.h"

#include <QObject>

namespace {

// "AlarmService" reads "Alarm Service".
QString spacedClassName(const QString &className)
{
    QString text;
    for (int i = 0; i < className.size(); ++i) {
        const QChar c = className.at(i);
        if (i > 0 && c.category() == QChar::Letter_Uppercase)
            text += QLatin1Char(' ');
        text += c;
    }
    return text;
}

QString triggerText(const QObject &trigger)
{
    if (trigger.isWidgetType())
        return QStringLiteral("User");
    return spacedClassName(QString::fromLatin1(trigger.metaObject()->className()));
}

} // namespace

bool KActionProcessor::isSupportKAction(const QString &action)
{
    return supportedActions().contains(action);
}

QStringList KActionProcessor::supportedActions()
{
    if (m_supportedKActionList.isEmpty())
        setSupportedKActionList();
    return m_supportedKActionList;
}

void KActionProcessor::unpackLogParameter(const QMap<QString, QVariant> &parameters, bool &isLog,
                                          QString &description, QString &trigger)
{
    isLog = parameters.value(QStringLiteral("IsLog")).toBool();
    description = isLog ? parameters.value(QStringLiteral("KactionDesc")).toString() : QString();

    bool ok = false;
    const quint64 number = parameters.value(QStringLiteral("KactionTrigger")).toULongLong(&ok);
    if (!ok || number == 0)
        return;
    ActionTriggerRegistry::visit(number, [&trigger](const QObject &object) { trigger = triggerText(object); });
}
