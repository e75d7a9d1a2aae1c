#ifndef ADDRESSINFO_H
#define ADDRESSINFO_H

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

class QDomDocument;
class QDomElement;

// The value of a widget's tag-address property and of the address an alarm
// item watches. The enumerations carry a meta-object so that the DOM form
// can name their values.
class AddressInfo
{
    Q_GADGET

public:
    enum RWFlag : int { Readonly = 0, Writeonly = 1, ReadWrite = 2 };
    Q_ENUM(RWFlag)

    enum Type : int { PlcWord = 0, PlcBit = 1, InternalWord = 2, InternalBit = 3, constant = 4 };
    Q_ENUM(Type)

    // Connection and component type are plain ints underneath: numbers
    // without a key name are stored and compared like any other.
    enum Connection : int { LocalInternalMemory = 0 };
    Q_ENUM(Connection)

    enum ComponentType : int { At = 0 };
    Q_ENUM(ComponentType)

    AddressInfo() = default;

    bool operator==(const AddressInfo &other) const;
    bool operator!=(const AddressInfo &other) const { return !(*this == other); }

    void setAddress(const QString &address) { m_address = address; }
    QString getAddress() const { return m_address; }
    void setRWFlag(RWFlag flag) { m_rwFlag = flag; }
    RWFlag getRWFlag() const { return m_rwFlag; }
    void setConnection(Connection connection) { m_connection = connection; }
    Connection getConnection() const { return m_connection; }
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    void setLength(int length) { m_length = length; }
    int getLength() const { return m_length; }
    void setPriority(int priority) { m_priority = priority; }
    int getPriority() const { return m_priority; }
    void setComponentType(ComponentType componentType) { m_componentType = componentType; }
    ComponentType getComponentType() const { return m_componentType; }

    QDomElement exportDomNode(QDomDocument &doc) const;

    // Forms store the enumerations as key texts: the keys of the enumeration
    // of that name, and the value of a key text. A connection and a component
    // type have one value only, whatever the text says; an unknown flag text
    // means ReadWrite.
    static QStringList getEnumStringList(const QString &enumName);
    static RWFlag toRWFlag(const QString &text);
    static Connection toConnection(const QString &text);
    static ComponentType toComponentType(const QString &text);
    static AddressInfo getInstance(QDomElement &element);

private:
    int m_priority = 0;
    int m_length = 1;
    QString m_address = QStringLiteral("");
    RWFlag m_rwFlag = ReadWrite;
    Type m_type = constant;
    Connection m_connection = LocalInternalMemory;
    ComponentType m_componentType = At;
};

Q_DECLARE_METATYPE(AddressInfo)

// Makes the leaf elements of the DOM forms.
class CommonDomNode
{
public:
    // An element named tag holding one text node, made by `doc`, where the
    // caller places it: a node outlives no document that made it.
    static QDomElement exportdomnode(QDomDocument &doc, const QString &tag, const QString &text);
};

#endif // ADDRESSINFO_H
