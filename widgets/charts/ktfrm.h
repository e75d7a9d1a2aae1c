/*
 * Holds a phasor diagram's tag bindings, its latest values and its paint state. One slot number, 0
 * to 9, indexes the tag id and the communication command alike, and valueOfSlot leads from it to
 * the stored number that paintEvent turns into an arrow. Tag setters go through bindSlot, and
 * voltage, current and angle setters through setValue, so each kind of change has one place to
 * extend. Loading a pool picture and starting the blink timers wait for the next paint.
 */
#ifndef KTFRM_H
#define KTFRM_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "extraccompilejob.h"
#include "kcontrolbaseobject.h"
#include "multiconnectinterface.h"
#include "phasorgeometry.h"

#include <QPixmap>

#include <memory>

class TagSystem;

// The compiled record of a phasor diagram.
struct armKTfrm
{
    // Each element needs its own -1: one added without it would start at 0.
    int tagIds[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // slot order
    int voltageMax = 250;
    int currentMax = 100;
    int picture = -1;  // pool picture; negative: the dial is drawn
    armKControlBaseObject common;
};
// Ten 4-byte ids end at 40 and three more ints at 52, which leaves 104 bytes for common. A change
// in the size of armKControlBaseObject therefore stops the build here too.
static_assert(sizeof(armKTfrm) == 156, "phasor diagram record size");
static_assert(offsetof(armKTfrm, voltageMax) == 40 && offsetof(armKTfrm, common) == 52,
              "phasor diagram record layout");

// The phasor diagram of a three-phase supply: the voltage and current
// phasors of phases A, B and C on a polar dial. Ten tags feed it, each in a
// slot of its own: a label tag whose bit 0 shows the phasor labels, then
// voltage, current and angle of each phase. The slots may lie on different
// links.
class KTfrm : public KControlBaseObject,
              public ConnectObserverInterface,
              public ExtracCompileJobInterface,
              public MultiConnectInterface
{
    Q_OBJECT
    Q_INTERFACES(ExtracCompileJobInterface)
    Q_PROPERTY(bool displayLabel READ isDisplayLabel WRITE setDisplayLabel)
    Q_PROPERTY(int tagID READ getTag WRITE setTag)
    Q_PROPERTY(int tagVaID READ getVaTag WRITE setVaTag)
    Q_PROPERTY(int tagIaID READ getIaTag WRITE setIaTag)
    Q_PROPERTY(int tagAngleAID READ getAngleATag WRITE setAngleATag)
    Q_PROPERTY(int tagVbID READ getVbTag WRITE setVbTag)
    Q_PROPERTY(int tagIbID READ getIbTag WRITE setIbTag)
    Q_PROPERTY(int tagAngleBID READ getAngleBTag WRITE setAngleBTag)
    Q_PROPERTY(int tagVcID READ getVcTag WRITE setVcTag)
    Q_PROPERTY(int tagIcID READ getIcTag WRITE setIcTag)
    Q_PROPERTY(int tagAngleCID READ getAngleCTag WRITE setAngleCTag)
    Q_PROPERTY(double lineWidth READ getLineWidth WRITE setLineWidth)
    Q_PROPERTY(int voltageA READ getVoltageA WRITE setVoltageA)
    Q_PROPERTY(int voltageB READ getVoltageB WRITE setVoltageB)
    Q_PROPERTY(int voltageC READ getVoltageC WRITE setVoltageC)
    Q_PROPERTY(int iA READ getIA WRITE setIA)
    Q_PROPERTY(int iB READ getIB WRITE setIB)
    Q_PROPERTY(int iC READ getIC WRITE setIC)
    Q_PROPERTY(int angleA READ getAngleA WRITE setAngleA)
    Q_PROPERTY(int angleB READ getAngleB WRITE setAngleB)
    Q_PROPERTY(int angleC READ getAngleC WRITE setAngleC)
    Q_PROPERTY(int VMax READ getVMax WRITE setVMax)
    Q_PROPERTY(int IMax READ getIMax WRITE setIMax)
    Q_PROPERTY(bool Simulate READ simulate WRITE setSimulate STORED false)

public:
    // Slot = 1 + 3 * phase + quantity, with phases A, B, C as 0 to 2 and voltage, current, angle
    // as 0 to 2: IbSlot is 1 + 3 + 1 = 5. SlotCount must stay last, since it sizes the arrays
    // below; the record's tagIds has its own length of 10.
    enum Slot {
        LabelSlot, VaSlot, IaSlot, AngleASlot, VbSlot, IbSlot, AngleBSlot, VcSlot, IcSlot, AngleCSlot, SlotCount
    };

    explicit KTfrm(QWidget *parent = nullptr);
    ~KTfrm() override;

    // The design-time stream carries no colour theme for this widget.
    void widgetStreamExport(KDataStream &) override {}
    // Reads nothing because the export writes nothing; if one changes, so must the other, or the
    // reads that follow in the stream would shift.
    void widgetStreamImport(KDataStream &) override {}
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    bool runCompile(QStringList &errors, QStringList &warnings) override;

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool bit) override;
    // Gives the label slot's command alone, null while that slot has none. The widget keeps
    // ownership, so the pointer is valid only until the slot's command is replaced or the widget
    // goes.
    CommunicatorCommand *command() override { return m_commands[LabelSlot].get(); }
    // Counts slots, not existing commands: the answer is 10 even while entries of m_commands are
    // null.
    int numberOfCommunicateCommand() override { return SlotCount; }
    CommunicatorCommand *commandAt(int index) override;
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override;
    bool isBitType() override;

