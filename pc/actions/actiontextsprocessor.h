#ifndef ACTIONTEXTSPROCESSOR_H
#define ACTIONTEXTSPROCESSOR_H

#include "actiontexts.h"
#include "actionverdict.h"
#include "kactionprocessor.h"

#include <QMap>
#include <QObject>
#include <QVariant>
#include <QWidget>

// What the screen widgets' processors share: a QObject named after its
// class whose actions, with their display names and descriptions, are one
// ActionTexts table. An action that cannot do what it names (no such
// object on the screen, nothing to do it with) is refused with the reason.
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
    Outcome lastOutcome() const override { return m_verdict.outcome(); }

    const ActionTexts &actionTexts() const { return m_texts; }

protected:
    ActionTextsProcessor(ActionTexts texts, Listing listing);

    // A new action: false, and not available, for a name outside the table.
    bool beginAction(const QString &action);
    // The object of class T that "Objectname" names below `root`; null, and
    // the action refused with the reason, when there is none.
    template<class T>
    T *namedObject(QWidget *root, const QMap<QString, QVariant> &parameters, const QString &action,
                   const QString &kind)
    {
        const QString name = parameters.value(QStringLiteral("Objectname")).toString();
        T *object = name.isEmpty() || !root ? nullptr : root->findChild<T *>(name);
        if (!object)
            m_verdict.refuse(this, action, tr("No %1 named \"%2\" is on the screen shown.").arg(kind, name));
        return object;
    }

    ActionVerdict m_verdict;

private:
    const ActionTexts m_texts;
    const Listing m_listing;
};

#endif // ACTIONTEXTSPROCESSOR_H
