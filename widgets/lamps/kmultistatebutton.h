#ifndef KMULTISTATEBUTTON_H
#define KMULTISTATEBUTTON_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "kcontrolenums.h"
#include "kcontrolmultistatebaseobject.h"
#include "klampstatesediting.h"
#include "lampstates.h"

// The button that steps a tag through the states of a lamp-like table: a
// press writes the mapping value of the next state (up, down, or up and
// back down again), and the button shows the state its read tag reports.
class KMultiStateButton : public KControlMultiStateBaseObject, public ConnectObserverInterface, public KLampStatesEditing
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)
    Q_PROPERTY(int tag2ID READ readTagID WRITE setReadTagID DESIGNABLE false)
    Q_PROPERTY(KMultiStateControlEnums::StateMappingType stateMappingType READ stateMappingType
                   WRITE setStateMappingType)
    Q_PROPERTY(QStringList mappingValues READ mappingValues WRITE setMappingValues)
    Q_PROPERTY(int statesUsed READ statesUsed WRITE setStatesUsed)
    Q_PROPERTY(int delayActionTime READ getDelayActionTime WRITE setDelayActionTime)
    Q_PROPERTY(int confirmActionTime READ getConfirmActionTime WRITE setConfirmActionTime)
    Q_PROPERTY(bool useActionConfirm READ useActionConfirm WRITE setUseActionConfirm)
    Q_PROPERTY(ChangeStateType changeStateType READ changeStateType WRITE setChangeStateType)
    Q_PROPERTY(bool Simulate READ simulate WRITE setSimulate)
    // Designer side, as the lamp's.
    Q_PROPERTY(QStringList stateTexts READ stateTexts WRITE setStateTexts DESIGNABLE false)
    Q_PROPERTY(QStringList stateColors READ stateColors WRITE setStateColors DESIGNABLE false)

public:
    enum ChangeStateType { Increase = 0, Decrease = 1, Reverse = 2 };
    Q_ENUM(ChangeStateType)

    explicit KMultiStateButton(QWidget *parent = nullptr);

    int tagID() const { return m_writeTag; }
    void setTagID(int id);
    int readTagID() const { return m_readTag; }
    void setReadTagID(int id);
    KMultiStateControlEnums::StateMappingType stateMappingType() const { return m_mappingType; }
    void setStateMappingType(KMultiStateControlEnums::StateMappingType type) { m_mappingType = type; }
    QStringList mappingValues() const { return m_states.mappingValues(); }
    void setMappingValues(const QStringList &values) { m_states.setMappingValues(values); }
    int statesUsed() const { return m_states.count(); }
    void setStatesUsed(int) {}
    ChangeStateType changeStateType() const { return m_changeStateType; }
    void setChangeStateType(ChangeStateType type) { m_changeStateType = type; }
    bool simulate() const { return true; }
    // Shows the next state without writing, whatever the value.
    void setSimulate(bool);
    QStringList stateTexts() const { return m_states.sourceTexts(); }
    void setStateTexts(const QStringList &texts) { m_states.setSourceTexts(texts); }
    QStringList stateColors() const { return m_states.sourceColors(); }
    void setStateColors(const QStringList &colors) { m_states.setSourceColors(colors); }

    KLampStates &states() { return m_states; }
    // The colour the current state's text is painted in.
    QColor currentFontColor() const { return m_states.currentFontColor(); }
    CommunicatorCommand *writeCommand() { return &m_writeCommand; }
    CommunicatorCommand *readCommand() { return &m_readCommand; }
    int lastWrittenState() const { return m_lastWrittenState; }

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    // The state a press would write; -1 when there is none to write.
    int nextState();
    // The rule behind nextState(): from state s of n states. Reverse turns
    // `upward` at the ends.
    static int nextState(int type, int s, int n, bool &upward);
    // The value a state's mapping text writes: the number itself, or for
    // Bitwise the bit it names; the low 32 bits count.
    static qint32 writtenValue(int mappingType, const QString &mappingValue);
    QByteArray commandBuffer(int value) override;
    void sendWriteDataKAction();

    // The lamp's check of the state table against the write tag.
    bool runCompile(QStringList &errors, QStringList &warnings);

    QList<int> getTags() override { return {getActivationTag(), m_writeTag, m_readTag}; }
    void setTags(QList<int> &ids) override;
    QList<int> getUsedTagId(int kind);
    QVector<int> getI18nStringIds() override { return stateTextIds(); }
    I18nString getI18nString(int id) override { return stateI18nString(id); }
    void setI18nString(int id, int, QString &text) override { setStateI18nString(id, text); }

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return &m_readCommand; }
    int numberOfCommunicateCommand() override { return 1; }
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override;
    bool isBitType() override;
    CommunicatorCommand *commandAt(int) override { return command(); }

    // The fill of a state as it is painted, see LampStatePaint::stateFill.
    using KControlMultiStateBaseObject::fillBrush;
    KBrush fillBrush(int state) const override;

public slots:
    void slotValueChanged(int state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

protected slots:
    void delayLabelTimeUp();

private:
    KLampStates m_states;
    KMultiStateControlEnums::StateMappingType m_mappingType = KMultiStateControlEnums::Numeric;
    ChangeStateType m_changeStateType = Increase;
    CommunicatorCommand m_writeCommand = CommunicatorCommand::defaultCommand();
    CommunicatorCommand m_readCommand = CommunicatorCommand::defaultCommand();
    int m_writeTag = -1;
    int m_readTag = -1;
    int m_lastWrittenState = 0;
    bool m_upward = true;
    bool m_pressed = false;
    bool m_passed = false;
    bool m_firstPaint = false;
};

#endif // KMULTISTATEBUTTON_H
