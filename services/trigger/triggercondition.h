#ifndef TRIGGERCONDITION_H
#define TRIGGERCONDITION_H

#include <QString>
#include <QStringList>

class KDataStream;
class QDomElement;

// What a condition trigger compares: the kind of its tag (bit or
// register), one of nine conditions and a comparison value, with the
// display texts the editor offers for them.
class TriggerCondition
{
public:
    enum SourceType { BitType = 0, RegisterType = 1 };
    enum Condition { Equal = 0, NotEqual = 1, Greater = 2, GreaterOrEqual = 3, Less = 4, LessOrEqual = 5, Set = 6,
                     Clear = 7, Changed = 8 };

    // A bit tag that is set.
    TriggerCondition();
    TriggerCondition(int value, int sourceType, int condition);
    TriggerCondition(const TriggerCondition &other) = default;
    TriggerCondition &operator=(const TriggerCondition &other);

    int value() const { return m_value; }
    void setValue(int value) { m_value = value; }
    int sourceType() const { return m_sourceType; }
    void setSourceType(SourceType type) { m_sourceType = type; }
    int condition() const { return m_condition; }
    void setCondition(Condition condition) { m_condition = condition; }
    void setSourceTypeAndCondition(SourceType type, Condition condition);

    // Whether a value meets the condition (signed 32-bit comparisons).
    bool isValueTrigger(int value) const;

    QString getSourceTypeString() const;
    QString getConditionString() const;
    static QStringList getSourceTypeList();
    // The conditions a kind of tag offers: bits "set", "clear", "changed";
    // registers the six comparisons and "changed"; any other kind all nine.
    static QStringList getConditionListBySourceType(int type);
    QStringList getConditionList() const { return getConditionListBySourceType(m_sourceType); }
    // The number of a display text; -1 when it is none.
    static int getConditionIndexBy(const QString &text);
    static int getSourceTypeIndexBy(const QString &text);

    // Source type, condition and value as one text: "Register Type>=10".
    QString dump() const;

    // Read from the editor's XML: the "int" of the children "condition",
    // "sourcetype" and "value"; missing ones keep the defaults.
    static TriggerCondition getInstance(const QDomElement &element);

    friend KDataStream &operator<<(KDataStream &stream, const TriggerCondition &condition);
    // Streams of version 69 and older number "changed" 7.
    friend KDataStream &operator>>(KDataStream &stream, TriggerCondition &condition);

private:
    static void initSourceTypeList();
    static void initConditionList();

    int m_value = 0;
    int m_sourceType = BitType;
    int m_condition = Set;

    static QStringList m_sourceTyepStrings;
    static QStringList m_conditionStrings;
};

#endif // TRIGGERCONDITION_H
