#ifndef ALARMTRIGGER_H
#define ALARMTRIGGER_H

#include <QDomElement>
#include <QStringList>

class KDataStream;
class QDomDocument;

// The condition of an alarm: which kind of tag it watches and the test its
// value must pass. A plain value.
class AlarmTrigger
{
public:
    // Of type int, so that a value read from a file outside the named ones
    // is held as it came (a condition outside 0 to 7 never triggers).
    enum SourceType : int { BitSource = 0, RegisterSource = 1 };
    enum Condition : int { Equal = 0, NotEqual = 1, Greater = 2, GreaterOrEqual = 3, Less = 4, LessOrEqual = 5, Set = 6,
                     Clear = 7 };

    AlarmTrigger();
    AlarmTrigger(int value, int sourceType, int condition);

    void setValue(int value) { m_value = value; }
    int value() const { return m_value; }
    void setSourceType(SourceType type) { m_sourceType = type; }
    SourceType sourceType() const { return m_sourceType; }
    void setCondition(Condition condition) { m_condition = condition; }
    Condition condition() const { return m_condition; }
    void setSourceTypeAndCondition(SourceType type, Condition condition);

    // Whether the tag value `v` meets the condition; signed comparisons.
    // A condition outside 0 to 7 never does.
    bool isValueTrigger(int v) const;

    QString getSourceTypeString() const;
    QString getConditionString() const;
    static QStringList getSourceTypeList();
    // The conditions that suit the source type: "set" and "clear" for a bit,
    // the six comparisons for a register, all eight otherwise.
    QStringList getConditionList() const;
    static int getConditionIndexBy(const QString &text);
    static int getSourceTypeIndexBy(const QString &text);

    QDomElement exportDomNode(QDomDocument &doc) const;
    static AlarmTrigger getInstance(QDomElement &element);

    friend KDataStream &operator<<(KDataStream &out, const AlarmTrigger &trigger);
    friend KDataStream &operator>>(KDataStream &in, AlarmTrigger &trigger);

private:
    static void fillTexts();

    int m_value = 0;
    SourceType m_sourceType = BitSource;
    Condition m_condition = Set;

    static QStringList m_sourceTyepStrings;
    static QStringList m_conditionStrings;
};

#endif // ALARMTRIGGER_H
