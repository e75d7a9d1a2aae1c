/*
 * Turns the name of a button action into one call on a table. process first finds the table on the
 * current screen page, then takes one of three ways: a member function out of a lookup table, the
 * write of the row index to a tag, or the group circuits of a widget table. The index write relies
 * on a tag system and on the links passed to setCommunicatorInterfaces beforehand, and is refused
 * without them. process returns nothing; a refusal is recorded through m_verdict.
 */
#include "ktablecontrolkactionprocessor.h"

#include "communicatorinterface.h"
#include "ktable.h"
#include "kwidgettable.h"
#include "screenpages.h"
#include "tagsystem.h"

#include <QDebug>
#include <QHash>
#include <QThread>
#include <QWidget>

namespace {

// Must equal the context spelled out in each QT_TRANSLATE_NOOP below. The translation tools
// collect only literals, so the name is repeated there, and a lookup under a different context
// would find no translation.
constexpr char Context[] = "KTableControlKActionProcessor";

// The actions that are one operation of the table, its own version where
// a table kind has one.
const QHash<QString, void (KTable::*)()> &tableOperations()
{
    // Built on the first call and kept from then on. Keys are compared with case, so
    // "ktable_page_down" finds nothing. The row index and the group circuits are not in here: one
    // needs a parameter, the other a check of the table's class.
    static const QHash<QString, void (KTable::*)()> operations{
        {QStringLiteral("KTable_Page_Up"), &KTable::pageUp},
        {QStringLiteral("KTable_Page_Down"), &KTable::pageDown},
        {QStringLiteral("KTable_First_Page"), &KTable::firstPage},
        {QStringLiteral("KTable_Last_Page"), &KTable::lastPage},
        {QStringLiteral("KTable_Clear_All_Modify"), &KTable::clearAllModifyFlag},
        {QStringLiteral("KTable_Clear_Selected_Modify"), &KTable::clearSelectedRowModifyFlag},
        {QStringLiteral("KTable_Show_Detail"), &KTable::showDetail},
        {QStringLiteral("KTable_Row_Up"), &KTable::rowUp},
        {QStringLiteral("KTable_Row_Down"), &KTable::rowDown},
        {QStringLiteral("KTable_Refresh_Current_Page"), &KTable::refreshCurrentPage},
    };
    return operations;
}

} // namespace

KTableControlKActionProcessor *KTableControlKActionProcessor::instance()
{
    static KTableControlKActionProcessor *processor = new KTableControlKActionProcessor;
    return processor;
}

// The texts are also the translation keys, so the space at the end of "Table-Previous Page "
// counts: trimming it here alone would lose its translation. With Listing::EveryName, each fill of
// the supported list appends all the names again, even those it already holds.
KTableControlKActionProcessor::KTableControlKActionProcessor()
    : ActionTextsProcessor(ActionTexts(Context, {
          {"KTable_Page_Up", QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Previous Page "),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Previous Page ")},
          {"KTable_Page_Down", QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Next Page"),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Next Page")},
          {"KTable_First_Page", QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-First Page"),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-First Page")},
          {"KTable_Last_Page", QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Last Page"),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Last Page")},
          {"KTable_Clear_All_Modify", QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Clear All Changes"),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Clear All Changes")},
          {"KTable_Clear_Selected_Modify",
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Clear Selected Changes"),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Clear Selected Changes")},
          {"KTable_Show_Detail", QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Show Detail"),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Show Detail")},
          {"KTable_Row_Up", QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Previous Row "),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Previous Row ")},
          {"KTable_Row_Down", QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Next Row"),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Next Row")},
          {"KTable_Get_Row_ID", QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Get Current Row Index"),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Get Current Row Index")},
          {"KTable_Refresh_Current_Page",
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Refresh Current Page"),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Table-Refresh Current Page")},
          {"WidgetTable_Group_Circuits",
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Widget Table Group Circuits"),
           QT_TRANSLATE_NOOP("KTableControlKActionProcessor", "Widget Table Group Circuits")},
      }), Listing::EveryName)
{
}

QString KTableControlKActionProcessor::kActionProcessorDescription()
{
    return tr("Table Control");
}

void KTableControlKActionProcessor::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    if (!beginAction(action))
        return;
    auto *table = namedObject<KTable>(hmiGetCurrentScreenPage(), parameters, action, tr("table"));
    if (!table)
        return;
    // For a name that is not in the hash, value() gives a null member pointer, which tests false
    // and leaves the action to the branches below.
    if (const auto operation = tableOperations().value(action)) {
        (table->*operation)();
    } else if (action == QLatin1String("KTable_Get_Row_ID")) {
        // A missing or non-numeric parameter turns into tag id 0 here; the write then goes on with
        // that id.
        writeSelectedIndex(action, *table, parameters.value(QStringLiteral("KTable_Row_ID")).toInt());
    } else if (action == QLatin1String("WidgetTable_Group_Circuits")) {
        // The lookup above accepts every kind of KTable, so the class is checked only here, where
        // the call exists in KWidgetTable alone.
        if (auto *widgetTable = qobject_cast<KWidgetTable *>(table))
            widgetTable->sendGroupCircuits();
        else
            m_verdict.refuse(this, action,
                             tr("The table \"%1\" is no widget table: it has no group circuits.").arg(table->objectName()));
    }
}

void KTableControlKActionProcessor::writeSelectedIndex(const QString &action, const KTable &table, int tagId)
{
    TagSystem *tags = TagSystem::instance();
    if (!tags) {
        m_verdict.refuse(this, action, tr("Table %1: the runtime has no tags; the row index is not written.")
                                           .arg(table.objectName()));
        return;
    }
    bool known = false;
    const CommunicatorCommand command = tags->getCommunicatorCommandByIndex(tagId, known);
    const int linkId = tags->getCommunicatorID(tagId);
    // value() yields null for a link id that is not in the map, so an unheld link takes the
    // refusal below and adds no entry to the map.
    CommunicatorInterface *link = m_links.value(linkId);
    if (!link) {
        const QString why = tr("Table %1: the row index goes to tag %2 on link %3, which the runtime does not hold; "
                               "nothing is written")
                                .arg(table.objectName())
                                .arg(tagId)
                                .arg(linkId);
        qWarning().noquote() << why;
        m_verdict.refuse(this, action, why);
        return;
    }
    QByteArray bytes;
    // The tag decides the encoding of the index: without a selection, a word tag gets -1 as the
    // bytes ff ff.
    tags->var2ByteArray(tagId, QVariant(table.selectedIndex()), bytes);
    link->write(command, bytes);
    // Blocks the calling thread, which is the GUI thread, so the window does not repaint or take
    // input during the pause.
    QThread::msleep(WritePauseMs);
}
