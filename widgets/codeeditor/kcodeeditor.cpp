/*
 * Edits a program as plain text and exchanges it, and the operator's current line, with a
 * controller through tags held one per slot. Incoming values enter at update and bitupdate, which
 * find their slot by the key of its cached command; outgoing ones leave as KActionSignal.
 * m_currentLine, counted from 1, is shared by the cursor, the line index tag and the current
 * sentence tag, and the last texts are remembered so that an echo is not taken for news. A slot
 * takes no values before slotCommand has built its command, which initWidget does for each linked
 * slot.
 */
#include "kcodeeditor.h"

#include "hustcncgcodesyntaxchecker.h"
#include "kactionioaccessparameterhelper.h"
#include "kdatastream.h"
#include "messageboxhook.h"
#include "recordlimits.h"
#include "tagsystem.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>

// These names go into the record and are compared by setCodeSyntax, so a record with any other
// spelling opens without a checker.
const char *const KCodeEditor::GCodeSyntax = "Hust CNC GCode";
const char *const KCodeEditor::NoSyntax = "None";

namespace {

// One shift state for every editor of the process: a Shift key sent to one
// editor holds for the keys sent to all of them.
bool s_shiftMode = false;

const char *const ScrollBarStyle =
    " QScrollBar:vertical { border: none;width: 40px;margin: 30px 0px 30px 0px;}"
    "QScrollBar::add-line:vertical {height: 30px;subcontrol-position: bottom;subcontrol-origin: margin;}"
    "QScrollBar::sub-line:vertical {height: 30px;subcontrol-position: top;subcontrol-origin: margin;}";

// What the editor shows in the project editor's design view with the G-code syntax.
const char *const SampleProgram = "O0001(GCodeSample)\nN01G00X92.Y0.\nN02M26\nN03G01X25.F1000\nN04Y-65.\nN05M59\n";

// The order in which a value's key is looked for among the slots.
constexpr KCodeEditor::Slot UpdateOrder[] = {KCodeEditor::ControlSlot,         KCodeEditor::AppendedLineSlot,
                                             KCodeEditor::LineIndexSlot,       KCodeEditor::LineIndexEnableSlot,
                                             KCodeEditor::CurrentSentenceSlot, KCodeEditor::CurrentSentenceEnableSlot};

// Texts leave and come as 8-bit bytes, up to the first zero byte.
QString eightBitText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

CommunicatorCommand transferCommand(const char *address)
{
    CommunicatorCommand command = CommunicatorCommand::defaultCommand();
    command.address = QLatin1String(address);
    command.dataType = CommunicatorCommand::BlockType;
    return command;
}

} // namespace

KCodeEditor::KCodeEditor(QWidget *parent)
    : QPlainTextEdit(parent), m_codeSyntax(QLatin1String(NoSyntax)), m_lineNumberFont(QStringLiteral("DejaVu Sans"))
{
    // -1 marks a slot without a tag; a tag of 0 or above counts as linked.
    m_tags.fill(-1);
    m_lineNumberFont.setWeight(QFont::Normal);
    m_lineNumberFont.setItalic(false);
    m_lineNumberFont.setUnderline(false);
    m_lineNumberFont.setStrikeOut(false);
    // Without wrapping one block fills one row, so a scroll bar value is a block index;
    // highlightSpecificLine counts on that.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    m_lineNumberArea = new KLineNumberArea(this);

    connect(this, &QPlainTextEdit::blockCountChanged, this, &KCodeEditor::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &KCodeEditor::updateLineNumberArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &KCodeEditor::highlightCurrentLine);
    updateLineNumberAreaWidth(0);
    highlightCurrentLine();

    auto *bar = new QScrollBar(Qt::Vertical, this);
    bar->setStyleSheet(QLatin1String(ScrollBarStyle));
    setVerticalScrollBar(bar);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &KCodeEditor::cursorPositionChangedSlot);
}

