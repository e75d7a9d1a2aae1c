/*
 * Keeps named run-time texts in a map and a copy of the project settings, both guarded by one
 * mutex. Numbers and booleans are stored as text, so the typed getters convert on reading.
 * translate() cuts a text into pieces with splitRegex and swaps each piece that is a known key for
 * its value. The mutex is not recursive, so a method holding it must not call another that locks.
 */
#include "systemvariable.h"

#include <QDebug>
#include <QMutexLocker>
#include <QRegExp>

SystemVariable::SystemVariable(QObject *)
    : AbstractSystemVariable(nullptr)
{
    // No variable exists yet at this point, so the sample text is logged unchanged.
    test();
}

void SystemVariable::updateVariable(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    m_variables.insert(key, value);
}

void SystemVariable::updateVariable(const QString &key, int value)
{
    // The string overload takes the lock, so none is held here.
    updateVariable(key, SystemVariableSettings::int2String(value));
}

void SystemVariable::updateVariable(const QString &key, bool value)
{
    updateVariable(key, SystemVariableSettings::bool2String(value));
}

QString SystemVariable::getStringVariable(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_variables.constFind(key);
    // A missing key gives a visible message that contains the key, not an empty string.
    if (it == m_variables.constEnd())
        return QStringLiteral("%1 %2").arg(key, tr("not exist!"));
    return it.value();
}

int SystemVariable::getIntVariable(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const QString value = m_variables.value(key);
    // A missing key and an empty value both read as -1.
    return value.isEmpty() ? -1 : SystemVariableSettings::string2int(value);
}

bool SystemVariable::getBoolVariable(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const QString value = m_variables.value(key);
    // A missing key or empty value reads as true, so callers cannot tell unset from switched on.
    return value.isEmpty() ? true : SystemVariableSettings::string2bool(value);
}

bool SystemVariable::isKeyExist(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    return m_variables.contains(key);
}

QString SystemVariable::systemVariableStringData(const QString &key)
{
    return settings().getStringData(key);
}

int SystemVariable::systemVariableIntData(const QString &key)
{
    return settings().getIntData(key);
}

bool SystemVariable::systemVariableBoolData(const QString &key)
{
    return settings().getBoolData(key);
}

bool SystemVariable::isDebugMode()
{
    return settings().isDebugMode();
}

QString SystemVariable::dump()
{
    return settings().dump();
}

SystemVariableSettings SystemVariable::settings()
{
    QMutexLocker lock(&m_mutex);
    // The copy is made under the lock, so callers work on it without holding the mutex.
    return m_settings;
}

void SystemVariable::setSettings(const SystemVariableSettings &settings)
{
    QMutexLocker lock(&m_mutex);
    m_settings = settings;
}

QString SystemVariable::makeKey(const QString &category, const QString &name) const
{
    return SystemVariableCatalog::makeKey(category, name);
}

QString SystemVariable::translate(const QString &text)
{
    QString result;
    // Both calls lock for themselves, so holding the mutex around this loop would deadlock.
    // Unknown tokens stay in the text as they are.
    for (const QString &piece : splitRegex(text))
        result += isKeyExist(piece) ? getStringVariable(piece) : piece;
    return result;
}

bool SystemVariable::test()
{
    const QString sample = QStringLiteral("Current%System:Time& is %System:Date&");
    qDebug() << "SystemVariable::test()";
    qDebug() << sample;
    qDebug() << translate(sample);
    return true;
}

QStringList splitRegex(const QString &text)
{
    // QRegExp reads the range "_-:" as ":" to "_"; the hyphen is no name character.
    const QRegExp token(QStringLiteral("%(([a-zA-Z0-9_-:]+)(\\([^\\)]+\\))?)&"));
    QStringList pieces;
    int position = 0;
    int found;
    // For "Current%System:Time& is %System:Date&" the first match is at 7 with length 13, so
    // "Current" and the token are added and the search resumes at 20. The result is "Current",
    // "%System:Time&", " is ", "%System:Date&". A match has at least three characters, so the loop
    // always advances.
    while ((found = token.indexIn(text, position)) != -1) {
        if (found > position)
            pieces.append(text.mid(position, found - position));
        pieces.append(token.cap(0));
        position = found + token.matchedLength();
    }
    // Text after the last token is kept, and a text without tokens comes back as a single piece.
    if (position < text.size())
        pieces.append(text.mid(position));
    return pieces;
}
