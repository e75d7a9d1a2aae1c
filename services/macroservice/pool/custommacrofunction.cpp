#include "custommacrofunction.h"
#include "kdatastream.h"
#include "tagsystem.h"

#include <QRegularExpression>

namespace kmacro {

namespace {

// The length of the tag reference at `position`: the "@" and the letters
// and digits that follow it.
int referenceLength(const QString &text, int position)
{
    int end = position + 1;
    while (end < text.size() && text.at(end).isLetterOrNumber())
        ++end;
    return end - position;
}

} // namespace

CustomMacroFunction::CustomMacroFunction(const QString &name, const QString &group, const QString &description,
                                         const QString &body)
    : m_name(name)
    , m_group(group)
    , m_description(description)
    , m_body(body)
{
}

QVariant CustomMacroFunction::run(QList<QVariant>, QString &, ContextStruct *)
{
    return QVariant();
}

QString CustomMacroFunction::signatures() const
{
    return QStringLiteral("v");
}

QHash<QString, int> CustomMacroFunction::getNameAndID() const
{
    static const QRegularExpression reference(QStringLiteral("@((\\d*)([A-Z]*[a-z]*))+"));
    QHash<QString, int> found;
    TagSystem *tags = TagSystem::instance();
    QString rest = m_body;
    for (QRegularExpressionMatch match = reference.match(rest); match.hasMatch(); match = reference.match(rest)) {
        const int position = match.capturedStart();
        const int length = referenceLength(rest, position);
        const QString name = rest.mid(position + 1, length - 1);
        rest.remove(position, length);
        if (found.contains(name) || !tags)
            continue;
        const int id = tags->getIdByTagName(name);
        if (id != -1)
            found.insert(name, id);
    }
    return found;
}

KDataStream &operator<<(KDataStream &stream, const CustomMacroFunction &function)
{
    return stream << function.m_name << function.m_group << function.m_description << function.m_body;
}

KDataStream &operator>>(KDataStream &stream, CustomMacroFunction &function)
{
    return stream >> function.m_name >> function.m_group >> function.m_description >> function.m_body;
}

} // namespace kmacro
