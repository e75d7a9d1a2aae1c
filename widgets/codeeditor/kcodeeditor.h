#ifndef KCODEEDITOR_H
#define KCODEEDITOR_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "extraccompilejob.h"
#include "kaction.h"
#include "kcontrolinterface.h"
#include "multiconnectinterface.h"
#include "tagconnectionclientinterface.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <array>
#include <memory>

class KCodeSyntaxChecker;
class QSyntaxHighlighter;
class TagSystem;
class KLineNumberArea;

// The editor of a CNC controller's program on a screen: plain text with a
// line-number column, the current line highlighted and the syntax coloured
// by a checker chosen by name. Through up to six tags of the controller's
// link it sends the program ("Code2CtrlCmd") and loads it when the
// controller offers it ("ReadCode"), shows the controller's notices, follows
// the line being executed, reports the operator's line, exchanges the text
// of the current line and inserts lines the controller pushes.
//
// Every write leaves as an action on KActionSignal; a program read is a
// read action whose typed buffer the receiver fills before the emission
// returns. Values come in through update and bitupdate, in the GUI thread.
class KCodeEditor : public QPlainTextEdit,
                    public KControlInterface,
                    public ConnectObserverInterface,
                    public TagConnectionClientInterface,
                    public KActionSignalEmitter,
                    public MultiConnectInterface,
                    public ExtracCompileJobInterface
{
    Q_OBJECT
    Q_INTERFACES(KControlInterface TagConnectionClientInterface KActionSignalEmitter ExtracCompileJobInterface)
    Q_PROPERTY(int tagID READ getTagID WRITE setTagID)
    Q_PROPERTY(int LineIndexTag READ getLineIndexTagID WRITE setLineIndexTagID)
    Q_PROPERTY(int AppendTag READ getAppendedTagID WRITE setAppendedTagID)
    Q_PROPERTY(int LineIndexEnableTag READ getLineIndexEnableTagID WRITE setLineIndexEnableTagID)
    Q_PROPERTY(int CurrentSentenceTag READ getCurrentSentenceTagID WRITE setCurrentSentenceTagID)
    Q_PROPERTY(int CurrentSentenceEnableTag READ getCurrentSentenceEnableTagID WRITE setCurrentSentenceEnableTagID)
    Q_PROPERTY(QString codeSyntax READ getCodeSyntax WRITE setCodeSyntax)
    Q_PROPERTY(int activationTag READ getActivationTag WRITE setActivationTag)
    Q_PROPERTY(int activationTagStatus READ getActivationTagStatus WRITE setActivationTagStatus)
    Q_PROPERTY(KControl::SecurityDisplayMode securityMode READ getSecurityDisplayMode WRITE setSecurityDisplayMode)
    Q_PROPERTY(QString AccessGroup READ _readAccessGroupProperty WRITE _writeAccessGroupProperty)

public:
    // The six tags, in the order of the compiled record.
    enum Slot {
        ControlSlot,
        LineIndexSlot,
        LineIndexEnableSlot,
        AppendedLineSlot,
        CurrentSentenceSlot,
        CurrentSentenceEnableSlot,
        SlotCount
    };

    // Bits of the control word.
    static constexpr quint32 ProgramReadableBit = 0x1;
    static constexpr quint32 ReadFailedBit = 0x100;
    static constexpr quint32 WriteDoneBit = 0x10000;
    // The largest program the controller's program buffer holds: a longer
    // one is refused before it is sent, never cut.
    static constexpr int MaxProgramSize = 65535;

    static const char *const GCodeSyntax;
    static const char *const NoSyntax;

    explicit KCodeEditor(QWidget *parent = nullptr);
    ~KCodeEditor() override;

    // KControlInterface
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;
    void rescaleFont(double factor) override;
    void resetFontFamily() override;

    // ConnectObserverInterface
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return commandAt(0); }
    int numberOfCommunicateCommand() override;
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return true; }
    bool isBitType() override { return true; }
    // The link asks commandAt(0) to commandAt(count - 1): each answers one
    // of the tags that are set, in slot order.
    CommunicatorCommand *commandAt(int index) override;

    QList<int> getUsedTagId(int kind) override;
    void connectkActions(QObject *receiver, const char *slot) override;

    bool hadLinkData(int linkId) override;
    QStringList keys(int linkId) override;
    QList<int> MultiConnectInterfaceTags() override { return getUsedTagId(0); }

    bool runCompile(QStringList &errors, QStringList &warnings) override;

    static QStringList getSupportCodeSyntaxList();
    KCodeSyntaxChecker *syntaxChecker() const;

    // For the button actions.
    void sendCode2Control();
    void copyCode2Tag(int tagId);
    void sendKeyEvent(int key);
    static bool shiftMode();

    quint16 currentLine() const { return m_currentLine; }
    bool lineIndexEnabled() const { return m_lineIndexEnabled; }
    bool currentSentenceEnabled() const { return m_currentSentenceEnabled; }
    int lineNumberAreaWidth() const;
    QWidget *lineNumberArea() const;
    void lineNumberAreaPaintEvent(QPaintEvent *event);