    bool hadLinkData(int linkId) override;
    QStringList keys(int linkId) override;
    QList<int> MultiConnectInterfaceTags() override;

    QList<int> getTags() override;
    void setTags(QList<int> &tags) override;
    QList<int> getUsedTagId(int kind);

    void rescaleFont(double factor) override;
    void resetFontFamily() override;

    // No range check: slot must be 0 to 9, and SlotCount itself already lies past the end.
    int slotTag(int slot) const { return m_tagIds[slot]; }
    // A live reference: later updates show through it, so copy the result to keep a snapshot.
    const PhasorGeometry::Values &values() const { return m_values; }

public slots:
    bool isDisplayLabel() const { return m_displayLabel; }
    void setDisplayLabel(bool on);
    int getTag() const { return m_tagIds[LabelSlot]; }
    // The tag property without a phase in its name belongs to the label slot, not to a measured
    // value.
    void setTag(int id) { bindSlot(LabelSlot, id); }
    int getVaTag() const { return m_tagIds[VaSlot]; }
    void setVaTag(int id) { bindSlot(VaSlot, id); }
    int getIaTag() const { return m_tagIds[IaSlot]; }
    void setIaTag(int id) { bindSlot(IaSlot, id); }
    int getAngleATag() const { return m_tagIds[AngleASlot]; }
    void setAngleATag(int id) { bindSlot(AngleASlot, id); }
    int getVbTag() const { return m_tagIds[VbSlot]; }
    void setVbTag(int id) { bindSlot(VbSlot, id); }
    int getIbTag() const { return m_tagIds[IbSlot]; }
    void setIbTag(int id) { bindSlot(IbSlot, id); }
    int getAngleBTag() const { return m_tagIds[AngleBSlot]; }
    void setAngleBTag(int id) { bindSlot(AngleBSlot, id); }
    int getVcTag() const { return m_tagIds[VcSlot]; }
    void setVcTag(int id) { bindSlot(VcSlot, id); }
    int getIcTag() const { return m_tagIds[IcSlot]; }
    void setIcTag(int id) { bindSlot(IcSlot, id); }
    int getAngleCTag() const { return m_tagIds[AngleCSlot]; }
    void setAngleCTag(int id) { bindSlot(AngleCSlot, id); }

    double getLineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    // The arrays are indexed by phase, 0 for A to 2 for C, and hold 64-bit numbers. The int
    // returned is exact only while the stored value fits in an int; painting works from the stored
    // value.
    int getVoltageA() const { return int(m_values.voltage[0]); }
    void setVoltageA(int value) { setValue(m_values.voltage[0], value); }
    int getVoltageB() const { return int(m_values.voltage[1]); }
    void setVoltageB(int value) { setValue(m_values.voltage[1], value); }
    int getVoltageC() const { return int(m_values.voltage[2]); }
    void setVoltageC(int value) { setValue(m_values.voltage[2], value); }
    int getIA() const { return int(m_values.current[0]); }
    void setIA(int value) { setValue(m_values.current[0], value); }
    int getIB() const { return int(m_values.current[1]); }
    void setIB(int value) { setValue(m_values.current[1], value); }
    int getIC() const { return int(m_values.current[2]); }
    void setIC(int value) { setValue(m_values.current[2], value); }
    int getAngleA() const { return int(m_values.angle[0]); }
    void setAngleA(int value) { setValue(m_values.angle[0], value); }
    int getAngleB() const { return int(m_values.angle[1]); }
    void setAngleB(int value) { setValue(m_values.angle[1], value); }
    int getAngleC() const { return int(m_values.angle[2]); }
    void setAngleC(int value) { setValue(m_values.angle[2], value); }
    int getVMax() const { return m_values.voltageMax; }
    // Requests no repaint, so a new scale shows at the next paint, whatever causes it.
    void setVMax(int value) { m_values.voltageMax = value; }
    int getIMax() const { return m_values.currentMax; }
    void setIMax(int value) { m_values.currentMax = value; }
    // Shown in the editor; the diagram has no simulation.
    bool simulate() const { return false; }
    void setSimulate(bool) {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The value a slot shows, null for the label slot.
    qint64 *valueOfSlot(int slot);
    void bindSlot(int slot, int id);
    void setValue(qint64 &stored, int value);
    void repaintNow();
    TagSystem *tagSystem();
    void drawBackground(QPainter *painter);

    // Has no initialiser here, so its elements hold no defined value until they are assigned; the
    // tag getters must not run before that.
    int m_tagIds[SlotCount];
    // Entries start null, and replacing one deletes the command it held.
    std::unique_ptr<CommunicatorCommand> m_commands[SlotCount];
    PhasorGeometry::Values m_values;
    bool m_displayLabel = false;
    double m_lineWidth = 0;
    QPixmap m_picture;
    // A pending request, not the picture in use: paintEvent loads the picture into m_picture and
    // resets this to -1. A value of -1 therefore doesn't mean that the dial is drawn; a null
    // m_picture does.
    int m_pictureIndex = -1;
    // Works once: the next paint starts the blink timers and clears it.
    bool m_restored = false;
    TagSystem *m_tagSystem = nullptr;
};

#endif // KTFRM_H
