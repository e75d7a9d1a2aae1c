// Recipes to and from the device: the PLC transfers on the worker thread
// and the copies between recipes and tags.
#include "reciperuntimeprocessor.h"

#include "communicatorcommand.h"
#include "kactionioaccessparameterhelper.h"
#include "recipeblockcommands.h"
#include "recipelinkroad.h"
#include "recipeplcreaderwriter.h"
#include "recipeschema.h"
#include "recipeservice.h"
#include "storagefault.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QThread>

#include <mutex>

namespace {

// Spaces one sender's writes, as a write action does.
constexpr unsigned long FieldWritePauseMs = 100;
// How long a transfer waits for its group's index tag to be read.
constexpr qint64 IndexWaitMs = 3000;
// One sleep between two looks at the index state: a full wait of 3000 ms takes about 60 of them.
constexpr unsigned long IndexPollMs = 50;

// Where the tag of a field is reached. Without a tag system it keeps its defaults, with found
// false and linkId -1.
struct TagTarget
{
    CommunicatorCommand command;
    int linkId = -1;
    bool found = false;
};

TagTarget tagTarget(int tagId)
{
    TagTarget target;
    if (TagSystem *tags = TagSystem::instance()) {
        target.command = tags->getCommunicatorCommandByIndex(tagId, target.found);
        target.linkId = tags->getCommunicatorID(tagId);
    }
    return target;
}

bool onGuiThread()
{
    // Without an application object the answer is false, so the caller is treated as a worker.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// A stored block may hold more fields than one request of its link takes
// (it was laid out for another device): it goes out as the link's own
// blocks from the tag of its first field. A block the tag system cannot
// lay out stays as it is, and the device answers for it.
QList<CommunicatorCommand> blocksWithinLinkLimit(const RecipeBlockCommands &stored, const QList<int> &fieldTags)
{
    const TagSystem *tags = TagSystem::instance();
    QList<CommunicatorCommand> blocks;
    int field = 0;
    for (const CommunicatorCommand &block : stored.commands) {
        QList<CommunicatorCommand> pieces;
        int covered = 0;
        if (tags && block.length > 0 && field < fieldTags.size()
            && tags->creatBlockCommand(fieldTags.at(field), block.length, pieces)) {
            for (const CommunicatorCommand &piece : pieces)
                covered += piece.length;
        }
        // The pieces replace the block only when they cover exactly its fields. A block of 10 cut
        // into 6 and 4 is replaced; pieces that add up to 8 would shift the fields of all later
        // blocks, so the stored block is kept.
        if (pieces.size() > 1 && covered == block.length)
            blocks += pieces;
        else
            blocks.append(block);
        // The length counts fields, so this is the position of the next block's first tag: after
        // blocks of 6 and 4 it stands at 10. A negative length must not move it back.
        field += qMax(0, block.length);
    }
    return blocks;
}

// `count` items from `first`, all from `first` on when `count` is negative.
template<typename T>
QList<T> runOf(const QList<T> &list, int first, int count)
{
    // mid() cuts at the end of the list instead of failing: of five items, first 3 and count 4
    // give two. A caller that needs the full run has to compare sizes.
    return list.mid(first, count < 0 ? -1 : count);
}

} // namespace

// The tag copies reach the device the way every control does: by I/O
// actions, carried out within the emission. Writes ask for no pause.
class RecipeRuntimeProcessor::ActionRoad : public RecipeDeviceRoad
{
public:
    explicit ActionRoad(RecipeRuntimeProcessor &processor)
        : m_processor(processor)
    {
    }

    QByteArray read(const CommunicatorCommand &command, int linkId) override
    {
        QByteArray buffer;
        // The package carries the address of a local buffer, so the receiver has to fill it before
        // the emission returns; a queued delivery would write to a buffer that is gone. A buffer
        // nobody fills stays empty, which getReadDataFromPLC() takes as a failed read.
        send(KActionIOAccessParameterHelper::packReadDataKActionMap(&command, &buffer, linkId));
        return buffer;
    }