KCodeEditor::~KCodeEditor() = default;

// --- record ------------------------------------------------------------------

void KCodeEditor::compileDataExport(KDataStream &stream)
{
    // The order and types written here are the record's format. initWidget reads the same fields
    // in the same order, so a change on one side must be made on the other too.
    for (int tag : m_tags)
        stream << tag;
    stream << m_codeSyntax << geometry() << objectName() << font() << getActivationTag() << getActivationTagStatus()
           << int(getSecurityDisplayMode()) << _readAccessGroupProperty();
}

void KCodeEditor::initWidget(KDataStream &stream)
{
    // Everything is read into locals first, so a record that fails the check leaves the editor as
    // it was.
    std::array<int, SlotCount> tags;
    for (int &tag : tags)
        stream >> tag;
    QString syntax;
    QRect rect;
    QString name;
    QFont textFont;
    int activationTag = -1;
    int activationStatus = -1;
    int securityMode = 0;
    QString accessGroup;
    stream >> syntax >> rect >> name >> textFont >> activationTag >> activationStatus >> securityMode >> accessGroup;
    if (!RecordLimits::check(stream, RecordLimits::holdsGeometry(rect)))
        return;

    m_tags = tags;
    setGeometry(rect);
    setObjectName(name);
    setFont(textFont);
    setActivationTag(activationTag);
    setActivationTagStatus(activationStatus);
    setSecurityDisplayMode(
        RecordLimits::enumValue(securityMode, KControl::NoSetting, KControl::Symbol, KControl::NoSetting));
    _writeAccessGroupProperty(accessGroup);
    // Builds the commands once m_tags holds the new tags. isSlotKey matches only slots that have a
    // command, so without this loop update would drop incoming values.
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (m_tags[slot] >= 0)
            slotCommand(slot);
    }
    // Last: on the panel the editor starts empty.
    setCodeSyntax(syntax);
}

void KCodeEditor::rescaleFont(double factor)
{
    QFont scaled = font();
    // A font set in pixels reports a point size of -1 and is left alone. The scaled size is cut to
    // a whole number: 11 points times 1.5 gives 16.
    if (scaled.pointSize() <= 0)
        return;
    scaled.setPointSize(int(scaled.pointSize() * factor));
    setFont(scaled);
}

void KCodeEditor::resetFontFamily()
{
    QFont resolved = font();
    resolved.setFamily(QFontInfo(resolved).family());
    setFont(resolved);
}

// --- syntax ------------------------------------------------------------------

QStringList KCodeEditor::getSupportCodeSyntaxList()
{
    return {QLatin1String(NoSyntax), QLatin1String(GCodeSyntax)};
}

KCodeSyntaxChecker *KCodeEditor::syntaxChecker() const
{
    // The checker is held by its highlighter side and the cast crosses over to its checking side.
    // With no syntax chosen the result is null, which callers must test.
    return dynamic_cast<KCodeSyntaxChecker *>(m_syntaxChecker);
}

void KCodeEditor::setCodeSyntax(const QString &name)
{
    m_codeSyntax = name;
    delete m_syntaxChecker;
    m_syntaxChecker = nullptr;
    if (name != QLatin1String(GCodeSyntax)) {
        setPlainText(QString());
        return;
    }
    // Only the panel runtime marks its application so.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || !app->property("wxr_env").isValid())
        setPlainText(QLatin1String(SampleProgram));
    // Given a document, the constructor would also make that document the owner. Built bare, the
    // checker gets the editor as its parent, dies with it, and is then attached to the text.
    m_syntaxChecker = new HustCNCGCodeSyntaxChecker(nullptr);
    m_syntaxChecker->setParent(this);
    m_syntaxChecker->setDocument(document());
}

void KCodeEditor::setPlainText(const QString &text)
{
    QPlainTextEdit::setPlainText(text);
    highlightSpecificLine(m_currentLine, true);
}

