#ifndef LUSTBUSCREATOR_H
#define LUSTBUSCREATOR_H

#include "dynamiclabelcreatorinterface.h"

#include <QList>
#include <QRegExp>
#include <QString>

#include <set>

// Typed parameters of Lust servo drives, TYPE:n:m, and the bits of the
// unsigned ones, TYPE:n:m.bit.
class LustBusCreator : public DynamicLabelCreatorInterface
{
public:
    // Orders type names without regard to case.
    struct ci_less
    {
        bool operator()(const QString &a, const QString &b) const
        {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };

    LustBusCreator();

    bool getNewLabelData(const QString &address, tagDynamicLabelData &data) override;

private:
    // A bit of an unsigned parameter type.
    struct BitRule
    {
        QRegExp pattern;
        QString templatePattern;
        QString bitPattern;
    };
    static BitRule bitRule(const QString &typeName, const QString &bitPattern);

    QList<BitRule> m_bitRules;
    QRegExp m_typedValue;
    std::set<QString, ci_less> m_typeNames;
};

#endif // LUSTBUSCREATOR_H
