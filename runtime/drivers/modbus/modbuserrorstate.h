#ifndef MODBUSERRORSTATE_H
#define MODBUSERRORSTATE_H

#include <QString>

// The error flag and last-error text of a driver. The flag describes the
// last attempt only; the text stays until the next failure replaces it.
class ModbusErrorState
{
public:
    bool hasError() const { return m_error; }
    QString text() const { return m_text; }

    // Sets the flag and replaces the text.
    void set(const QString &text);
    // Clears the flag; the text stays.
    void clear() { m_error = false; }
    void append(const QString &text) { m_text += text; }

private:
    bool m_error = false;
    QString m_text;
};

#endif // MODBUSERRORSTATE_H
