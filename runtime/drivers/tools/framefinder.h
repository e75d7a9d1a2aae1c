#ifndef FRAMEFINDER_H
#define FRAMEFINDER_H

#include <QByteArray>

#include <functional>

class AbstractDeviceInterface;

// Finds the frames of a device that speaks unasked in what its listener
// reads: the bytes are held as they come, whatever the reads' pieces, and
// the protocol's rule is asked at each place a frame may start. What is no
// frame is skipped a byte at a time until the next start, so a stray byte
// or a burst of noise costs only its own length; a frame whose framing is
// right but whose check fails is counted, never handed on, and the search
// goes on behind the bytes the rule gives up.
// Once takeFrame() has found what there is, fewer bytes than the capacity
// are held.
class FrameFinder
{
public:
    enum class Verdict {
        NoFrame,  // no frame starts here
        NeedMore, // a frame may start here: more bytes tell
        Frame,    // a whole, sound frame of `length` bytes
        Damaged,  // framed as one, but its check fails: `length` bytes go
                  // (1 where a frame may start inside it)
    };
    struct Scan
    {
        Verdict verdict;
        int length = 0;
    };
    // The protocol's rule over the `size` bytes held from a place where a
    // frame may start. A NeedMore must be settled by at most `capacity`
    // bytes: one that is not is taken for no frame.
    using Rule = std::function<Scan(const char *bytes, int size)>;

    FrameFinder(int capacity, Rule rule);

    // Holds what the line brought; takeFrame() then finds the frames in it.
    void append(const QByteArray &bytes);
    // What the channel has, waiting at most its time-out for the first
    // byte; empty when the line stayed silent.
    static QByteArray readAvailable(AbstractDeviceInterface *channel);
    // readAvailable() and holds it; false when the line stayed silent.
    bool readFrom(AbstractDeviceInterface *channel);
    // The next whole, sound frame held; false when none is whole yet.
    bool takeFrame(QByteArray &frame);
    // The line paused: what is held and not yet a whole frame is no part of
    // the next one.
    void lineFellSilent();

    int heldSize() const { return m_held.size() - m_at; }
    // Whether the last bytes takeFrame() gave up were a damaged frame (the
    // `length` its verdict gave) with nothing held behind it: the damage is
    // the last thing the line brought.
    bool endsOnDamagedFrame() const { return m_endsOnDamage && heldSize() == 0; }
    qint64 skippedBytes() const { return m_skipped; }
    qint64 damagedFrames() const { return m_damaged; }

private:
    void skip(int count);

    int m_capacity;
    Rule m_rule;
    QByteArray m_held;
    int m_at = 0;
    qint64 m_skipped = 0;
    qint64 m_damaged = 0;
    bool m_endsOnDamage = false;
};

#endif // FRAMEFINDER_H
