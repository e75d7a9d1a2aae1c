#ifndef MACROEXEC_H
#define MACROEXEC_H

#include "communicatorcommand.h"
#include "compiledmacrofiles.h"
#include "luahost.h"
#include "macrocomservice.h"
#include "macrolinkrequests.h"
#include "macroserviceinterface.h"
#include "macrotagpools.h"
#include "readcacheswitches.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <atomic>
#include <memory>

class CommunicatorInterface;

// The back end of one macro runner. Tags of the internal memory (link 0,
// or whatever link id the project gives the internal memory) are read and
// written by direct calls on that link; tags of every other link through
// the line protocol to the link's poll thread, over sockets of this
// runner's own, waited for synchronously: a macro goes on only after the
// device has answered, a stop request (forceExit) or the time-out.
//
// Reads of a link whose read-cache switch is on are answered from the
// poll thread's value cache when it holds the value, and writes are then
// read back into that cache.
//
// Belongs to the runner's thread; only forceExit may come from others.
class MacroExec : public MacroServiceInterface, public MacroComService
{
public:
    static constexpr int DefaultTimeoutMs = 5000;

    // Reads the project's screen file and makes the Lua state, which finds
    // this object under Lua::ServiceKey; the links come with setComs.
    MacroExec();
    ~MacroExec() override;

    MacroExec(const MacroExec &) = delete;
    MacroExec &operator=(const MacroExec &) = delete;

    // The project's links by id; once, before the first macro runs.
    void setComs(const QMap<int, CommunicatorInterface *> &coms);

    // The macro with this id from the project's pool file; null when it
    // cannot be read.
    std::unique_ptr<RuntimeMacro> getMacroById(int id) const;
    // The macro ids the screen file keeps for a screen (-1: the project)
    // and a key; false, `ids` untouched, when it keeps none.
    bool getMacroIdInterval(QList<int> &ids, int screenId, int key) const;

    void setTimeout(int milliseconds) { m_requests.setTimeout(milliseconds); }
    int timeout() const { return m_requests.timeout(); }
    // Runs the macro's code to its end on this runner's Lua state; the
    // macro becomes the current one. Always 0.
    int processMacro(const RuntimeMacro *macro);
    void *getRegistry(const char *key) const { return m_lua.getRegistry(key); }
    void setRegistry(const char *key, void *pointer) { m_lua.setRegistry(key, pointer); }

    // Every link's read-cache switch at once.
    void setReadCacheEnabled(bool on) { m_readCache.setAll(on); }
    bool readCacheEnabled(int linkId) const { return m_readCache.isOn(linkId); }
    void setReadCacheEnabled(int linkId, bool on) { m_readCache.set(linkId, on); }
    // True unless a request went to a device link since the last reset.
    bool needSleep() const { return !m_requests.requestSent(); }
    void resetSlept() { m_requests.resetRequestSent(); }
    // Nothing of a macro is left pending after its writes, so this only
    // lets the runner's queued events run; false on a stop request.
    bool allSync();

    kmacro::CommunicatorTagPool &tagPool() { return m_tagPool; }
    // The macro that runs or ran last; its info lists serve the block
    // functions. Not owned.
    const RuntimeMacro *currentMacro() const { return m_currentMacro; }

    // MacroServiceInterface
    bool idWrite(int tagId, const QString &address, double value) override;
    double idRead(int tagId, const QString &address) override;
    bool writeData(int tagId, const QVariant &value) override;
    QVariant readData(int tagId) override;
    bool syncBack() override { return allSync(); }
    int errNo() const override { return m_errNo; }
    void setErrNo(int number) override { m_errNo = number; }
    bool reportErrTo(int tagId) override;
    bool reportErr(const QString &message) override;
    QByteArray readTag(int tagId) override;
    bool writeTag(int tagId, const QByteArray &data) override;
    bool delay(unsigned long milliseconds) override;
    QList<QVariant> infoList(int id) const override;
    bool hasInfoList(int id) const override;
    bool plcToRecipe(int tagId, int group, int row, int column, int infoListId) override;
    bool recipeToPlc(int tagId, int group, int row, int column, int infoListId, bool severalRows) override;
    bool recipeIndexOfPlc(int tagId, int group, int column, int infoListId, int &index) override;
    bool bmov(int sourceTag, int sourceList, int destinationTag, int destinationList) override;
    bool fill(int sourceTag, int destinationTag, int destinationList) override;
    bool constFill(double value, int destinationTag, int destinationList) override;
    bool multiMov(const QList<MacroOperand> &operands) override;
    double functionGenerator(const QList<MacroOperand> &operands) override;
    bool exitFlag() override { return m_requests.exitRequested(); }
    void forceExit() override { m_requests.requestExit(); }
    // Keeps a stop of the run (stopRun) until resetStopRun.
    void clearExit() override;
    // From any thread: stops the macro that runs or is about to run, even
    // before the run has begun; holds until resetStopRun.
    void stopRun();
    void resetStopRun();

