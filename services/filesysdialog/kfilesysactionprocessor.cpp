/*
 * Turns one named action into a file dialog and carries the tag values it emits to the
 * communication links. A request passes three checks in turn (action name, folder list, widget
 * application), and a failed one leaves its answer in m_verdict before any dialog is made.
 * Otherwise the parameters become the dialog's flag bits and exec runs it. Its signals reach
 * sendData, which finds the link and the command through the tag system. The links must be set
 * beforehand, or the values are dropped.
 */
#include "kfilesysactionprocessor.h"

#include "communicatorcommand.h"
#include "communicatorinterface.h"
#include "ksysfiledialog.h"
#include "tagsystem.h"

#include <QApplication>
#include <QDebug>

const char *const FS_Dialog_Para_opImport = "op-import";

KFileSysActionProcessor *KFileSysActionProcessor::m_ins = nullptr;

KFileSysActionProcessor *KFileSysActionProcessor::instance()
{
    // Made on first use and without a lock, which is enough as long as only the GUI thread calls
    // it.
    if (!m_ins)
        m_ins = new KFileSysActionProcessor;
    return m_ins;
}

KFileSysActionProcessor::KFileSysActionProcessor(QObject *parent)
    : QObject(parent)
{
    resetTitle();
}

void KFileSysActionProcessor::resetTitle()
{
    // tr gives the text in the language of the moment, so this has to be called again after a
    // change of language.
    m_title = tr("Show File System Dialog");
    m_shortTitle = m_title;
}

void KFileSysActionProcessor::setSupportedKActionList()
{
    // The same text is compared in process; the two must change together.
    m_supportedKActionList << QStringLiteral("FileSystem_Dialog_Show");
}

QString KFileSysActionProcessor::kActionProcessorName()
{
    return QString::fromLatin1(metaObject()->className());
}

QString KFileSysActionProcessor::kActionProcessorDescription()
{
    return tr("File System Dialog");
}

void KFileSysActionProcessor::process(QString name, QMap<QString, QVariant> parameters, QString)
{
    m_verdict.begin();
    if (name != QLatin1String("FileSystem_Dialog_Show")) {
        m_verdict.notAvailable();
        return;
    }
    const QStringList roots = parameters.value(QStringLiteral("root-fs")).toStringList();
    if (roots.isEmpty()) {
        m_verdict.refuse(this, m_title, tr("No folder is given to show (root-fs)."));
        return;
    }
    // The cast gives null for a plain QCoreApplication. Qt ends the program when a widget is made
    // without a QApplication, so this check must come before the dialog is created.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_verdict.refuse(this, m_title, tr("The file manager needs a screen."));
        return;
    }

    auto *dialog = new KSysFileDialog;
    connect(dialog, &KSysFileDialog::sendData, this, &KFileSysActionProcessor::sendData);
    dialog->setRootFolder(roots);

    // Starts from the dialog's own flags, so a bit not set below keeps its default. A missing bool
    // parameter reads as false and clears its bit.
    int flags = dialog->fileFlags();
    const auto setBit = [&flags](int bit, bool on) { flags = on ? flags | bit : flags & ~bit; };
    const auto flag = [&parameters](const char *key) { return parameters.value(QLatin1String(key)).toBool(); };
    setBit(KSysFileDialog::KSysFileOpen, flag("op-ok"));
    setBit(KSysFileDialog::KSysFileCopy, flag("op-copy"));
    setBit(KSysFileDialog::KSysFileDelete, flag("op-d"));
    setBit(KSysFileDialog::KSysFileClose, flag("op-cancel"));
    setBit(KSysFileDialog::KSysFileSize, flag("op-Size"));
    // Unlike the bools above, a missing "op-paste" leaves the dialog's default alone. A list of
    // any other length than two turns paste on and replacing off.
    if (parameters.contains(QStringLiteral("op-paste"))) {
        const QVariantList paste = parameters.value(QStringLiteral("op-paste")).toList();
        if (paste.size() == 2) {
            setBit(KSysFileDialog::KSysFilePaste, paste.at(0).toBool());
            setBit(KSysFileDialog::KSysFilePasteReplace, paste.at(1).toBool());
        } else {
            qDebug() << "ksysfiledialog force default paste";
            setBit(KSysFileDialog::KSysFilePaste, true);
            setBit(KSysFileDialog::KSysFilePasteReplace, false);
        }
    }
    const QStringList import = parameters.value(QLatin1String(FS_Dialog_Para_opImport)).toStringList();
    const bool importOn = !import.isEmpty() && import.first() == QLatin1String("true");
    setBit(KSysFileDialog::KSysFileImport, importOn);
    if (importOn) {
        // An index past the end or a text that is no number gives tag 0: "true", "12" sets the
        // tags 12, 0 and 0.
        const auto tagAt = [&import](int index) { return import.value(index).toInt(nullptr, 10); };
        dialog->setImportTags(tagAt(1), tagAt(2), tagAt(3));
    }
    dialog->setFileFlags(KSysFileDialog::KSysFileFlag(flags));

    // Has to come before exec, which does not return until the dialog is closed.
    emit addGlobalWidget(dialog, QPoint(0, 0));
    dialog->exec();
}

void KFileSysActionProcessor::sendData(int tag, QByteArray byteArray)
{
    TagSystem *tags = TagSystem::instance();
    // Without links or a tag database the dialog works, writing nowhere.
    if (m_links.isEmpty() || !tags)
        return;
    const int linkId = tag < 0 ? -1 : tags->getCommunicatorID(tag);
    // An id without a link, such as the -1 of a negative tag, gives null and the value is dropped.
    CommunicatorInterface *link = m_links.value(linkId);
    if (!link)
        return;
    bool ok = false;
    CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tag, ok);
    if (!ok)
        return;
    // A table is longer than its tag: the write covers every byte given,
    // in whole units of the tag's data type.
    const int size = command.getDataSize();
    // A length of 0 gives unit 0, which avoids the division and skips the widening below.
    const int unit = command.length > 0 ? size / command.length : 0;
    if (unit > 0 && byteArray.size() > size) {
        // Rounds up to whole units and fills the rest with zeros. With 2-byte units, 7 bytes give
        // (7 + 1) / 2 = 4 units and one zero byte. Data no longer than the tag is passed on as it
        // is.
        command.length = (byteArray.size() + unit - 1) / unit;
        byteArray.append(QByteArray(command.length * unit - byteArray.size(), '\0'));
    }
    link->write(&command, byteArray);
}
