#ifndef KPULSEBUTTON_H
#define KPULSEBUTTON_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "kcommandbutton.h"

// A command button that also drives one tag: 1 while an accepted press
// lasts, 0 when it ends. It only writes; values of the tag are not shown.
class KPulseButton : public KCommandButton, public ConnectObserverInterface
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)

public:
    explicit KPulseButton(QWidget *parent = nullptr);
    // A button destroyed while held (a screen change) ends its pulse, so the
    // tag is not left at 1.
    ~KPulseButton() override;

    int tagID() const { return m_tagId; }
    void setTagID(const int &id);

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;
    void setCurrentControlState(int state) override;

    QList<int> getTags() override { return {getActivationTag(), m_tagId}; }
    void setTags(QList<int> &ids) override;
    QList<int> getUsedTagId(int kind) override;

    void update(QObject *, const QString &, const QByteArray &) override {}
    void bitupdate(QObject *, const QString &, bool) override {}
    CommunicatorCommand *command() override { return &m_command; }
    int numberOfCommunicateCommand() override { return 1; }
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override;
    bool isBitType() override;
    CommunicatorCommand *commandAt(int) override { return command(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void released() override;

protected slots:
    void emitPulse(const int &state);

private:
    int m_tagId = -1;
    CommunicatorCommand m_command;
    // The pulse's 1 went out and its 0 has not.
    bool m_pulsing = false;
};

#endif // KPULSEBUTTON_H
