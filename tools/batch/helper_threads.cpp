/*
 * Starts threads that all call the same function object, on stacks this code maps itself. The
 * constructor starts them one by one and settles for fewer at the first failure; the destructor
 * joins each thread and then unmaps its stack. The function is held by reference and called by
 * several threads at once, so it must outlive the object and allow concurrent calls.
 */
#include "tools/batch/helper_threads.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

struct HelperThreads::Helper {
    pthread_t Thread;
    void* Mapping;
    size_t MappingBytes;
};

namespace {

// As the system sizes a thread's stack: the stack limit, 8 MiB when there is none.
size_t StackBytes() {
    constexpr size_t kDefault = size_t(8) << 20;
    struct rlimit limit;
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kDefault;
    // At least 1 MiB, however low the limit: 256 KiB becomes 1 MiB.
    return std::max<size_t>(size_t(limit.rlim_cur), size_t(1) << 20);
}

void* RunWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return nullptr;
}

}  // namespace

HelperThreads::HelperThreads(size_t count, const std::function<void()>& work) : work_(work) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t stack = (StackBytes() + page - 1) / page * page;
    // Reserved up front so that push_back cannot throw once a thread is running, which would leave
    // it unjoined.
    helpers_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // One page below the stack, mapped without access, stops an overflow.
        void* mapping = mmap(nullptr, stack + page, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (mapping == MAP_FAILED) break;
        pthread_attr_t attributes;
        bool started = mprotect(mapping, page, PROT_NONE) == 0 && pthread_attr_init(&attributes) == 0;
        if (started) {
            pthread_t thread;
            started = pthread_attr_setstack(&attributes, static_cast<uint8_t*>(mapping) + page, stack) == 0 &&
                      pthread_create(&thread, &attributes, RunWork,
                                     const_cast<std::function<void()>*>(&work_)) == 0;
            pthread_attr_destroy(&attributes);
            if (started) helpers_.push_back({thread, mapping, stack + page});
        }
        if (!started) {
            munmap(mapping, stack + page);
            break;
        }
    }
}

HelperThreads::~HelperThreads() {
    for (Helper& helper : helpers_) {
        // Joined first: the thread runs on this mapping until it ends.
        pthread_join(helper.Thread, nullptr);
        munmap(helper.Mapping, helper.MappingBytes);
    }
}
