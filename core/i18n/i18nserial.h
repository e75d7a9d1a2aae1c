#ifndef I18NSERIAL_H
#define I18NSERIAL_H

// The id serial of one text type: the largest id handed out or read so far.
// Ids made after loading a project never collide with loaded ones.
class I18nSerial
{
public:
    int next() { return ++m_max; }
    void raiseTo(int id)
    {
        if (id > m_max)
            m_max = id;
    }

private:
    int m_max = 0;
};

#endif // I18NSERIAL_H
