#ifndef KLAMP_H
#define KLAMP_H

#include "kcontrolenums.h"
#include "kcontrolmultistatebaseobject.h"
#include "klampstatesediting.h"
#include "lampstates.h"
#include "lamptextlayout.h"
#include "singletagobserver.h"

// The multi-state indicator: the value of its tag selects one of up to 256
// states, each with its own look (fill, line and text colours, blinking,
// frame), text per language and icon. It has no input of its own.
class KLamp : public KControlMultiStateBaseObject, public SingleTagObserver, public KLampStatesEditing
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)
    Q_PROPERTY(KMultiStateControlEnums::StateMappingType stateMappingType READ stateMappingType
                   WRITE setStateMappingType)
    Q_PROPERTY(QStringList mappingValues READ mappingValues WRITE setMappingValues)
    Q_PROPERTY(int statesUsed READ statesUsed WRITE setStatesUsed)
    // Designer side: one state per text, with its fill colour and the colour
    // it blinks to.
    Q_PROPERTY(QStringList stateTexts READ stateTexts WRITE setStateTexts DESIGNABLE false)
    Q_PROPERTY(QStringList stateColors READ stateColors WRITE setStateColors DESIGNABLE false)
    Q_PROPERTY(QStringList stateBlinkColors READ stateBlinkColors WRITE setStateBlinkColors DESIGNABLE false)
    Q_PROPERTY(int blinkTime READ blinkTime WRITE setBlinkTime DESIGNABLE false)

public:
    explicit KLamp(QWidget *parent = nullptr);

    void setTagID(int id) { bindTag(id); }
    KMultiStateControlEnums::StateMappingType stateMappingType() const { return m_mappingType; }
    void setStateMappingType(KMultiStateControlEnums::StateMappingType type) { m_mappingType = type; }
    QStringList mappingValues() const { return m_states.mappingValues(); }
    void setMappingValues(const QStringList &values) { m_states.setMappingValues(values); }
    int statesUsed() const { return m_states.count(); }
    // The count comes from the compiled record (or the state texts) only.
    void setStatesUsed(int) {}
    QStringList stateTexts() const { return m_states.sourceTexts(); }
    void setStateTexts(const QStringList &texts) { m_states.setSourceTexts(texts); }
    QStringList stateColors() const { return m_states.sourceColors(); }
    void setStateColors(const QStringList &colors) { m_states.setSourceColors(colors); }
    QStringList stateBlinkColors() const { return m_states.sourceBlinkColors(); }
    void setStateBlinkColors(const QStringList &colors) { m_states.setSourceBlinkColors(colors); }
    int blinkTime() const { return m_states.blinkTime(); }
    void setBlinkTime(int ms) { m_states.setBlinkTime(ms); }

    KLampStates &states() { return m_states; }
    const KLampTextLayout &textLayout() const { return m_textLayout; }

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    int stateUpdateWithStateMapping(long long value) override;
    // The colour the current state's text is painted in.
    QColor currentFontColor() const { return m_states.currentFontColor(); }
    // The bytes a value is compared in: the width of the tag's data type.
    QByteArray commandBuffer(int value) override;

    // False, with a message, when the tag cannot show the state table.
    bool runCompile(QStringList &errors, QStringList &warnings);
    static bool checkStateTable(int tagDataType, int states, bool bitwise, QStringList &errors);

    QList<int> getTags() override { return {getActivationTag(), tagID()}; }
    void setTags(QList<int> &ids) override;
    QList<int> getUsedTagId(int kind);
    QVector<int> getI18nStringIds() override { return stateTextIds(); }
    I18nString getI18nString(int id) override { return stateI18nString(id); }
    void setI18nString(int id, int, QString &text) override { setStateI18nString(id, text); }

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;

    // The fill of a state as it is painted, see LampStatePaint::stateFill.
    using KControlMultiStateBaseObject::fillBrush;
    KBrush fillBrush(int state) const override;

public slots:
    void slotValueChanged(int state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void runtimePainting(int state);

    KLampStates m_states;
    KMultiStateControlEnums::StateMappingType m_mappingType = KMultiStateControlEnums::Numeric;
    KLampTextLayout m_textLayout;
    bool m_firstPaint = false;
};

#endif // KLAMP_H
