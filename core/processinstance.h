#ifndef PROCESSINSTANCE_H
#define PROCESSINSTANCE_H

// The one instance of T for the process: made on the first instance(),
// deleted by drop() (at the end of a run, or by a test that wants a fresh
// one), made afresh by the next instance(). An instance deleted otherwise
// is forgotten too. GUI thread only.
//
// T derives from ProcessInstance<T> and, where its constructor or
// destructor is private, makes ProcessInstance<T> a friend.
template <class T>
class ProcessInstance
{
public:
    static T *instance()
    {
        if (!s_instance)
            s_instance = new T;
        return static_cast<T *>(s_instance);
    }

    // Null until instance() made it, and again after drop().
    static T *existingInstance() { return static_cast<T *>(s_instance); }

    static void drop() { delete static_cast<T *>(s_instance); }

protected:
    ProcessInstance() = default;
    ~ProcessInstance()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }

private:
    static inline ProcessInstance *s_instance = nullptr;
};

#endif // PROCESSINSTANCE_H
