#ifndef KTEXTINPUTDISPLAY_H
#define KTEXTINPUTDISPLAY_H

#include "armbool.h"
#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "framepartscache.h"
#include "kcontrolbaseobject.h"

#include <QMap>
#include <QVariant>

#include <memory>
#include <vector>

class TagSystem;

// The compiled record of the text input display, before its stream fields.
struct armKTextInputDisplay
{
    armBool glassEffect = true;
    armBool extraGradient = false;
    char padding[2] = {0, 0};
    int writeTag = -1;
    int stringLength = 0;
    int type = 0;
    int keyboardName = -1;  // pool string
    int keyboardColorIndex = 5;
    int delayActionTime = 0;
    int confirmActionTime = 0;
    armBool useActionConfirm = false;
    char padding2[3] = {0, 0, 0};
    armKControlBaseObject base;
};
static_assert(sizeof(armKTextInputDisplay) == 140, "text input display record size");
static_assert(offsetof(armKTextInputDisplay, useActionConfirm) == 32 && offsetof(armKTextInputDisplay, base) == 36,
              "text input display record layout");

// Shows the text of a tag in a themed frame, or as a QR symbol, and on a
// touch asks the application's input context for a keyboard that writes
// the tag. The display itself never writes what the operator types; it
// shows the new text when its read command reports it.
class KTextInputDisplay : public KControlBaseObject, public ConnectObserverInterface
{
    Q_OBJECT
    Q_PROPERTY(bool glassEffect READ glassEffect WRITE setGlassEffect)
    Q_PROPERTY(bool extraGradient READ extraGradient WRITE setExtraGradient)
    Q_PROPERTY(int tagID READ getValueTagRW WRITE setValueTagRW)
    Q_PROPERTY(int tag2ID READ getValueTagReadProperty WRITE setValueTagRead)
    Q_PROPERTY(int stringLength READ getStringLength WRITE setStringLength)
    Q_PROPERTY(QString encode READ getEncode WRITE setEncode)
    Q_PROPERTY(QString qrecc READ getQrecc WRITE setQrecc)
    Q_PROPERTY(QString value READ text WRITE setText NOTIFY valueChanged)
    Q_PROPERTY(WidgetType type READ getWidgetType WRITE setWidgetType)
    Q_PROPERTY(QString keyboardName READ getKeyboardName WRITE setKeyboardName)
    Q_PROPERTY(int keyboardColorIndex READ getKeyboardColorIndex WRITE setKeyboardColorIndex)
    Q_PROPERTY(bool Simulate MEMBER m_simulate)
    Q_PROPERTY(int notifyTag READ getNotifyTag WRITE setNotifyTag)
    Q_PROPERTY(bool useNotifyTag READ getUseNotifyTag WRITE setUseNotifyTag)
    Q_PROPERTY(int delayActionTime READ getDelayActionTime WRITE setDelayActionTime)
    Q_PROPERTY(int confirmActionTime READ getConfirmActionTime WRITE setConfirmActionTime)
    Q_PROPERTY(bool useActionConfirm READ useActionConfirm WRITE setUseActionConfirm)
    Q_PROPERTY(bool useStarChar READ getUseStarChar WRITE setUseStarChar)
    Q_PROPERTY(Type textAlign READ getTextAlign WRITE setTextAlign)

public:
    enum WidgetType { Input = 0, Display = 1 };
    Q_ENUM(WidgetType)
    enum Type { TopLeft = 0, Top = 1, TopRight = 2, Left = 3, Center = 4, Right = 5, BottomLeft = 6, Bottom = 7,
                BottomRight = 8 };
    Q_ENUM(Type)

    explicit KTextInputDisplay(QWidget *parent = nullptr);
    ~KTextInputDisplay() override;

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    QList<int> getTags() override;
    void setTags(QList<int> &tags) override;
    QList<int> getUsedTagId(int kind);
    // The checks of the editor's compile step: every problem is a line in
    // `errors`; false when there was one.
    virtual bool runCompile(QStringList &errors, QStringList &warnings);
    void rescaleFont(double factor) override;
    void resetFontFamily() override;
    bool canNavigate() override { return m_type != Display; }

