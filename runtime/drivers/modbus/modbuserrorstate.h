#ifndef MODBUSERRORSTATE_H
#define MODBUSERRORSTATE_H

#include <QString>

// The error flag and last-error text of a driver. The flag describes the
// last attempt only; the text stays until the next failure replaces it.
// A refusal is an error of the request's address alone: the device
// answered, and is sound.
class ModbusErrorState
{
public:
    bool hasError() const { return m_error; }
    bool isRefusal() const { return m_error && m_refusal; }
    // The error is the device's exception reply, which came whole.
    bool isExceptionReply() const { return m_error && m_exceptionReply; }
    QString text() const { return m_text; }

    // Sets the flag and replaces the text.
    void set(const QString &text);
    // The same for a refusal.
    void refuse(const QString &text);
    // The error of an exception reply, whatever its code: the device
    // answered, so the request fails alone.
    void setException(const QString &text);
    // Clears the flag; the text stays.
    void clear() { m_error = false; }
    void append(const QString &text) { m_text += text; }
    // Leads the text with `text`; the error stays of its kind.
    void prepend(const QString &text) { m_text.prepend(text); }

private:
    bool m_error = false;
    bool m_refusal = false;
    bool m_exceptionReply = false;
    QString m_text;
};

#endif // MODBUSERRORSTATE_H
