#include "scheduletesting.h"

namespace {

const QString TestProcessor = QStringLiteral("ScheduleTest");

} // namespace

KAction markedAction(const QString &mark)
{
    KAction action;
    QMap<QString, QVariant> parameters;
    action.addServiceItem(TestProcessor, mark, QStringLiteral("0"), parameters, QStringLiteral("0"));
    return action;
}

QString marksOf(const KACTION_PACKDATA &package)
{
    QStringList marks;
    for (auto it = package.cbegin(); it != package.cend(); ++it) {
        const QStringList fields = KAction::serviceItemFields(it.key());
        marks << (fields.size() > 1 ? fields.at(1) : it.key());
    }
    return marks.isEmpty() ? QStringLiteral("-") : marks.join(QLatin1Char('+'));
}

QDateTime localTime(const QString &text)
{
    const QString format = text.contains(QLatin1Char('.')) ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                          : QStringLiteral("yyyy-MM-dd hh:mm:ss");
    return QDateTime::fromString(text, format);
}

void markActions(ScheduleItem &item)
{
    item.setStartAction(markedAction(QStringLiteral("start")));
    item.setEndAction(markedAction(QStringLiteral("end")));
}

QStringList EmittedActions::takeMarks()
{
    const QStringList taken = marks;
    marks.clear();
    return taken;
}

void EmittedActions::take(const KACTION_PACKDATA &package)
{
    marks << marksOf(package);
    packages << package;
}
