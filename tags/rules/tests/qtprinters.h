#ifndef QTPRINTERS_H
#define QTPRINTERS_H

#include <QString>
#include <QStringList>

#include <ostream>

// Readable Qt texts in GoogleTest failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

#endif // QTPRINTERS_H