    // The action cannot tell how the device took the write.
    bool write(const CommunicatorCommand &command, int linkId, const QByteArray &bytes) override
    {
        KACTION_PACKDATA package = KActionIOAccessParameterHelper::packWriteDataKActionMap(&command, bytes, linkId);
        package.first().insert(QStringLiteral("noSleep"), true);
        send(package);
        return true;
    }

private:
    // The signal is chosen anew for each command by the calling thread, so one road serves copies
    // started on the GUI thread and on a worker.
    void send(const KACTION_PACKDATA &package)
    {
        if (onGuiThread())
            emit m_processor.KActionSignal(package);
        else
            emit m_processor.KActionSignalAsync(package);
    }

    RecipeRuntimeProcessor &m_processor;
};

void RecipeRuntimeProcessor::setCommunicatorInterfaces(const QMap<int, CommunicatorInterface *> &links)
{
    QMutexLocker locker(&m_stateMutex);
    m_links = links;
}

// Hands out a snapshot: a later setCommunicatorInterfaces() does not change a map already
// returned. Only the pointers are copied, so the interfaces must outlive whoever works with the
// snapshot.
QMap<int, CommunicatorInterface *> RecipeRuntimeProcessor::links() const
{
    QMutexLocker locker(&m_stateMutex);
    return m_links;
}

// Made on the first call and kept by the processor. The caller borrows the pointer and must not
// delete it.
RecipePLCReaderWriter *RecipeRuntimeProcessor::getRecipePLCReaderWriter()
{
    if (!m_readerWriter)
        m_readerWriter = std::make_unique<RecipePLCReaderWriter>(this);
    return m_readerWriter.get();
}

// Kind 0 names the group and serves the write, kind 1 serves a read that has no recipe to fill.
// Other kinds show nothing.
void RecipeRuntimeProcessor::showNoRecipeDataMessage(int group, int kind)
{
    if (kind == 0) {
        const QString name = m_service ? m_service->getRecipeGroupDisplayNameDataCache(-1, group) : QString();
        showMessage(tr("Recipe group [%1] has no recipe data").arg(name));
    } else if (kind == 1) {
        showMessage(tr("No recipe data, you couldn't update the value."));
    }
}

// Waits on a condition instead of sleeping, so that a wake-up can end the pause before its 100 ms
// are over. The flag is looked at again after the wait, under the same mutex, because it may have
// been set meanwhile. False tells the caller to send nothing more.
bool RecipeRuntimeProcessor::pauseAfterFieldWrite()
{
    QMutexLocker locker(&m_pauseMutex);
    if (!m_destroying)
        m_pauseEnds.wait(&m_pauseMutex, FieldWritePauseMs);
    return !m_destroying;
}

// A text first field cannot be cut out of a block of words.
bool RecipeRuntimeProcessor::transfersByBlocks(int group) const
{
    if (!m_service->hasBlockCommands(group))
        return false;
    const QList<int> tags = m_service->getRecipeConnectTagIDList(group);
    const TagSystem *tagSystem = TagSystem::instance();
    // Block commands alone do not decide. Without tags, without a tag system or with a text first
    // field the transfer goes field by field, which needs no block layout.
    return !tags.isEmpty() && tagSystem && tagSystem->getDataTypeByID(tags.first()) != TagDataType::Ascii;
}

bool RecipeRuntimeProcessor::isIndexKnown(int group) const
{
    // A group whose index tag entry is missing or negative has no tag to wait for and counts as
    // known. For the others the answer comes from m_indexRead, which indexTagRead() fills.
    if (!m_service || m_service->getRecipeGroupDataMapDataCache().value(group).value(RcpIndexTagIDIndex, -1).toInt() < 0)
        return true;
    QMutexLocker locker(&m_stateMutex);
    return m_indexRead.contains(group);
}

// Does not wake a waiting transfer itself: refuseWithoutIndex() finds the group at its next look,
// about 50 ms later at most.
void RecipeRuntimeProcessor::indexTagRead(int group)
{
    QMutexLocker locker(&m_stateMutex);
    m_indexRead.insert(group);
}

// Until its index tag is read, a group's current recipe is row 0 only by
// default: a transfer would write or overwrite another recipe. One asked as
// the panel starts waits on the worker for the tag's first value a while.
bool RecipeRuntimeProcessor::refuseWithoutIndex(int group)
{
    QElapsedTimer waited;
    waited.start();
    // The GUI thread does not wait, as that would freeze the panel; there an unknown index leads
    // straight to the refusal.
    while (!isIndexKnown(group) && !onGuiThread() && !waited.hasExpired(IndexWaitMs)) {
        QMutexLocker locker(&m_pauseMutex);
        // The pause mutex is held for this pass only, not while isIndexKnown() takes the state
        // mutex. A processor being destroyed refuses without a message.
        if (m_destroying)
            return true;
        m_pauseEnds.wait(&m_pauseMutex, IndexPollMs);
    }
    // Asked once more because the loop also ends by time, and the tag may have been read during
    // the last sleep.
    if (isIndexKnown(group))
        return false;
    showMessage(tr("Recipe group [%1]: its recipe index has not been read from the PLC yet; nothing was transferred.")
                    .arg(m_service->getRecipeGroupDisplayNameDataCache(-1, group)));
    return true;
}

void RecipeRuntimeProcessor::processWriteRcpToPLC(int group)
{
    if (!m_service || isBeingDestroyed() || refuseWithoutIndex(group))
        return;
    // The row is taken after the index check and not before, since the wait may be what brought in
    // the real one.
    const int recipe = m_service->getRecipeIDByRecipeRowID(group, currentRow(group));
    const WriteResult result = writeRecipe(group, recipe);
    if (result.outcome == Transfer::Done || result.outcome == Transfer::DeviceFailed)
        showMessage(writeReport(result));
    else
        showNoRecipeDataMessage(group, 0);
}

// Takes the recipe from the caller, so neither the current row nor the index tag plays a part
// here. The details of a failure are dropped and only success or not comes back.
bool RecipeRuntimeProcessor::writeRecipeValuesToPLC(int group, int recipe)
{
    return writeRecipe(group, recipe).outcome == Transfer::Done;
}

// Splits the labels around the point of failure. With five labels, first 2 and count 1, label 2
// has failed and labels 3 and 4 are not written. A count of 0 leaves the failed list empty and
// puts everything from `first` on under not written. The written list is left alone, as the write
// loops fill it while they go.
void RecipeRuntimeProcessor::WriteResult::stopAt(const QStringList &labels, int first, int count, const QString &why)
{
    outcome = Transfer::DeviceFailed;
    failed = labels.mid(first, count);
    notWritten = labels.mid(first + count);
    reason = why;
}

QString RecipeRuntimeProcessor::writeReport(const WriteResult &result)
{
    switch (result.outcome) {
    case Transfer::Done:
        return tr("Write done");
    case Transfer::DeviceFailed: {
        QString text = tr("Write Fail. The PLC did not take the recipe.");
        // Each list adds its sentence only when it holds something: a failure at the first of
        // three fields gives the parts for not taken and not written, but none for written.
        if (!result.written.isEmpty())
            text += QLatin1Char(' ') + tr("Written: %1.").arg(result.written.join(QStringLiteral(", ")));
        // Both texts go into one arg() call, which replaces the markers in a single pass: a
        // percent sign with a digit in a field name is not taken for a marker.
        if (!result.failed.isEmpty())
            text += QLatin1Char(' ') + tr("Not taken: %1: %2.").arg(result.failed.join(QStringLiteral(", ")), result.reason);
        if (!result.notWritten.isEmpty())
            text += QLatin1Char(' ') + tr("Not written: %1.").arg(result.notWritten.join(QStringLiteral(", ")));
        return text;
    }
    case Transfer::Busy:
    case Transfer::NoData:
        break;
    }
    return tr("There is no recipe in the recipe group.");
}

QStringList RecipeRuntimeProcessor::fieldLabels(int group)
{
    const QStringList names = m_service->getRecipeFieldDisplayNameListDataCache(-1, group);
    const QList<int> tags = m_service->getRecipeConnectTagIDList(group);
    QStringList labels;
    // The tags set the number of labels, so label and field share one position even when there are
    // fewer names. A missing third name becomes "field 3", followed by the tag's address in
    // brackets when the tag is found.
    for (int field = 0; field < tags.size(); ++field) {
        const TagTarget target = tagTarget(tags.at(field));
        const QString name = names.value(field, tr("field %1").arg(field + 1));
        labels << (target.found ? QStringLiteral("%1 (%2)").arg(name, target.command.address) : name);
    }
    return labels;
}

RecipeRuntimeProcessor::WriteResult RecipeRuntimeProcessor::writeRecipe(int group, int recipe)
{
    WriteResult result;
    if (!m_service || recipe < 0)
        return result;
    // The lock is deferred because tryLockOrSayBusy() does the locking and may fail. Once held, it
    // lasts until the function returns, so storeRecipeValues() and processWriteRcpToTag() on other
    // threads wait for the whole transfer.
    std::unique_lock<QMutex> lock(m_accessMutex, std::defer_lock);
    if (!tryLockOrSayBusy(lock)) {
        result.outcome = Transfer::Busy;
        return result;
    }
    // The road gets the links as they are now, once for the whole transfer.
    RecipeLinkRoad road(links());
    return transfersByBlocks(group) ? processBlockWriteRcpToPLC(group, recipe, road)
                                    : processWriteRcpToPLC(group, recipe, road);
}

// Stops at the first field the device does not take: a silent device
// costs one time-out, not one per field. The fields keep their order.
RecipeRuntimeProcessor::WriteResult RecipeRuntimeProcessor::processWriteRcpToPLC(int group, int recipe,
                                                                                  RecipeDeviceRoad &road)
{
    WriteResult result;
    QList<QVariant> values;
    const QList<int> tags = m_service->getRecipeConnectTagIDList(group);
    // Values and tags are paired by position. With unequal counts a value could reach the wrong
    // tag, so nothing is sent at all.
    if (!m_service->getRecipeVariantList(group, recipe, values) || values.size() != tags.size() || tags.isEmpty())
        return result;
    const QStringList labels = fieldLabels(group);
    for (int field = 0; field < tags.size(); ++field) {
        const TagTarget target = tagTarget(tags.at(field));
        if (!target.found) {
            result.stopAt(labels, field, 1, tr("its tag has no device address"));
            return result;
        }
        if (!road.write(target.command, target.linkId, values.at(field).toByteArray())) {
            result.stopAt(labels, field, 1, road.whyNotWritten(target.command, target.linkId));
            return result;
        }
        // Noted before the pause: the device has taken this field, even if the transfer is broken
        // off right after it.
        result.written << labels.value(field);
        if (!pauseAfterFieldWrite()) {
            // The next field was not tried, so the count is 0: it is listed as not written and not
            // as refused by the device.
            result.stopAt(labels, field + 1, 0, QString());
            return result;
        }
    }
    result.outcome = Transfer::Done;
    return result;
}

// The block write and the block read both take their blocks from here, so they divide the recipe
// in the same way. The division is worked out on each call and not stored back; the link stays the
// stored one.
RecipeBlockCommands RecipeRuntimeProcessor::linkSizedBlocks(int group) const
{
    QByteArray stored;
    m_service->getNormalizeCommandsResult(group, stored);
    RecipeBlockCommands blocks = RecipeBlockCommands::fromBytes(stored);
    blocks.commands = blocksWithinLinkLimit(blocks, m_service->getRecipeConnectTagIDList(group));
    return blocks;
}

// One write per block of consecutive fields. A block the fields cannot
// fill fails the write: the device would not hold the whole recipe.
RecipeRuntimeProcessor::WriteResult RecipeRuntimeProcessor::processBlockWriteRcpToPLC(int group, int recipe,
                                                                                       RecipeDeviceRoad &road)
{
    WriteResult result;
    const RecipeBlockCommands blocks = linkSizedBlocks(group);
    QList<QVariant> values;
    const int fieldCount = m_service->getRecipeFieldNum(group);
    if (m_service->getRecipeItemNum(group) == 0 || fieldCount == 0
        || !m_service->getRecipeVariantList(group, recipe, values))
        return result;
    const QStringList labels = fieldLabels(group);
    int cursor = 0;
    for (const CommunicatorCommand &block : blocks.commands) {
        // The cursor is the number of fields already sent. With 8 fields and blocks of 5 and 4,
        // the second block would end at 9 and is refused, while the first has already gone out and
        // stays in the written list.
        if (isBeingDestroyed() || block.length < 1 || cursor + block.length > fieldCount) {
            result.stopAt(labels, cursor, qMax(0, block.length), tr("its block does not fit the recipe's fields"));
            return result;
        }
        QByteArray joined;
        // The stored bytes of the fields are put end to end in field order, the layout by which
        // the block read cuts them apart again.
        for (int field = cursor; field < cursor + block.length; ++field)
            joined += values.value(field).toByteArray();
        if (!road.write(block, blocks.linkId, joined)) {
            result.stopAt(labels, cursor, block.length, road.whyNotWritten(block, blocks.linkId));
            return result;
        }
        result.written += labels.mid(cursor, block.length);
        cursor += block.length;
    }
    result.outcome = Transfer::Done;
    return result;
}

void RecipeRuntimeProcessor::processReadRcpFromPLC(int group)
{
    if (!m_service || isBeingDestroyed() || refuseWithoutIndex(group))
        return;
    const int recipe = m_service->getRecipeIDByRecipeRowID(group, currentRow(group));
    if (recipe == -1 || m_service->getRecipeItemNum(group) == 0) {
        showNoRecipeDataMessage(group, 1);
        return;
    }
    // Stays empty when the device gave no values, and gets a text when values came but were not
    // stored; the messages below tell the two cases apart by it.
    QString notStored;
    const bool read = readAndStore(group, recipe, false, true, &notStored);
    // A read broken off by the destruction also returns false, and would otherwise be shown as a
    // failed read.
    if (isBeingDestroyed())
        return;
    if (read) {
        // The values were stored without a push, so this call follows, and only once they are in
        // the storage.
        updateObserverAndSetCurrentRcpID(group, recipe);
        showMessage(tr("Read done."));
    } else if (notStored.isEmpty()) {
        showMessage(tr("Read Fail. The data will recovery!"));
    } else {
        showMessage(tr("Read Fail. The data will recovery!") + QLatin1Char(' ') + notStored);
    }
}

bool RecipeRuntimeProcessor::updateRecipeValuesFromPLC(int rcpGrpID, int rcpID, bool updateObserver,
                                                       bool useDBTransaction)
{
    // With no place for a text, a storage failure shows up only as false.
    return readAndStore(rcpGrpID, rcpID, updateObserver, useDBTransaction, nullptr);
}

// A read that missed any field stores nothing: the recipe keeps its values.
// Values read that the storage did not take are told with its state.
bool RecipeRuntimeProcessor::readAndStore(int group, int recipe, bool updateObserver, bool useDBTransaction,
                                          QString *notStored)
{
    if (!m_service || recipe == -1)
        return false;
    RecipeLinkRoad road(links());
    // Both ways report a failed read by an empty list. A list of the wrong length is turned down
    // later by storeRecipeValues(), which also takes the access mutex; this method itself locks
    // nothing while the device is read.
    const QList<QVariant> values = transfersByBlocks(group) ? getReadDataFromPLCByBlockRead(group, road)
                                                            : getReadDataFromPLC(group, road);
    if (isBeingDestroyed() || values.isEmpty())
        return false;
    if (storeRecipeValues(group, recipe, values, m_service->getFieldIDList(group), updateObserver, useDBTransaction))
        return true;
    if (notStored) {
        const QString path = m_service->getRecipeDatabase().databaseName();
        *notStored = tr("The values read could not be stored in %1, which is %2.")
                         .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()),
                              StorageFault::describe(StorageFault::causeOf(path, 0)));
    }
    return false;
}

