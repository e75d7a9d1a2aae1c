#ifndef MACROEXAMPLES_H
#define MACROEXAMPLES_H

#include <QObject>
#include <QStringList>

// The worked examples of the macro editor's Example tab, as one
// translatable document: sections headed by "[" + name + "]", each followed
// by the example's macro text.
class MacroExamples : public QObject
{
    Q_OBJECT

public:
    explicit MacroExamples(QObject *parent = nullptr);

    // The process's examples, made on first use and never deleted.
    static MacroExamples *instance();

    // The document split at every line feed, empty lines kept.
    QStringList exampleLines() const { return m_text.split(QLatin1Char('\n')); }
    QString exampleText() const { return m_text; }

private:
    QString m_text;
};

#endif // MACROEXAMPLES_H
