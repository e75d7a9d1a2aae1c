#ifndef CUSTOMTYPE_H
#define CUSTOMTYPE_H

#include <QMetaType>
#include <QString>

// The chosen entry of a custom type: its id and its text.
class CustomType
{
public:
    CustomType() = default;

    void setId(int id) { m_id = id; }
    int getId() const { return m_id; }
    void setText(const QString &text) { m_text = text; }
    QString getText() const { return m_text; }

    bool operator==(const CustomType &other) const { return m_id == other.m_id && m_text == other.m_text; }
    bool operator!=(const CustomType &other) const { return !(*this == other); }

private:
    int m_id = 0;
    QString m_text = QStringLiteral("");
};

Q_DECLARE_METATYPE(CustomType)

#endif // CUSTOMTYPE_H