// --- tags and commands -------------------------------------------------------

TagSystem *KCodeEditor::tagSystem()
{
    // Only a screen of an open project has tags; asked elsewhere (the project
    // editor, the fixture builder) the tag database would complain.
    if (!m_tagSystem) {
        // Only a system that was found is kept, so a call made before the project is set does not
        // stop a later one from finding it.
        const QString project = getProject_ptr();
        if (!project.isEmpty())
            m_tagSystem = TagSystem::instance(project);
    }
    return m_tagSystem;
}

int KCodeEditor::linkOf(int tagId)
{
    TagSystem *tags = tagSystem();
    return tags && tagId >= 0 ? tags->getCommunicatorID(tagId) : -1;
}


int KCodeEditor::numberOfCommunicateCommand()
{
    return int(std::count_if(m_tags.cbegin(), m_tags.cend(), [](int tag) { return tag >= 0; }));
}

CommunicatorCommand *KCodeEditor::commandAt(int index)
{
    if (index < 0)
        return nullptr;
    for (int slot = 0; slot < SlotCount; ++slot) {
        // The index counts linked slots only, as numberOfCommunicateCommand does, because an
        // unlinked slot ends the test before the decrement. With tags beginning 5, -1, 7, index 1
        // skips the -1 and gives slot 2.
        if (m_tags[slot] >= 0 && index-- == 0)
            return slotCommand(slot);
    }
    return nullptr;
}

CommunicatorCommand *KCodeEditor::slotCommand(int slot)
{
    if (slot < 0 || slot >= SlotCount)
        return nullptr;
    // Built on first use and then kept, still owned by m_commands. A recipe tag or a failed lookup
    // leaves the default command in place, and that too is kept, so m_tags must be set before the
    // first call.
    std::unique_ptr<CommunicatorCommand> &command = m_commands[slot];
    if (!command) {
        command = std::make_unique<CommunicatorCommand>(CommunicatorCommand::defaultCommand());
        const int tag = m_tags[slot];
        TagSystem *tags = tagSystem();
        bool found = false;
        if (tags && tag >= 0 && !TagSystem::isRecipeID(tag)) {
            const CommunicatorCommand tagCommand = tags->getCommunicatorCommandByIndex(tag, found);
            if (found)
                *command = tagCommand;
        }
    }
    return command.get();
}

bool KCodeEditor::isSlotKey(int slot, const QString &key) const
{
    return m_commands[slot] && m_commands[slot]->hasKey(key);
}

int KCodeEditor::slotOfKey(const QString &key) const
{
    // The first match wins, so when two slots share a key, update serves only the one that stands
    // earlier in this order.
    for (Slot slot : UpdateOrder) {
        if (isSlotKey(slot, key))
            return slot;
    }
    return -1;
}

QList<int> KCodeEditor::getUsedTagId(int)
{
    QList<int> used;
    for (int tag : m_tags) {
        if (tag >= 0)
            used << tag;
    }
    return used;
}

bool KCodeEditor::hadLinkData(int linkId)
{
    const QList<int> used = getUsedTagId(0);
    return std::any_of(used.cbegin(), used.cend(), [this, linkId](int tag) { return linkOf(tag) == linkId; });
}

QStringList KCodeEditor::keys(int linkId)
{
    QStringList found;
    TagSystem *tags = tagSystem();
    for (int tag : getUsedTagId(0)) {
        bool ok = false;
        if (linkOf(tag) != linkId)
            continue;
        const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tag, ok);
        if (ok)
            found << command.stringKey();
    }
    return found;
}

void KCodeEditor::connectkActions(QObject *receiver, const char *slot)
{
    connect(this, SIGNAL(KActionSignal(KACTION_PACKDATA)), receiver, slot, Qt::UniqueConnection);
}

