/*
 * Feeds the table's names to the supported action list and checks an incoming action against the
 * same table before a subclass acts on it.
 */
#include "actiontextsprocessor.h"

#include <utility>

ActionTextsProcessor::ActionTextsProcessor(ActionTexts texts, Listing listing)
    : m_texts(std::move(texts))
    , m_listing(listing)
{
}

void ActionTextsProcessor::setSupportedKActionList()
{
    if (m_listing == Listing::EveryName)
        m_supportedKActionList.append(m_texts.names());
    else
        m_texts.appendNamesMissingFrom(m_supportedKActionList);
}

QString ActionTextsProcessor::kActionProcessorName()
{
    // metaObject() is virtual, so a subclass that declares Q_OBJECT reports its own name.
    return QString::fromLatin1(metaObject()->className());
}

bool ActionTextsProcessor::beginAction(const QString &action)
{
    m_verdict.begin();
    if (m_texts.names().contains(action))
        return true;
    m_verdict.notAvailable();
    return false;
}
