#ifndef ACTIONTEXTSPROCESSOR_H
#define ACTIONTEXTSPROCESSOR_H

#include "actiontexts.h"
#include "kactionprocessor.h"

#include <QObject>

// What the screen widgets' processors share: a QObject named after its
// class whose actions, with their display names and descriptions, are one
// ActionTexts table.
class ActionTextsProcessor : public QObject, public KActionProcessor
{
    Q_OBJECT

public:
    // How setSupportedKActionList() adds the table's names to the list.
    enum class Listing {
        EveryName,      // all of them, also when they are listed already
        MissingNames    // only those the list does not hold yet
    };

    void setSupportedKActionList() override;
    // The class name.
    QString kActionProcessorName() override;

    const ActionTexts &actionTexts() const { return m_texts; }

protected:
    ActionTextsProcessor(ActionTexts texts, Listing listing);

private:
    const ActionTexts m_texts;
    const Listing m_listing;
};

#endif // ACTIONTEXTSPROCESSOR_H
