/*
 * Starts from the hardware's CPU count, which on Linux gives way to the size of the affinity mask
 * and is then capped by the tightest CPU quota on the process's cgroup path. The helpers answer 0
 * or an empty string for "nothing known", so each result is tested before it replaces or lowers
 * the count.
 */
#include "common/usable_cpus.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <thread>

#ifdef __linux__
#include <sched.h>

#include <vector>
#endif

namespace {

// A file that cannot be opened reads as empty text, which CpusOfQuota turns into 0 and
// CgroupPathOf into an empty path.
std::string ReadSmallFile(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The whole text must be one number: "max", a trailing character or a value beyond 64 bits fails.
bool ParseCount(std::string_view text, uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

#ifdef __linux__
// 0 when the mask cannot be read.
size_t CpusOfAffinity() {
    // A mask as large as the kernel's: a fixed cpu_set_t holds only 1024 CPUs.
    for (size_t cpus = 1024; cpus <= (size_t(1) << 20); cpus *= 2) {
        std::vector<cpu_set_t> mask(CPU_ALLOC_SIZE(cpus) / sizeof(cpu_set_t) + 1);
        const size_t bytes = mask.size() * sizeof(cpu_set_t);
        if (sched_getaffinity(0, bytes, mask.data()) == 0) return size_t(CPU_COUNT_S(bytes, mask.data()));
        // EINVAL means the mask is smaller than the kernel's, so the next round doubles it;
        // another error would not go away with size.
        if (errno != EINVAL) return 0;
    }
    return 0;
}
#endif

}  // namespace

size_t CpusOfQuota(std::string_view cpuMax) {
    while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' ')) cpuMax.remove_suffix(1);
    const size_t space = cpuMax.find(' ');
    uint64_t quota = 0, period = 0;
    if (space == std::string_view::npos || !ParseCount(cpuMax.substr(0, space), quota) ||
        !ParseCount(cpuMax.substr(space + 1), period) || quota == 0 || period == 0)
        return 0;
    // "150000 100000" gives 1 plus 1 for the remainder, so 2.
    return size_t(quota / period + (quota % period != 0));
}

std::string CgroupPathOf(std::string_view procCgroup) {
    while (!procCgroup.empty()) {
        // Without a final newline find returns npos, which min brings back to the text's end.
        const size_t end = std::min(procCgroup.find('\n'), procCgroup.size());
        const std::string_view line = procCgroup.substr(0, end);
        if (line.starts_with("0::")) return std::string(line.substr(3));
        procCgroup.remove_prefix(std::min(end + 1, procCgroup.size()));
    }
    return {};
}

size_t CpusOfCgroup(const std::string& root, std::string path) {
    size_t least = 0;
    while (true) {
        // For "/a/b" this reads the quota of "/a/b", then "/a", then root itself, where the empty
        // path ends the walk.
        const size_t cpus = CpusOfQuota(ReadSmallFile(root + path + "/cpu.max"));
        if (cpus != 0 && (least == 0 || cpus < least)) least = cpus;
        const size_t slash = path.find_last_of('/');
        if (path.empty() || slash == std::string::npos) return least;
        path.resize(slash);
    }
}

size_t UsableCpus() {
    size_t cpus = std::thread::hardware_concurrency();
#ifdef __linux__
    if (const size_t mask = CpusOfAffinity(); mask != 0) cpus = mask;
    const std::string cgroup = CgroupPathOf(ReadSmallFile("/proc/self/cgroup"));
    if (!cgroup.empty())
        if (const size_t quota = CpusOfCgroup("/sys/fs/cgroup", cgroup); quota != 0)
            cpus = std::min(cpus, quota);
#endif
    return std::max<size_t>(cpus, 1);
}
