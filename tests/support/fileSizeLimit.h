#pragma once
// A disk that takes `room` bytes more, for the length of a scope: the process may write no file
// beyond that size (RLIMIT_FSIZE), and the limit's signal is ignored, as the program ignores
// it, so that the write comes back short instead. The limit and the handler are given back at
// the end. The limit is the whole process's: the program's thread meets it too.
#include <sys/resource.h>

#include <csignal>

namespace qm::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t room) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace qm::test
