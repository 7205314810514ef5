// How many CPUs this process may run on: its affinity mask and its cgroup's
// CPU quota, where the system has them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The CPUs of the affinity mask, fewer where the cgroup v2 CPU quota of the
// process's cgroup or of one above it allows fewer; at least 1.
size_t UsableCpus();

// The CPUs a cgroup v2 cpu.max text ("QUOTA PERIOD") allows, quota / period
// rounded up (a quota of 1.5 CPUs keeps 2 busy in turn); 0 for "max" (no
// limit) or a text that is not a quota.
size_t CpusOfQuota(std::string_view cpuMax);

// The cgroup v2 path ("0::PATH" line) of a /proc/self/cgroup text, or empty.
std::string CgroupPathOf(std::string_view procCgroup);

// The least of the quotas in the cpu.max files of the cgroup at root + path
// and of every cgroup above it up to root; 0 where none sets one.
size_t CpusOfCgroup(const std::string& root, std::string path);
