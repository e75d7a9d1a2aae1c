#include "abstracti18nengine.h"

#include "kdatastream.h"

namespace {

const QString defaultLocale = QStringLiteral("Eng");

// The current key is on the stream from version 2 on, the fonts from 51 on.
const int currentKeyVersion = 2;
const int fontsVersion = 51;

} // namespace

AbstractI18NEngine::AbstractI18NEngine(QObject *parent)
    : QObject(parent)
    , m_currentLocale(defaultLocale)
{
    init();
}

AbstractI18NEngine *AbstractI18NEngine::getInstance()
{
    static AbstractI18NEngine *instance = new AbstractI18NEngine;
    return instance;
}

void AbstractI18NEngine::init()
{
    if (!m_locales.isEmpty())
        return;
    m_locales = {
        {defaultLocale, QStringLiteral("English"), QStringLiteral("英文"), QStringLiteral("C")},
        {QStringLiteral("zh_TW"), QStringLiteral("繁體中文"), QStringLiteral("正體中文"), QStringLiteral("台灣"),
         QStringLiteral("中文"), QStringLiteral("Traditional Chinese")},
        {QStringLiteral("zh_CN"), QStringLiteral("簡体中文"), QStringLiteral("簡体"), QStringLiteral("Simplified Chinese")},
    };
    m_localFonts = {QFont(), QFont(), QFont()};
}

int AbstractI18NEngine::entryIndex(const QString &text) const
{
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < m_locales.size(); ++i) {
        if (m_locales.at(i).contains(text))
            return i;
    }
    return -1;
}

QString AbstractI18NEngine::findLocaleName(const QString &text)
{
    const int index = entryIndex(text);
    return index < 0 ? defaultLocale : m_locales.at(index).value(0);
}

int AbstractI18NEngine::findLocaleIndex(const QString &text)
{
    return qMax(0, entryIndex(text));
}

QStringList AbstractI18NEngine::supportLocales()
{
    QStringList names;
    for (const QStringList &entry : qAsConst(m_locales))
        names.append(entry.value(1));
    return names;
}

int AbstractI18NEngine::supportLocaleCount()
{
    return m_locales.size();
}

QString AbstractI18NEngine::getDefaultLocaleName(const QString &key)
{
    for (const QStringList &entry : qAsConst(m_locales)) {
        if (entry.value(0) == key)
            return entry.value(1);
    }
    return m_locales.value(0).value(1);
}

void AbstractI18NEngine::addLocaleName(const QString &key, const QString &name)
{
    if (key.isEmpty())
        return;
    for (QStringList &entry : m_locales) {
        if (entry.value(0) == key) {
            if (!name.isEmpty())
                entry.append(name);
            return;
        }
    }
    m_locales.append({key, name.isEmpty() ? key : name});
    m_localFonts.append(QFont());
    emit localeChanged();
}

void AbstractI18NEngine::removeLocaleName(const QString &key)
{
    if (key.isEmpty())
        return;
    for (int i = 0; i < m_locales.size(); ++i) {
        if (m_locales.at(i).value(0) != key)
            continue;
        m_locales.removeAt(i);
        if (i < m_localFonts.size())
            m_localFonts.removeAt(i);
        if (m_currentLocale == key)
            m_currentLocale = m_locales.isEmpty() ? QString() : m_locales.first().value(0);
        emit localeChanged();
        return;
    }
}

void AbstractI18NEngine::removeLocaleIndex(int index)
{
    if (index >= 0 && index < m_locales.size()) {
        m_locales.removeAt(index);
        if (index < m_localFonts.size())
            m_localFonts.removeAt(index);
    }
    emit localeChanged();
}

void AbstractI18NEngine::renameLocaleName(int index, const QString &name)
{
    if (name.isEmpty() || index < 0 || index >= m_locales.size())
        return;
    // An entry read from a stream may lack a key or a display name.
    QStringList &entry = m_locales[index];
    while (entry.size() < 2)
        entry.append(QString());
    entry[0] = name;
    entry[1] = name;
    emit localeChanged();
}

void AbstractI18NEngine::setCurrentLocaleName(const QString &text)
{
    const QString key = findLocaleName(text);
    if (key == m_currentLocale)
        return;
    m_currentLocale = key;
    emit localeChanged();
}

QString AbstractI18NEngine::findCurrentLocaleName()
{
    return m_currentLocale;
}

QFont AbstractI18NEngine::getDefaultLocalFont(int index)
{
    return m_localFonts.value(index);
}

void AbstractI18NEngine::setDefaultLocalFont(int index, const QFont &font)
{
    if (index >= 0 && index < m_localFonts.size())
        m_localFonts[index] = font;
}

int AbstractI18NEngine::supportLocaleCount(QWidget *)
{
    return getInstance()->supportLocaleCount();
}

QString AbstractI18NEngine::findCurrentLocaleName(QWidget *)
{
    return getInstance()->findCurrentLocaleName();
}

int AbstractI18NEngine::findCurrentLocaleIndex(QWidget *)
{
    AbstractI18NEngine *engine = getInstance();
    return engine->findLocaleIndex(engine->findCurrentLocaleName());
}

KDataStream &operator<<(KDataStream &out, const AbstractI18NEngine *engine)
{
    return out << engine->m_locales << engine->m_currentLocale << engine->m_localFonts;
}

KDataStream &operator>>(KDataStream &in, AbstractI18NEngine *engine)
{
    in >> engine->m_locales;
    if (in.KVersion() >= currentKeyVersion)
        in >> engine->m_currentLocale;
    if (in.KVersion() >= fontsVersion)
        in >> engine->m_localFonts;
    return in;
}