bool KCodeEditor::runCompile(QStringList &errors, QStringList &)
{
    // The result is kept until the end rather than returned at once, so that a wrong panel size
    // does not hide a wrong tag type from the same compile.
    const bool fits = checkPanelSize(tr("Code Editor"), errors, QSize(480, 272));
    const int sentenceTag = m_tags[CurrentSentenceSlot];
    TagSystem *tags = tagSystem();
    if (sentenceTag != -1 && tags && tags->getDataTypeByID(sentenceTag) != TagDataType::Ascii) {
        errors << tr("Current Sentence Tag is only support ASCII Tag.");
        return false;
    }
    return fits;
}

QVariant KCodeEditor::tagValue(int slot, const QByteArray &data)
{
    QVariant value;
    if (TagSystem *tags = tagSystem())
        tags->byteArray2Var(m_tags[slot], data, value);
    return value;
}

void KCodeEditor::writeTag(int slot, const QByteArray &bytes)
{
    emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(slotCommand(slot), bytes,
                                                                               linkOf(m_tags[slot])));
}

// --- values from the controller ---------------------------------------------

void KCodeEditor::update(QObject *, const QString &key, const QByteArray &data)
{
    switch (slotOfKey(key)) {
    case ControlSlot:
        takeControlWord(data);
        break;
    case AppendedLineSlot:
        takeAppendedLine(data);
        break;
    case LineIndexSlot:
        takeLineIndex(data);
        break;
    case LineIndexEnableSlot:
        setLineIndexEnabled(tagValue(LineIndexEnableSlot, data).toInt() != 0);
        break;
    case CurrentSentenceSlot:
        takeCurrentSentence(data);
        break;
    case CurrentSentenceEnableSlot:
        // Switched on by a word, the current line is not sent at once.
        m_currentSentenceEnabled = tagValue(CurrentSentenceEnableSlot, data).toInt() != 0;
        break;
    default:
        break;
    }
}

void KCodeEditor::bitupdate(QObject *, const QString &key, bool value)
{
    if (isSlotKey(LineIndexEnableSlot, key)) {
        setLineIndexEnabled(value);
        return;
    }
    if (isSlotKey(CurrentSentenceEnableSlot, key)) {
        m_currentSentenceEnabled = value;
        if (value)
            writeText2CurrentStatementTag(m_currentLine - 1);
    }
}

void KCodeEditor::takeControlWord(const QByteArray &data)
{
    // Bits are cleared in this copy one by one, and the whole rest is written back each time. If
    // the write-done and program-readable bits arrive together, the first write-back still carries
    // the second bit, which goes only after its own branch has run.
    quint32 word = tagValue(ControlSlot, data).toUInt();
    const int link = linkOf(m_tags[ControlSlot]);
    if (link == -1)
        return;
    // Each notice is taken back before the operator sees it.
    if (word & WriteDoneBit) {
        word &= ~WriteDoneBit;
        writeControlWord(word, link);
        MessageBoxHook::information(nullptr, tr("Write Data done!"), tr("Write Data done!"));
        setEnabled(true);
    }
    if (word & ReadFailedBit) {
        word &= ~ReadFailedBit;
        writeControlWord(word, link);
        MessageBoxHook::information(nullptr, tr("Read Data Fail!"),
                                    tr("Read Data Fail! Please check the communication."));
    }
    // Unlike the notices above, this bit is cleared only after the work: the controller sees it
    // set until the program has been read into the editor.
    if (word & ProgramReadableBit) {
        setEnabled(true);
        readProgram(link);
        word &= ~ProgramReadableBit;
        writeControlWord(word, link);
    }
}

void KCodeEditor::readProgram(int linkId)
{
    // The action carries the address of a buffer local to this method, so the receiver must be
    // connected directly; a queued one would write after the buffer is gone.
    const CommunicatorCommand command = transferCommand("ReadCode");
    // The receiver fills the buffer before the emission returns.
    QByteArray program;
    emit KActionSignal(KActionIOAccessParameterHelper::packReadDataKActionMap(&command, &program, linkId));
    setPlainText(eightBitText(program));
}

