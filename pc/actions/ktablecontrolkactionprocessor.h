#ifndef KTABLECONTROLKACTIONPROCESSOR_H
#define KTABLECONTROLKACTIONPROCESSOR_H

#include "actiontextsprocessor.h"

#include <QMap>
#include <QObject>

class CommunicatorInterface;
class KTable;

// The actions of buttons that work on any table of the current screen page,
// named by its object name ("Objectname"): paging, scrolling by a row,
// clearing change marks, showing the selected row's detail, refreshing the
// page, sending a widget table's group circuits, and writing the selected
// row's index (-1 without a selection) into the tag "KTable_Row_ID" names,
// through the link the host handed over for it. An action that finds no
// such table, or nothing to do it with, is refused with the reason.
//
// GUI thread only; a process-wide singleton. It does not own the links.
class KTableControlKActionProcessor : public ActionTextsProcessor
{
    Q_OBJECT

public:
    // How long a row-index write holds the caller, so that the link sends
    // it before the next action of the same press.
    static constexpr int WritePauseMs = 100;

    static KTableControlKActionProcessor *instance();

    void process(QString action, QMap<QString, QVariant> parameters, QString) override;
    QString kActionProcessorDescription() override;

    void setCommunicatorInterfaces(QMap<int, CommunicatorInterface *> links) { m_links = links; }

private:
    KTableControlKActionProcessor();

    void writeSelectedIndex(const QString &action, const KTable &table, int tagId);

    QMap<int, CommunicatorInterface *> m_links;
};

#endif // KTABLECONTROLKACTIONPROCESSOR_H