    // MacroComService (macrocomports.cpp). A port that a link of the
    // project uses is refused to macros.
    bool comOpen(int port) override;
    bool comClose(int port) override;
    bool comErr(int port, int &error) override;
    bool comConfig(int port, unsigned char serialType, unsigned long baud, unsigned char parity,
                   unsigned char byteSize, unsigned char stopBits) override;
    bool comSetTimeout(int port, unsigned long ms) override;
    bool comClear(int port) override;
    int comNumBytesInQue(int port) override;
    int comWrite(int port, int bufferTag, int count) override;
    int comWrite2(int port, int bufferTag, int offset, int count) override;
    int comRead(int port, int bufferTag, int count) override;
    int comRead2(int port, int bufferTag, int offset, int count) override;
    int comRead3(int port, int bufferTag, int bufferSize, int patternTag, int patternLength) override;
    // Readable while a stop request stands.
    int cancelIoHandle() const { return m_requests.interruptDescriptor(); }

    // One tag's link and command, from caches filled on first use.
    int getCommID(int tagId);
    CommunicatorCommand getCommunicatorCommand(int tagId, bool &ok);
    // The link object of a link id; null when the project has none.
    CommunicatorInterface *link(int linkId) const;
    // One access of one link: a direct call on the internal memory, a
    // cached value or a line-protocol request on any other link.
    QByteArray syncRead(CommunicatorInterface *link, int linkId, const CommunicatorCommand &command);
    bool syncWrite(CommunicatorInterface *link, int linkId, const CommunicatorCommand &command,
                   const QByteArray &data);
    bool syncMultiWrite(CommunicatorInterface *link, int linkId, const QList<CommunicatorCommand> &commands,
                        const QList<QByteArray> &data);
    bool syncInplaceBmov(CommunicatorInterface *link, int linkId, const QList<CommunicatorCommand> &from,
                         const QList<CommunicatorCommand> &to);
    // One value per command: the internal memory directly; on a device link
    // from the read cache where it is on and holds the value, the rest in
    // one request.
    bool syncMultiRead(CommunicatorInterface *link, int linkId, const QList<CommunicatorCommand> &commands,
                       QList<QByteArray> &values);

private:
    // A recipe transfer's tag, its link, the element count (element 0 of the
    // info list) and the size of one element; false, with the error number
    // set where the transfers set one.
    struct RecipeBlock;
    bool recipeBlock(int tagId, int infoListId, RecipeBlock &block);
    // False, with error number 6, for a negative recipe row.
    bool rowAccepted(int row);
    // The block commands of `count` elements from the tag (its address
    // dictionary splits them); false with error number 1.
    bool blockCommands(int tagId, int count, QList<CommunicatorCommand> &commands);
    // The running macro's info list; false, with error number 1, for an id
    // outside its lists.
    bool infoListAt(int id, QList<QVariant> &info);
    // The segments (address, length pairs from element 1) of a tag's info
    // list as commands of the tag's kind; false with the error number set.
    bool segmentsOf(int tagId, int infoListId, CommunicatorInterface *&link, int &linkId,
                    QList<CommunicatorCommand> &segments);
    // The operands of MMOV and FG with their links, commands and values.
    struct Operand;
    bool resolveOperands(const QList<MacroOperand> &operands, QList<Operand> &resolved);
    // Reads the tags among `positions`: the internal memory directly, a
    // value in an enabled read cache from there, the rest in one request
    // per link, all links' requests outstanding together. False with error
    // number 3.
    bool readOperands(QList<Operand> &resolved, const QList<int> &positions);
    // Writes `data` for each segment over a fill's destination.
    bool fillWith(const QByteArray &value, int destinationTag, int destinationList);

    bool isInternalMemory(int linkId) const;
    // The link and command of a tag, or the error number set and false.
    bool resolve(int tagId, CommunicatorInterface *&link, int &linkId, CommunicatorCommand &command);
    // Whether a link of the macro's or a serial channel of the process (a
    // link's, a barcode reader's) has the port's device.
    bool isPortOfALink(int port) const;
    // A write of `count` buffer bytes from `offset` on, in one write call when `once`.
    int comWriteFrom(int port, int bufferTag, int offset, int count, bool once);
    // The internal-memory command that moves `count` bytes of a buffer tag
    // from byte `offset` on, or the error number set and false.
    bool bufferCommand(int tagId, int offset, int count, CommunicatorCommand &command);
    CommunicatorInterface *internalMemory() const { return link(m_internalMemoryLinkId); }
    // The same with another address text, setting no error number.
    bool indirectTarget(int tagId, const QString &address, CommunicatorInterface *&link, int &linkId,
                        CommunicatorCommand &command);

    MacroLinkRequests m_requests;
    QMap<int, CommunicatorInterface *> m_links;
    // The internal memory's link id when the project gives it another id than 0.
    int m_internalMemoryLinkId = 0;
    ReadCacheSwitches m_readCache;
    kmacro::CommunicatorTagPool m_tagPool;
    kmacro::Lua m_lua;
    ScreenMacroMap m_screenMacros;
    QHash<int, int> m_linkIds;  // tag id -> link id
    QHash<int, CommunicatorCommand> m_commands;  // tag id -> command
    const RuntimeMacro *m_currentMacro = nullptr;
    std::atomic<bool> m_runStopped{false};
    int m_errNo = MacroError::None;
    int m_reportTag = 0;
};

#endif // MACROEXEC_H
