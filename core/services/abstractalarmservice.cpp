/*
 * Turns the current locale name into a language index and picks that text, so a word left empty in
 * that language also yields the key.
 */
#include "abstractalarmservice.h"

#include "abstracti18nengine.h"

QString AbstractAlarmService::customizedWord(const QString &key)
{
    AbstractI18NEngine *engine = AbstractI18NEngine::getInstance();
    const int language = engine->findLocaleIndex(engine->findCurrentLocaleName());
    const auto it = m_customizedWords.constFind(key);
    const QString word = it == m_customizedWords.constEnd() ? QString() : it.value().string(language);
    return word.isEmpty() ? key : word;
}
