#ifndef COMMANDINFORMATIONITEM_H
#define COMMANDINFORMATIONITEM_H

#include "commandformatter.h"
#include "labeltype.h"

#include <QList>
#include <QString>

namespace label {

// Address types grouped under a name and a data size. The item refers to
// formatters that it does not own.
class CommandInformationItem
{
public:
    CommandInformationItem() = default;
    CommandInformationItem(int datasize, const QString &itemName);

    // A null formatter is ignored.
    void addCommandFormatter(CommandFormatter *formatter);
    QList<CommandFormatter *> commandFormatters() const { return m_formatters; }
    int countCommands() const { return m_formatters.size(); }
    int datasize() const { return m_datasize; }
    QString itemName() const { return m_itemName; }

    bool hasType(Type type) const;
    bool isValid(const QString &text) const;
    bool isBlockValid(const QString &text, int count) const;

private:
    int m_datasize = 0;
    QString m_itemName;
    QList<CommandFormatter *> m_formatters;
};

} // namespace label

#endif // COMMANDINFORMATIONITEM_H
