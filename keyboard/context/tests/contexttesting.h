#ifndef CONTEXTTESTING_H
#define CONTEXTTESTING_H

#include "communicatorcommand.h"
#include "kaction.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class InputPanel;
class InputPanelContext;

// Stands in for the host's action receiver on the context's kActionSignal:
// answers reads from values a test sets by device address, within the
// call, and keeps the writes.
class ActionLog : public QObject
{
public:
    struct Write
    {
        QString address;
        CommunicatorCommand::DataType dataType;
        int length;
        QByteArray bytes;
        int linkId;
    };

    explicit ActionLog(InputPanelContext &context);

    QHash<QString, QByteArray> values;
    QList<Write> writes;
    QList<CommunicatorCommand> reads;
};

// Presses the keyboard's keys for each character of `keys` (by key value),
// then "ENT" when `confirm`. False when a key is missing.
bool typeOn(InputPanel *panel, const QString &keys, bool confirm = true);

// The text of the keyboard's entry line.
QString entryText(InputPanel *panel);

#endif // CONTEXTTESTING_H
