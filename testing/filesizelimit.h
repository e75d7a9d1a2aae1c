#ifndef FILESIZELIMIT_H
#define FILESIZELIMIT_H

#include <csignal>

#include <sys/resource.h>

// A storage that takes no more than `bytes` in any file this process
// writes, while the object lives: a write beyond it fails with EFBIG, as
// one to a full disk fails, whoever runs the test (root included), and no
// other process or file system is touched. What the process writes to a
// log file meanwhile is bound by it too, so keep the scope short.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

#endif // FILESIZELIMIT_H