signals:
    void KActionSignal(KACTION_PACKDATA action);

public slots:
    void setPlainText(const QString &text);
    void cursorPositionChangedSlot();

    int getTagID() const { return m_tags[ControlSlot]; }
    void setTagID(int id) { m_tags[ControlSlot] = id; }
    int getLineIndexTagID() const { return m_tags[LineIndexSlot]; }
    void setLineIndexTagID(int id) { m_tags[LineIndexSlot] = id; }
    int getLineIndexEnableTagID() const { return m_tags[LineIndexEnableSlot]; }
    void setLineIndexEnableTagID(int id) { m_tags[LineIndexEnableSlot] = id; }
    int getAppendedTagID() const { return m_tags[AppendedLineSlot]; }
    void setAppendedTagID(int id) { m_tags[AppendedLineSlot] = id; }
    int getCurrentSentenceTagID() const { return m_tags[CurrentSentenceSlot]; }
    void setCurrentSentenceTagID(int id) { m_tags[CurrentSentenceSlot] = id; }
    int getCurrentSentenceEnableTagID() const { return m_tags[CurrentSentenceEnableSlot]; }
    void setCurrentSentenceEnableTagID(int id) { m_tags[CurrentSentenceEnableSlot] = id; }
    QString getCodeSyntax() const { return m_codeSyntax; }
    void setCodeSyntax(const QString &name);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void updateLineNumberAreaWidth(int newBlockCount);
    void highlightCurrentLine();
    void writeText2CurrentStatementTag(int index);
    void highlightSpecificLine(int line, bool doScroll = true);
    void updateLineNumberArea(const QRect &rect, int dy);

private:
    // The command of a slot, made on first use; null for an unset slot's
    // number beyond the six.
    CommunicatorCommand *slotCommand(int slot);
    bool isSlotKey(int slot, const QString &key) const;
    // The slot whose command carries `key`, in the order values are taken.
    int slotOfKey(const QString &key) const;

    void takeControlWord(const QByteArray &data);
    void readProgram(int linkId);
    void writeControlWord(quint32 word, int linkId);
    void takeAppendedLine(const QByteArray &data);
    void takeLineIndex(const QByteArray &data);
    void takeCurrentSentence(const QByteArray &data);
    void setLineIndexEnabled(bool on);

    // Null without an open project.
    TagSystem *tagSystem();
    int linkOf(int tagId);
    QVariant tagValue(int slot, const QByteArray &data);
    void writeTag(int slot, const QByteArray &bytes);
    void moveCursorToBlock(QTextCursor &cursor, int block) const;
    QList<QTextEdit::ExtraSelection> lineSelection(const QTextCursor &at) const;

    std::array<int, SlotCount> m_tags;
    std::array<std::unique_ptr<CommunicatorCommand>, SlotCount> m_commands;
    QString m_codeSyntax;
    QSyntaxHighlighter *m_syntaxChecker = nullptr;
    quint16 m_currentLine = 0;
    bool m_lineIndexEnabled = false;
    bool m_currentSentenceEnabled = false;
    QString m_lastAppendedText;
    QString m_lastSentenceText;
    QFont m_lineNumberFont;
    KLineNumberArea *m_lineNumberArea = nullptr;
    TagSystem *m_tagSystem = nullptr;
};

// The line-number column at the editor's left edge; the editor paints it.
class KLineNumberArea : public QWidget
{
    Q_OBJECT

public:
    explicit KLineNumberArea(KCodeEditor *editor);

    QSize sizeHint() const override { return QSize(m_editor->lineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->lineNumberAreaPaintEvent(event); }

private:
    KCodeEditor *m_editor;
};

#endif // KCODEEDITOR_H
