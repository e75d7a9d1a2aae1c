/*
 * Defines a button that writes one bit and shows one, from the same tag or another, together with
 * the fixed record it is stored as. The record brings the designer's settings to initWidget();
 * after that the press and release handlers write through m_writeCommand, while the observer
 * methods describe and receive the read tag. m_lastStatus, m_press and m_pendingRelease carry a
 * press over to its release and to the readback that follows.
 */
#ifndef KBUTTON_H
#define KBUTTON_H

#include "armbool.h"
#include "buttonpress.h"
#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "kcontrolmultistatebaseobject.h"
#include "ktwostatebuttonface.h"
#include "ktwostatefaceediting.h"
#include "tagconnectionclientinterface.h"

#include <QTimer>

// The compiled record of the bit button.
struct armKButton
{
    int writeTag = -1;
    int readTag = -1;  // -1: the write tag
    // Both actions are stored as ids of texts in the compiled pool, not as the texts themselves.
    int onAction = -1;
    int offAction = -1;
    int buttonType = 0;
    int delayActionTime = 0;
    int confirmActionTime = 0;
    armBool useActionConfirm = false;
    armBool clickDelay = false;
    armBool updateImmediately = false;
    // Fills the three flags up to four bytes, so the face starts at 7 * 4 + 4 = 32.
    char padding = 0;
    armTwoStateButtonFace face;
    armKColorThemeMultiStateObjectBase_P theme;
    armKControlMultiStateBaseObject base;
};
// The record is written and read as raw bytes, so a changed size or offset would misread records
// already compiled.
static_assert(sizeof(armKButton) == 1268, "bit button record size");
// The face takes 1208 - 32 = 1176 bytes, the theme 12 and the base 48, which brings the total to
// 1268.
static_assert(offsetof(armKButton, face) == 32 && offsetof(armKButton, theme) == 1208
                  && offsetof(armKButton, base) == 1220,
              "bit button record layout");

// The bit button: a press writes 1 or 0 to its tag (which one its type
// says), a release may write the other value, and it shows the value read
// back from its read tag.
class KButton : public KControlMultiStateBaseObject,
                public ConnectObserverInterface,
                public KTwoStateFaceEditing,
                public TagConnectionClientInterface
{
    Q_OBJECT
    Q_INTERFACES(TagConnectionClientInterface)
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)
    Q_PROPERTY(KAction OnAction READ readOnAction WRITE writeOnAction)
    Q_PROPERTY(KAction OffAction READ readOffAction WRITE writeOffAction)
    Q_PROPERTY(int delayActionTime READ getDelayActionTime WRITE setDelayActionTime)
    Q_PROPERTY(int confirmActionTime READ getConfirmActionTime WRITE setConfirmActionTime)
    Q_PROPERTY(bool useActionConfirm READ useActionConfirm WRITE setUseActionConfirm)
    Q_PROPERTY(bool clickDelay READ useClickDelay WRITE setClickDelay)
    Q_PROPERTY(Type buttonType READ getButtonType WRITE setButtonType)
    Q_PROPERTY(int tag2ID READ readTagID WRITE setReadTagID)
    Q_PROPERTY(bool isUpdateImmediately READ isUpdateImmediately WRITE setUpdateImmediately)
    // Designer side: the text of each state, compiled for every language.
    Q_PROPERTY(QString text0 READ text0 WRITE setText0 DESIGNABLE false)
    Q_PROPERTY(QString text1 READ text1 WRITE setText1 DESIGNABLE false)

public:
    // SWITCH inverts the last status, AlwaysOn writes 1 and AlwaysOff 0. STAY0 writes 1 at the
    // press and 0 at the release, STAY1 the reverse. Sequential repeats 1 while held and writes 0
    // at the release. The numbers are stored in compiled records, and initWidget() takes SWITCH
    // and Sequential as the ends of the valid range.
    enum Type { SWITCH = 0, AlwaysOn = 1, AlwaysOff = 2, STAY0 = 3, STAY1 = 4, Sequential = 5 };
    Q_ENUM(Type)

    explicit KButton(QWidget *parent = nullptr);
    // A button destroyed while held releases first, so a momentary button
    // writes its release value when its screen closes.
    ~KButton() override;

    int tagID() const { return m_writeTag; }
    // An id of -1 keeps the present tag, whereas setReadTagID() stores it.
    void setTagID(int id);
    int readTagID() const { return m_readTag; }
    void setReadTagID(int id);
    KAction readOnAction() const { return m_onAction; }
    void writeOnAction(const KAction &action) { m_onAction = action; }
    KAction readOffAction() const { return m_offAction; }
    void writeOffAction(const KAction &action) { m_offAction = action; }
    Type getButtonType() const { return m_type; }
    void setButtonType(Type type) { m_type = type; }
    bool isUpdateImmediately() const { return m_updateImmediately; }
    void setUpdateImmediately(const bool &update) { m_updateImmediately = update; }
    QString text0() const { return m_face.sourceText(0); }
    void setText0(const QString &text) { m_face.setSourceText(0, text); }
    QString text1() const { return m_face.sourceText(1); }
    void setText1(const QString &text) { m_face.setSourceText(1, text); }
    // The value last announced by a press or a readback; it can run ahead of the state shown.
    int lastStatus() const { return m_lastStatus; }
    CommunicatorCommand *writeCommand() { return &m_writeCommand; }
    CommunicatorCommand *readCommand() { return &m_readCommand; }
    KTwoStateButtonFace &face() { return m_face; }

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    QList<int> getTags() override;
    void setTags(QList<int> &ids) override;
    // Kind 1 asks for the read tag, 2 for the write tag and 3 for the activation tag. Another
    // kind, or a tag that is not set, gives an empty list.
    QList<int> getUsedTagId(int kind) override;
    bool canNavigate() override { return true; }

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    // The observer side deals with the read tag; writes use m_writeCommand instead.
    CommunicatorCommand *command() override { return &m_readCommand; }
    int numberOfCommunicateCommand() override { return 1; }
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override;
    bool isBitType() override;
    CommunicatorCommand *commandAt(int) override { return command(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

protected slots:
    void delayLabelTimeUp();
    void delayMouseReleaseEvent();
    void seqSendCommand();

private slots:
    void checkPendingRelease();
    void setLastStatus(int status) { m_lastStatus = status; }

private:
    void setWriteDataKAction(KACTION_PACKDATA &map, int value);
    void emitAction(const KAction &action, int value);
    void checkUpdateAndLastStateAndPending(int state);

    KTwoStateButtonFace m_face;
    Type m_type = SWITCH;
    KAction m_onAction;
    KAction m_offAction;
    CommunicatorCommand m_writeCommand;
    CommunicatorCommand m_readCommand;
    int m_writeTag = -1;
    int m_readTag = -1;
    int m_lastStatus = 0;
    QTimer m_sequenceTimer;
    // Milliseconds since the epoch; 0 until a press is accepted.
    qint64 m_lastPressTime = 0;
    ButtonPress::HeldPress m_press;
    // A momentary release came before the pressed value was read back; its write waits for the
    // next statusChanged(int).
    bool m_pendingRelease = false;
    // Shows the target right at the press instead of waiting for the readback.
    bool m_updateImmediately = false;
};

#endif // KBUTTON_H