bool RecipeRuntimeProcessor::storeRecipeValues(int group, int recipe, const QList<QVariant> &values,
                                               const QList<int> &fields, bool push, bool useTransaction)
{
    // A value belongs to the field id at the same position, so lists of different length are
    // refused before the lock and the database are touched.
    if (values.isEmpty() || values.size() != fields.size())
        return false;
    QMutexLocker locker(&m_accessMutex);
    QSqlDatabase db = m_service->getRecipeDatabase();
    // When no transaction can be begun, the values are stored all the same, and the commit and
    // rollback below are skipped: they must end only a transaction begun here.
    const bool transaction = useTransaction && db.transaction();
    bool stored = m_service->updateRecipeValueTable(group, recipe, values, fields, push);
    if (transaction) {
        // A failed commit turns the result to false as well, and the rollback then ends the
        // transaction that would otherwise stay open on the connection.
        stored = stored && db.commit();
        if (!stored)
            db.rollback();
    }
    return stored;
}

// Empty when a field's tag is unknown or its device gave nothing.
QList<QVariant> RecipeRuntimeProcessor::getReadDataFromPLC(int group, RecipeDeviceRoad &road)
{
    QList<QVariant> values;
    for (const int tag : m_service->getRecipeConnectTagIDList(group)) {
        const TagTarget target = tagTarget(tag);
        if (isBeingDestroyed() || !target.found)
            return {};
        const QByteArray bytes = road.read(target.command, target.linkId);
        // One missing field drops all that was read before it, so half a recipe cannot pass for a
        // whole one.
        if (bytes.isEmpty())
            return {};
        // The values keep the order of the tags; runOf() and storeRecipeValues() rely on a value's
        // index being its field's position.
        values.append(bytes);
    }
    return values;
}

