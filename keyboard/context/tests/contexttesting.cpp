#include "contexttesting.h"

#include "inputpanel.h"
#include "inputpanelcontext.h"
#include "kactionioaccessparameterhelper.h"

#include <QLineEdit>
#include <QPushButton>

ActionLog::ActionLog(InputPanelContext &context)
{
    connect(&context, &InputPanelContext::kActionSignal, this, [this](KACTION_PACKDATA package) {
        for (auto item = package.cbegin(); item != package.cend(); ++item) {
            CommunicatorCommand command;
            int linkId = -1;
            if (item.key().contains(QLatin1String(":ReadData:"))) {
                QByteArray *buffer = nullptr;
                KActionIOAccessParameterHelper::unpackReadDataKActionMap(item.value(), command, buffer, linkId);
                reads.append(command);
                if (buffer)
                    buffer->append(values.value(command.address));
            } else {
                QByteArray bytes;
                KActionIOAccessParameterHelper::unpackWriteDataKActionMap(item.value(), command, bytes, linkId);
                writes.append({command.address, command.dataType, command.length, bytes, linkId});
            }
        }
    }, Qt::DirectConnection);
}

bool typeOn(InputPanel *panel, const QString &keys, bool confirm)
{
    const QList<QPushButton *> all = panel->findChildren<QPushButton *>();
    auto press = [&](const QString &value) {
        for (QPushButton *key : all) {
            if (InputPanel::keyValue(key) == value && key->isEnabled()) {
                key->click();
                return true;
            }
        }
        return false;
    };
    for (const QChar character : keys) {
        if (!press(QString(character)))
            return false;
    }
    return !confirm || press(QStringLiteral("ENT"));
}

QString entryText(InputPanel *panel)
{
    const QLineEdit *entryLine = panel->findChild<QLineEdit *>(QStringLiteral("lineEdit_keyBoard"));
    return entryLine ? entryLine->text() : QString();
}
