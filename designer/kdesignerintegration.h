#ifndef KDESIGNERINTEGRATION_H
#define KDESIGNERINTEGRATION_H

#include <QDesignerIntegration>

// Qt's integration of the form editor components, offered to the host with
// one addition: when the selection changes, the K property editor learns the
// selected widget (null for none) before Qt's property editor does.
class KDesignerIntegration : public QDesignerIntegration
{
    Q_OBJECT

public:
    explicit KDesignerIntegration(QDesignerFormEditorInterface *core, QObject *parent = nullptr);

    void updateSelection() override;
};

#endif // KDESIGNERINTEGRATION_H