void KCodeEditor::writeControlWord(quint32 word, int linkId)
{
    CommunicatorCommand *command = slotCommand(ControlSlot);
    // The tag's size decides how many bytes go out, at most the four of the word, lowest byte
    // first: 0x0104 with a size of 2 is sent as 04 01.
    const int size = qBound(0, command->getDataSize(), int(sizeof word));
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((word >> (8 * i)) & 0xff));
    emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(command, bytes, linkId));
}

void KCodeEditor::takeAppendedLine(const QByteArray &data)
{
    const QString text = tagValue(AppendedLineSlot, data).toString();
    // An empty value ends one hand-over. A text is inserted once and its tag overwritten with
    // zeros below; when the tag then reads back empty, the remembered text is dropped, so the same
    // line can be appended again. Until then a repeat is ignored.
    if (text.isEmpty()) {
        m_lastAppendedText.clear();
        return;
    }
    if (text == m_lastAppendedText)
        return;
    QTextCursor cursor = textCursor();
    moveCursorToBlock(cursor, m_currentLine - 1);
    // The insertion moves the cursor; that is no line the operator chose.
    disconnect(this, &QPlainTextEdit::cursorPositionChanged, this, &KCodeEditor::cursorPositionChangedSlot);
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.insertText(text + QLatin1Char('\n'));
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &KCodeEditor::cursorPositionChangedSlot);
    // The new text now stands at m_currentLine and the old line one below it. Unless the editor is
    // read-only the cursor returns there, and the reconnected slot, finding its line unchanged,
    // sends no index.
    highlightSpecificLine(m_currentLine, false);
    m_lastAppendedText = text;
    writeTag(AppendedLineSlot, QByteArray(data.size(), '\0'));
}

void KCodeEditor::takeLineIndex(const QByteArray &data)
{
    const uint line = tagValue(LineIndexSlot, data).toUInt();
    if (line == m_currentLine)
        return;
    // Stored before the cursor moves, so that for a line the text has, cursorPositionChangedSlot
    // finds nothing new and does not send the index back. With the index switched off the cursor
    // stays, but the sentence tag still gets that line.
    m_currentLine = quint16(line);
    if (m_lineIndexEnabled)
        highlightSpecificLine(m_currentLine, true);
    else
        writeText2CurrentStatementTag(m_currentLine - 1);
}

void KCodeEditor::setLineIndexEnabled(bool on)
{
    m_lineIndexEnabled = on;
    if (on)
        highlightSpecificLine(m_currentLine, true);
}

void KCodeEditor::takeCurrentSentence(const QByteArray &data)
{
    if (!m_currentSentenceEnabled)
        return;
    const QString text = tagValue(CurrentSentenceSlot, data).toString();
    // An empty value never replaces a line; it only drops the remembered text, so that the same
    // sentence sent again counts as new.
    if (text.isEmpty() && !m_lastSentenceText.isEmpty()) {
        m_lastSentenceText.clear();
        return;
    }
    if (text == m_lastSentenceText)
        return;
    QStringList lines = toPlainText().split(QLatin1Char('\n'));
    const int index = m_currentLine - 1;
    if (index < 0 || index >= lines.size() || lines.at(index) == text)
        return;
    // The controller's own line is not written back to it.
    const QSignalBlocker blocker(this);
    // The blocker also holds back cursorPositionChanged. Replacing the whole text puts the cursor
    // at the start, and with the signal let through the slot would take that for the operator's
    // move and change m_currentLine before the highlight below uses it.
    lines[index] = text;
    QPlainTextEdit::setPlainText(lines.join(QLatin1Char('\n')));
    highlightSpecificLine(m_currentLine, true);
    m_lastSentenceText = text;
}

