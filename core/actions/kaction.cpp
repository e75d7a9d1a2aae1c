#include "kaction.h"

#include <QBuffer>
#include <QDataStream>

namespace {

const int kActionTypeId = qRegisterMetaType<KAction>("KAction");

const QString serviceTag = QStringLiteral("KActionService");
const QChar fieldSeparator = QLatin1Char(':');
const QChar orderSeparator = QLatin1Char('@');

QString serviceKey(const QString &processor, const QString &action, const QString &argument)
{
    return QStringList{serviceTag, processor, action, argument}.join(fieldSeparator);
}

QString orderedKey(const QString &processor, const QString &action, const QString &argument,
                   const QString &order)
{
    return order + orderSeparator + serviceKey(processor, action, argument);
}

// Keys built by this system always have four fields; a shorter one shows
// as an empty action name.
QString actionName(const QString &key)
{
    return key.split(fieldSeparator).value(2);
}

KACTION_PACKDATA readItems(const QString &text)
{
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    KACTION_PACKDATA items;
    in >> items;
    if (in.status() != QDataStream::Ok)
        items.clear();
    return items;
}

} // namespace

KAction::KAction(const QString &text)
    : m_items(readItems(text))
{
}

KAction::KAction(const KACTION_PACKDATA &map)
    : m_items(map)
{
}

QString KAction::exportStringData() const
{
    if (isNone())
        return QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(QDataStream::Qt_4_8);
    out << m_items;
    return QString::fromLatin1(bytes.toBase64());
}

void KAction::setttingContext(const QString &text)
{
    m_items = readItems(text);
}

void KAction::addServiceItem(const QString &processor, const QString &action, const QString &argument,
                             QMap<QString, QVariant> &parameters, const QString &order)
{
    m_items.insert(orderedKey(processor, action, argument, order), parameters);
}

QMap<QString, QVariant> KAction::getServiceItem(const QString &processor, const QString &action,
                                                const QString &argument, const QString &order) const
{
    return m_items.value(orderedKey(processor, action, argument, order));
}

void KAction::deleteServiceItem(const QString &processor, const QString &action, const QString &argument,
                                const QString &order)
{
    m_items.remove(orderedKey(processor, action, argument, order));
}

bool KAction::isContainServiceItem(const QString &processor, const QString &action,
                                   const QString &argument) const
{
    return m_items.contains(serviceKey(processor, action, argument));
}

QStringList KAction::serviceItemFields(const QString &key)
{
    const QStringList fields = key.split(fieldSeparator);
    if (fields.size() != 4 || !fields.at(0).contains(serviceTag))
        return QStringList();
    const QString order = fields.at(0).section(orderSeparator, 0, 0);
    return {fields.at(1), fields.at(2), fields.at(3), order};
}

QList<QStringList> KAction::containServiceItems() const
{
    QList<QStringList> result;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const QStringList fields = serviceItemFields(it.key());
        if (!fields.isEmpty())
            result.append(fields);
    }
    return result;
}

QString KAction::getDisplayString() const
{
    if (m_items.isEmpty())
        return QStringLiteral("None");
    if (m_items.size() == 1)
        return actionName(m_items.firstKey());
    return QStringLiteral("Action...");
}

QString KAction::getDetailDisplayString() const
{
    if (m_items.isEmpty())
        return QStringLiteral("None");
    QString text;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        QStringList values;
        const QMap<QString, QVariant> &parameters = it.value();
        for (auto p = parameters.cbegin(); p != parameters.cend(); ++p) {
            if (p.key() != QLatin1String("IsLog") && p.key() != QLatin1String("KactionDesc"))
                values.append(p.value().toString());
        }
        text += actionName(it.key());
        if (!values.isEmpty())
            text += QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
        text += QLatin1Char('\n');
    }
    return text;
}