// Empty when any block comes back with other than its size.
QList<QVariant> RecipeRuntimeProcessor::getReadDataFromPLCByBlockRead(int group, RecipeDeviceRoad &road)
{
    const RecipeBlockCommands blocks = linkSizedBlocks(group);
    QList<QVariant> values;
    for (const CommunicatorCommand &block : blocks.commands) {
        // The length is checked before it is used as a divisor below.
        if (isBeingDestroyed() || block.length < 1)
            return {};
        const int expected = RecipeBlockCommands::expectedSize(block);
        // All fields of a block take the same share. 8 bytes for 4 fields make pieces of 2, so
        // field 0 gets bytes 0 and 1 and field 3 gets bytes 6 and 7.
        const int piece = expected / block.length;
        const QByteArray bytes = road.read(block, blocks.linkId);
        // The test of the piece catches a block with fewer bytes than fields, including an
        // expected size of 0 that an empty reply would match.
        if (bytes.size() != expected || piece < 1)
            return {};
        for (int field = 0; field < block.length; ++field)
            values.append(bytes.mid(field * piece, piece));
    }
    return values;
}

bool RecipeRuntimeProcessor::processWriteRcpToTag(int rcpGrpRowID, int rcpRowID, int rcpFieldRowID, int cellNum,
                                                  bool macro)
{
    Q_UNUSED(macro)
    if (!m_service)
        return false;
    // Held across the emissions too: a storeRecipeValues() on another thread waits until the copy
    // is through, so the values sent belong to one state of the recipe.
    QMutexLocker locker(&m_accessMutex);
    // The caller counts groups by position. A position outside the list becomes group -1.
    const int group = groupIds().value(rcpGrpRowID, -1);
    const int recipe = m_service->getRecipeIDByRecipeRowID(group, rcpRowID);
    QList<QVariant> values;
    const QList<int> tags = m_service->getRecipeConnectTagIDList(group);
    if (rcpFieldRowID < 0 || !m_service->getRecipeVariantList(group, recipe, values) || values.size() != tags.size()
        || tags.isEmpty())
        return false;
    // A negative cell number means up to the last field. Otherwise the end is held within the
    // list: with 10 tags, field 7 and 5 cells, the loop stops after field 9.
    const int end = cellNum < 0 ? tags.size() : qMin(tags.size(), rcpFieldRowID + cellNum);
    ActionRoad road(*this);
    for (int field = rcpFieldRowID; field < end; ++field) {
        const TagTarget target = tagTarget(tags.at(field));
        road.write(target.command, target.linkId, values.at(field).toByteArray());
    }
    return true;
}