// --- the operator's line -----------------------------------------------------

void KCodeEditor::cursorPositionChangedSlot()
{
    const int line = textCursor().blockNumber() + 1;
    if (line == m_currentLine)
        return;
    m_currentLine = quint16(line);
    TagSystem *tags = tagSystem();
    if (m_lineIndexEnabled && tags && m_tags[LineIndexSlot] >= 0) {
        QByteArray bytes;
        tags->var2ByteArray(m_tags[LineIndexSlot], QVariant(line), bytes);
        writeTag(LineIndexSlot, bytes);
    }
    writeText2CurrentStatementTag(line - 1);
}

void KCodeEditor::writeText2CurrentStatementTag(int index)
{
    const int tag = m_tags[CurrentSentenceSlot];
    TagSystem *tags = tagSystem();
    if (!m_currentSentenceEnabled || tag == -1 || !tags)
        return;
    const QStringList lines = toPlainText().split(QLatin1Char('\n'));
    if (index < 0 || index >= lines.size())
        return;
    QByteArray bytes;
    tags->var2ByteArray(tag, QVariant(lines.at(index)), bytes);
    // The bytes are converted back to learn what the tag really holds. If the conversion altered
    // the text, the echo from the controller differs from the line in the editor but equals
    // m_lastSentenceText, so takeCurrentSentence leaves the line as typed.
    QVariant held;
    tags->byteArray2Var(tag, bytes, held);
    m_lastSentenceText = held.toString();
    writeTag(CurrentSentenceSlot, bytes);
}

void KCodeEditor::moveCursorToBlock(QTextCursor &cursor, int block) const
{
    // Moves by the difference: from block 2 to block 5 takes three steps forward. Equal blocks
    // take no step, so the column is kept, and a target outside the text ends at the first or last
    // block.
    const int from = cursor.blockNumber();
    if (block < from)
        cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::MoveAnchor, from - block);
    else
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, block - from);
}

void KCodeEditor::highlightSpecificLine(int line, bool doScroll)
{
    const int index = line - 1;
    if (!isReadOnly()) {
        QTextCursor cursor = textCursor();
        moveCursorToBlock(cursor, index);
        setTextCursor(cursor);
        setExtraSelections(lineSelection(cursor));
    } else {
        setExtraSelections({});
    }
    if (doScroll)
        verticalScrollBar()->setValue(index > 1 ? line - 3 : index);
    writeText2CurrentStatementTag(index);
}

void KCodeEditor::highlightCurrentLine()
{
    setExtraSelections(isReadOnly() ? QList<QTextEdit::ExtraSelection>() : lineSelection(textCursor()));
}

QList<QTextEdit::ExtraSelection> KCodeEditor::lineSelection(const QTextCursor &at) const
{
    QTextEdit::ExtraSelection selection;
    selection.format.setBackground(QColor(Qt::yellow).lighter(160));
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    selection.cursor = at;
    selection.cursor.clearSelection();
    return {selection};
}

// --- the operator's buttons --------------------------------------------------

