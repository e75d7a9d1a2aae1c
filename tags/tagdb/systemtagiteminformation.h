#ifndef SYSTEMTAGITEMINFORMATION_H
#define SYSTEMTAGITEMINFORMATION_H

#include "communicatorcommand.h"

#include <QObject>
#include <QString>

// Describes one system tag: its id, "S>" name, the data type of its value
// and whether the panel reports it or acts on a write. Copies take the four
// fields and never the parent.
class SystemTagItemInformation : public QObject
{
    Q_OBJECT

public:
    enum TagType { Information = 0, Control = 1 };
    Q_ENUM(TagType)

    explicit SystemTagItemInformation(QObject *parent = nullptr);
    SystemTagItemInformation(int id, const QString &name, TagType kind, CommunicatorCommand::DataType type,
                             QObject *parent = nullptr);
    SystemTagItemInformation(const SystemTagItemInformation &other);
    SystemTagItemInformation &operator=(const SystemTagItemInformation &other);

    void copy(const SystemTagItemInformation &other);

    int id() const { return m_id; }
    QString name() const { return m_name; }
    TagType kind() const { return m_kind; }
    CommunicatorCommand::DataType dataType() const { return m_dataType; }

private:
    int m_id = -1;
    QString m_name = QStringLiteral("s>invalid");
    CommunicatorCommand::DataType m_dataType = CommunicatorCommand::DWordType;
    TagType m_kind = Information;
};

#endif // SYSTEMTAGITEMINFORMATION_H