bool RecipeRuntimeProcessor::processReadRcpFromTag(int rcpGrpRowID, int rcpRowID, int rcpFieldRowID, int cellNum,
                                                   bool macro)
{
    Q_UNUSED(macro)
    if (!m_service || rcpFieldRowID < 0)
        return false;
    const int group = groupIds().value(rcpGrpRowID, -1);
    const int recipe = m_service->getRecipeIDByRecipeRowID(group, rcpRowID);
    if (recipe < 0)
        return false;
    ActionRoad road(*this);
    // The whole group is read first and then cut, so a tag that cannot be read fails the copy even
    // when it lies outside the wanted run. For fields 2 and 3 of six, all six are read.
    const QList<QVariant> values = runOf(getReadDataFromPLC(group, road), rcpFieldRowID, cellNum);
    const QList<int> fields = runOf(m_service->getFieldIDList(group), rcpFieldRowID, cellNum);
    // storeRecipeValues() locks the access mutex itself, so it must not be held here: a
    // non-recursive QMutex locks up when its own thread takes it again.
    return storeRecipeValues(group, recipe, values, fields, true, true);
}

bool RecipeRuntimeProcessor::processWriteRcpTagToRcpTag(int src_rcpGrpRowID, int src_rcpRowID,
                                                        int src_rcpFieldRowID, int cellNum, int dst_rcpGrpRowID,
                                                        int dst_rcpRowID, int dst_rcpFieldRowID, bool macro)
{
    Q_UNUSED(macro)
    if (!m_service || src_rcpFieldRowID < 0 || dst_rcpFieldRowID < 0)
        return false;
    const QList<int> groups = groupIds();
    const int source = groups.value(src_rcpGrpRowID, -1);
    const int target = groups.value(dst_rcpGrpRowID, -1);
    const int sourceRecipe = m_service->getRecipeIDByRecipeRowID(source, src_rcpRowID);
    const int targetRecipe = m_service->getRecipeIDByRecipeRowID(target, dst_rcpRowID);
    QList<QVariant> values;
    if (sourceRecipe < 0 || targetRecipe < 0 || !m_service->getRecipeVariantList(source, sourceRecipe, values))
        return false;
    // From here on the count is what the source really holds: 5 cells from field 4 of six fields
    // give 2, and the target needs room for those 2 only. The values are a separate list, so
    // source and target may overlap within one recipe.
    values = runOf(values, src_rcpFieldRowID, cellNum);
    const int count = values.size();
    const QList<int> sourceFields = runOf(m_service->getFieldIDList(source), src_rcpFieldRowID, count);
    const QList<int> targetFields = runOf(m_service->getFieldIDList(target), dst_rcpFieldRowID, count);
    const QList<int> sourceTypes = runOf(m_service->getRecipeConnectTagDataTypeList(source), src_rcpFieldRowID, count);
    const QList<int> targetTypes = runOf(m_service->getRecipeConnectTagDataTypeList(target), dst_rcpFieldRowID, count);
    // A target too short gives fewer ids than values, and the copy is refused as a whole before
    // anything is stored. The types must agree position by position because the bytes are carried
    // over without conversion.
    if (count == 0 || sourceFields.size() != count || targetFields.size() != count || sourceTypes != targetTypes)
        return false;
    return storeRecipeValues(target, targetRecipe, values, targetFields, true, true);
}