void KCodeEditor::sendCode2Control()
{
    const int link = linkOf(m_tags[ControlSlot]);
    if (link == -1)
        return;
    const CommunicatorCommand command = transferCommand("Code2CtrlCmd");
    QByteArray content = toPlainText().toLatin1();
    if (content.isEmpty()) {
        MessageBoxHook::information(nullptr, tr("Empty content!"), tr("The content is empty, please check it!"));
        return;
    }
    KCodeSyntaxChecker *checker = syntaxChecker();
    // With no syntax chosen there is no checker, and nothing is sent.
    if (!checker)
        return;
    if (!checker->validateContent(content)
        && MessageBoxHook::question(nullptr, tr("Syntax error!"), tr("The syntax is error,do you want to continue?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    // Comments are removed after the check, which knows them, and before the size test, so the
    // limit applies only to the bytes that are really sent.
    checker->filterContent(content);
    if (content.size() > MaxProgramSize) {
        MessageBoxHook::warning(nullptr, tr("Program too long!"),
                                tr("The program has %1 bytes; the controller takes at most %2.")
                                    .arg(content.size())
                                    .arg(MaxProgramSize));
        return;
    }
    emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(&command, content, link));
}

void KCodeEditor::copyCode2Tag(int tagId)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    bool found = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, found);
    if (!found)
        return;
    // Line breaks in a selection come as paragraph separators.
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // The tag is always written in full width, so no rest of an older text stays behind: at a
    // width of 8, "G00" gets five zero bytes and a text of ten characters loses its last two.
    const QByteArray bytes = selected.toLatin1().leftJustified(tags->getScaleByID(tagId), '\0', true);
    emit KActionSignal(
        KActionIOAccessParameterHelper::packWriteDataKActionMap(&command, bytes, tags->getCommunicatorID(tagId)));
}

void KCodeEditor::sendKeyEvent(int key)
{
    if (key == Qt::Key_Shift) {
        s_shiftMode = !s_shiftMode;
        return;
    }
    const QString text = QString::fromLocal8Bit(QString(QChar(ushort(key))).toLocal8Bit().constData());
    // The event goes straight to the handler, so the key reaches this editor without the keyboard
    // focus and passes no event filter.
    QKeyEvent press(QEvent::KeyPress, key, s_shiftMode ? Qt::ShiftModifier : Qt::NoModifier, text, false, 1);
    keyPressEvent(&press);
}

bool KCodeEditor::shiftMode()
{
    return s_shiftMode;
}

// --- the line-number column --------------------------------------------------

int KCodeEditor::lineNumberAreaWidth() const
{
    // Wide enough for the highest line number: 120 blocks need three digits, so the column grows
    // when the count passes from 99 to 100.
    const int digits = QString::number(qMax(1, blockCount())).size();
    return 3 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

QWidget *KCodeEditor::lineNumberArea() const
{
    return m_lineNumberArea;
}

void KCodeEditor::updateLineNumberAreaWidth(int)
{
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void KCodeEditor::updateLineNumberArea(const QRect &rect, int dy)
{
    // A scroll by dy pixels moves the painted numbers along; otherwise only the strip beside the
    // changed area is repainted. An update of the whole viewport also sets the margin anew.
    if (dy)
        m_lineNumberArea->scroll(0, dy);
    else
        m_lineNumberArea->update(0, rect.y(), m_lineNumberArea->width(), rect.height());
    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth(0);
}

void KCodeEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    m_lineNumberArea->setGeometry(QRect(contents.left(), contents.top(), lineNumberAreaWidth(), contents.height()));
}

void KCodeEditor::lineNumberAreaPaintEvent(QPaintEvent *event)
{
    QPainter painter(m_lineNumberArea);
    painter.fillRect(event->rect(), Qt::lightGray);
    painter.setPen(Qt::black);
    painter.setFont(m_lineNumberFont);
    const QFontMetrics numberMetrics(m_lineNumberFont);
    QTextBlock block = firstVisibleBlock();
    // The first block's place is turned into viewport coordinates, and each later top is the
    // bottom of the block before. Blocks above the area to paint are stepped over, and the first
    // one below it ends the loop.
    int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + int(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            const QString number = QString::number(block.blockNumber() + 1);
            painter.drawText(0, top, numberMetrics.horizontalAdvance(number), fontMetrics().height(),
                             Qt::AlignRight, number);
        }
        block = block.next();
        top = bottom;
        bottom = top + int(blockBoundingRect(block).height());
    }
}

// The column is a child of the editor, not of its viewport, so it is deleted with the editor but
// does not scroll with the text; updateLineNumberArea has to move it.
KLineNumberArea::KLineNumberArea(KCodeEditor *editor) : QWidget(editor), m_editor(editor)
{
}