    // Link observer
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *, const QString &, bool) override {}
    bool testAddressHit(const QString &) override { return false; }
    CommunicatorCommand *command() override { return commandAt(0); }
    int numberOfCommunicateCommand() override;
    bool isReadonce() override;
    bool isBitType() override;
    CommunicatorCommand *commandAt(int index) override;
    // Takes every field of `command` into the single read command.
    void setCommunicatorCommand(const CommunicatorCommand &command);
    // Looks the read command up again from the read tag.
    void resetCommand();

    bool glassEffect() const { return m_glassEffect; }
    void setGlassEffect(bool on);
    bool extraGradient() const { return m_extraGradient; }
    void setExtraGradient(bool on);
    int getValueTagRW() const { return m_writeTag; }
    int getValueTagReadProperty() const { return m_readTag; }
    // The read tag, or the write tag when no read tag is set.
    int getValueTagRead() const { return m_readTag < 0 ? m_writeTag : m_readTag; }
    int getStringLength() const { return m_stringLength; }
    void setStringLength(int length);
    QString getEncode() const { return m_encode; }
    void setEncode(const QString &encode) { m_encode = encode; }
    QString getQrecc() const { return m_qrecc; }
    void setQrecc(const QString &level) { m_qrecc = level; }
    int getNotifyTag() const { return m_notifyTag; }
    bool getUseNotifyTag() const { return m_useNotifyTag; }
    bool getUseStarChar() const { return m_useStarChar; }
    void setUseStarChar(bool on);
    Type getTextAlign() const { return m_textAlign; }
    // The alignment comes from the compiled record; the editor's setting
    // is kept for the next compile.
    void setTextAlign(Type align) { m_textAlign = align; }

    // The string length of the read tag when the tag gives one, else stringLength.
    int getReadStringLength();
    int getWriteStringLength();

    // Painting shared with the numeric display, in the order a paint calls them.
    void drawBackground(QPainter &painter, int lineWidth);
    void drawFrame(QPainter &painter, int lineWidth);
    void drawSpecialEffect(QPainter &painter, int lineWidth);
    void drawShadow(QPainter &painter, const QRect &rect);
    void drawBarShadow(QPainter &painter, const QRect &rect);
    void drawGradient(QPainter &painter, const QRect &rect);
    void drawHighlight(QPainter &painter, const QRect &rect);
    // The rectangle inside the frame, where the text goes.
    QRect getDisplayRect(int lineWidth) const;
    using KControlBaseObject::fontPen;
    QPen fontPen(const QRect &rect) const;
    int vAlign() const;
    int hAlign() const;

    // The base colour `index` of the default colour theme; black without one.
    static QColor themeBaseColor(int index);
    // The panel runtime marks its application object with "wxr_env"; the
    // editor does not.
    static bool isPanelRuntime();

signals:
    void valueChanged(QString text);
    void changeColorIndex(int index);
    void hideWidget();
    void stringlengthChanged(int length);

public slots:
    virtual void delayLabelTimeUp();
    virtual void setValueTagRead(int tag, bool isSetCmd = false);
    virtual void setValueTagRW(int tag, bool isSetCmd = false);
    virtual void setNotifyTag(int tag) { m_notifyTag = tag; }
    virtual void setUseNotifyTag(bool use) { m_useNotifyTag = use; }
    // Writes the text to the write tag with read-back, then 1 to the notify
    // tag; the shown text follows when the read command reports it. Without
    // a read tag, or in the editor, the text is only shown.
    virtual void setText(QString text);
    virtual QString text() const { return m_text; }
    virtual void setWidgetType(WidgetType type) { m_type = type; }
    virtual WidgetType getWidgetType() const { return m_type; }
    virtual QString getKeyboardName() const { return m_keyboardName; }
    virtual void setKeyboardName(QString name) { m_keyboardName = name; }
    virtual int getKeyboardColorIndex() const { return m_keyboardColorIndex; }
    virtual void setKeyboardColorIndex(int index);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // The keyboard request's input information; the numeric display adds
    // its own keys.
    virtual QMap<QString, QVariant> keyboardRequest();
    // The project's tag database, looked up once; null without a project.
    TagSystem *tagSystem();
    // The device command of a tag, or the default command.
    CommunicatorCommand commandOfTag(int tag);
    int linkOf(int tag);
    // Whether a text of the tag's string length fits the device addresses
    // from the tag's address on (the tag's address dictionary decides).
    bool validateStringLengthIsOutOfRange(int tag);
    // The read tag check every input display runs.
    bool checkReadTag(QStringList &errors);
    // Writes 1 to the notify tag when it has one on a link.
    void checkNotify();
    // Emits a write of `bytes` with read-back to `tag` through the action road.
    void writeTag(int tag, const QByteArray &bytes);
    // Starts the blink timers on the first paint after a record was read.
    void startBlinkingOnce();
    // The painting common to both displays: background, frame and glass.
    void paintFrameParts(QPainter &painter);
    void setShownText(const QString &text) { m_text = text; }
    // A repaint unless the host has paused painting.
    void scheduleRepaint();

private:
    void showReceivedText(const QString &key, const QByteArray &data);

    bool m_glassEffect = true;
    bool m_extraGradient = false;
    int m_writeTag = -1;
    int m_readTag = -1;
    int m_notifyTag = -1;
    bool m_useNotifyTag = false;
    QString m_text;
    WidgetType m_type = Input;
    QString m_keyboardName = QStringLiteral("Default");
    int m_keyboardColorIndex = 5;
    QString m_encode = QStringLiteral("ASCII");
    QString m_qrecc;
    bool m_simulate = false;
    bool m_useStarChar = false;
    int m_stringLength = 0;
    Type m_textAlign = Left;
    int m_commandCount = 1;
    QList<int> m_elementTags;
    QList<int> m_elementSizes;
    std::unique_ptr<CommunicatorCommand> m_command;
    std::vector<std::unique_ptr<CommunicatorCommand>> m_elementCommands;
    TagSystem *m_tagSystem = nullptr;
    bool m_blinkPending = false;
    FramePartsCache m_frameParts;
    QString m_textWithoutSymbol;  // the last text paintQR could not draw
};

#endif // KTEXTINPUTDISPLAY_H
