// What the context does with a confirmed entry: hands a text request's
// text back, writes a tag request's value to the tag, or puts the text into
// the focused widget.
#include "inputpanelcontext.h"

#include "communicatorcommand.h"
#include "kactionioaccessparameterhelper.h"
#include "kinputinfo.h"
#include "kinputpanelevent.h"
#include "ktextinputdisplay.h"
#include "messageboxhook.h"
#include "numericentrycheck.h"
#include "tagsystem.h"
#include "tagvaluescaling.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QSpinBox>
#include <QTextEdit>

using namespace KInputInfo;

void InputPanelContext::sendCharacter(const QString &character)
{
    if (m_requestType == KInputPanelEvent::TextRequest) {
        if (!hasReceiver(QMetaMethod::fromSignal(&InputPanelContext::sendCharacterSignal), "text"))
            return;
        m_inputInfo.insert(QLatin1String(InputText), character);
        emit sendCharacterSignal(&m_inputInfo);
        // The text may be a password: it lives no longer than its delivery.
        m_inputInfo.remove(QLatin1String(InputText));
    } else if (m_requestType == KInputPanelEvent::TagRequest) {
        writeTag(character);
    } else {
        deliverToFocusTarget(character);
    }
}

bool InputPanelContext::hasReceiver(const QMetaMethod &signal, const char *what) const
{
    if (isSignalConnected(signal))
        return true;
    qWarning("InputPanelContext: the confirmed %s entry is dropped: nothing receives it", what);
    return false;
}

void InputPanelContext::writeTag(const QString &character)
{
    if (!hasReceiver(QMetaMethod::fromSignal(&InputPanelContext::kActionSignal), "tag"))
        return;
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return;
    const int tag = tagId(m_inputInfo);
    CommunicatorCommand command = tagCommand(tag, true);
    QByteArray bytes;
    if (m_inputInfo.value(QLatin1String(RecipeTextCase)).toBool()) {
        const int length = recipeInputLengthForWrite(m_inputInfo);
        command.dataType = CommunicatorCommand::BlockType;
        command.length = length;
        bytes = character.toLatin1();
        if (bytes.size() < length)
            bytes.append(QByteArray(length - bytes.size(), '\0'));
    } else {
        const int dataType = tags->getDataTypeByID(tag);
        if (auto *display = qobject_cast<KTextInputDisplay *>(m_focusTarget.data())) {
            if (!display->confirmInputProcess(display->text(), character))
                return;
        }
        if (character == m_openedText && !m_openedBytes.isEmpty())
            bytes = m_openedBytes;
        else if (!encodeEntry(tag, dataType, character, bytes))
            return;
    }
    emit kActionSignal(
        KActionIOAccessParameterHelper::packWriteDataKActionMap(&command, bytes, tags->getCommunicatorID(tag)));
    notifyTag();
}

bool InputPanelContext::encodeEntry(int tag, int dataType, const QString &character, QByteArray &bytes)
{
    const bool scaled = dataType != TagDataType::Ascii && hasScaling(m_inputInfo);
    const double scale = scaled ? m_inputInfo.value(QLatin1String(TagScale)).toDouble() : 0;
    const int offset = m_inputInfo.value(QLatin1String(TagOffset)).toInt();
    const int numType = m_inputInfo.value(QLatin1String(NumType)).toInt();
    // A text tag's bytes are Latin-1, as the keyboard read them.
    QVariant value = dataType == TagDataType::Ascii ? QVariant(character.toLatin1()) : QVariant(character);
    if (!TagValueScaling::fitsDataType(value, scale, offset, numType, dataType)) {
        refuseOutOfRange();
        return false;
    }
    if (scaled)
        value = TagValueScaling::revertScaleAndOffset(value, scale, offset, numType, dataType);
    TagSystem::instance()->var2ByteArray(tag, value, bytes);
    return true;
}

void InputPanelContext::refuseOutOfRange()
{
    qWarning() << "InputPanelContext: the entry does not fit tag" << tagId(m_inputInfo) << "once scaled back";
    MessageBoxHook::Request warning;
    warning.icon = QMessageBox::Warning;
    warning.title = QCoreApplication::translate("InputPanel", "Warning");
    warning.text = NumericEntryCheck::message(NumericEntryCheck::OutOfRange);
    warning.fontFamily = QStringLiteral("unifont");
    MessageBoxHook::show(warning);
}

void InputPanelContext::notifyTag()
{
    bool isNumber = false;
    const int notified = m_inputInfo.value(QLatin1String(NotifyTag)).toInt(&isNumber);
    if (!isNumber || notified < 0)
        return;
    TagSystem *tags = TagSystem::instance();
    const int dataType = tags->getDataTypeByID(notified);
    if (dataType == TagDataType::Ascii || dataType == TagDataType::Int64 || dataType == TagDataType::UInt64)
        return;
    QByteArray bytes;
    tags->var2ByteArray(notified, 1, bytes);
    emit kActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(notified, bytes));
}

void InputPanelContext::deliverToFocusTarget(const QString &character)
{
    QWidget *target = m_focusTarget;
    if (auto *lineEdit = qobject_cast<QLineEdit *>(target)) {
        lineEdit->setText(character);
    } else if (auto *textEdit = qobject_cast<QTextEdit *>(target)) {
        textEdit->setText(character);
    } else if (auto *comboBox = qobject_cast<QComboBox *>(target)) {
        if (comboBox->lineEdit())
            comboBox->lineEdit()->setText(character);
    } else if (auto *spinBox = qobject_cast<QSpinBox *>(target)) {
        spinBox->setValue(character.toInt(nullptr, 10));
    } else if (auto *doubleSpinBox = qobject_cast<QDoubleSpinBox *>(target)) {
        doubleSpinBox->setValue(character.toDouble());
    }
}

void InputPanelContext::sendKeyEvent(QKeyEvent *keyEvent)
{
    if (m_focusTarget)
        QCoreApplication::sendEvent(m_focusTarget, keyEvent);
}
