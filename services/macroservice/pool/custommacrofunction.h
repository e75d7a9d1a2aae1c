#ifndef CUSTOMMACROFUNCTION_H
#define CUSTOMMACROFUNCTION_H

#include "macrofunction.h"

#include <QHash>

class KDataStream;

namespace kmacro {

// A user-defined function of the project: a named piece of macro text.
// The editor does not evaluate it (run gives an invalid value).
class CustomMacroFunction : public MacroFunction
{
public:
    CustomMacroFunction() = default;
    CustomMacroFunction(const QString &name, const QString &group, const QString &description,
                        const QString &body);

    QVariant run(QList<QVariant> args, QString &error, ContextStruct *context) override;
    QString signatures() const override;
    QString name() const override { return m_name; }
    QString group() const override { return m_group; }
    QString description() const override { return m_description; }
    QString body() const { return m_body; }
    // The editor renames a macro and edits its text in place.
    void setName(const QString &name) { m_name = name; }
    void setBody(const QString &body) { m_body = body; }

    // The tags the body refers to ("@" and the letters and digits after
    // it) that exist in the tag database, by name.
    QHash<QString, int> getNameAndID() const;

    friend KDataStream &operator<<(KDataStream &stream, const CustomMacroFunction &function);
    friend KDataStream &operator>>(KDataStream &stream, CustomMacroFunction &function);

private:
    QString m_name;
    QString m_group;
    QString m_description;
    QString m_body;
};

} // namespace kmacro

#endif // CUSTOMMACROFUNCTION_H
