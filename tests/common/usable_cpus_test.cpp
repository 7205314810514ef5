/*
 * Checks how the number of usable CPUs is found, from the affinity mask and from cgroup quotas.
 * The mask test changes the calling thread's own affinity and restores it; the quota tests work on
 * plain text and on a made-up cgroup tree in a temporary folder. In the quota tests 0 stands for
 * no limit found.
 */
#include "common/usable_cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>

#include "tests/fixtures/temp_folder.h"

namespace {

TEST(UsableCpus, FollowsTheAffinityMask) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    // The lowest CPU already allowed, as CPU 0 may be outside the mask.
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const size_t cpus = UsableCpus();
    // Restored before the result is checked, so later code gets all its CPUs back.
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(cpus, 1u);
    // At most, not equal: a quota may allow fewer CPUs than the mask.
    EXPECT_LE(UsableCpus(), size_t(CPU_COUNT(&before)));
}

// 150000 over 100000 is 1.5 CPUs, rounded up to 2. A zero, negative, missing or extra number gives
// 0, like max.
TEST(CpusOfQuota, QuotaOverPeriodRoundedUp) {
    struct Case {
        const char* Text;
        size_t Cpus;
    };
    for (const Case c : {Case{"max 100000\n", 0},
                         {"100000 100000\n", 1},
                         {"150000 100000\n", 2},
                         {"50000 100000", 1},
                         {"400000 100000\n", 4},
                         {"0 100000", 0},
                         {"100000 0", 0},
                         {"", 0},
                         {"100000", 0},
                         {"-100000 100000", 0},
                         {"100000 100000 7", 0}})
        EXPECT_EQ(CpusOfQuota(c.Text), c.Cpus) << c.Text;
}

TEST(CgroupPathOf, TheUnifiedHierarchysLine) {
    EXPECT_EQ(CgroupPathOf("0::/user.slice/session-2.scope\n"), "/user.slice/session-2.scope");
    EXPECT_EQ(CgroupPathOf("4:memory:/a\n1:cpu:/b\n0::/c\n"), "/c");
    EXPECT_EQ(CgroupPathOf("4:memory:/a\n1:cpu:/b\n"), "");  // cgroup v1 only
    EXPECT_EQ(CgroupPathOf(""), "");
}

// The least quota on the way up counts: a parent's limit binds its children.
TEST(CpusOfCgroup, TheLeastQuotaFromTheCgroupUp) {
    namespace fs = std::filesystem;
    const TempFolder folder("cgroup-fixture");  // of this run alone: test runs share /tmp
    const fs::path& root = folder.Folder();
    fs::create_directories(root / "outer/inner/leaf");
    const auto write = [&](const fs::path& file, const char* text) { std::ofstream(root / file) << text; };
    write("outer/cpu.max", "300000 100000\n");
    write("outer/inner/cpu.max", "max 100000\n");
    write("outer/inner/leaf/cpu.max", "500000 100000\n");
    // The leaf allows 5, inner sets no limit and outer allows 3.
    EXPECT_EQ(CpusOfCgroup(root.string(), "/outer/inner/leaf"), 3u);
    EXPECT_EQ(CpusOfCgroup(root.string(), "/outer/inner"), 3u);
    write("outer/inner/cpu.max", "120000 100000\n");
    // Inner now allows 1.2, rounded up to 2, which is below the leaf's 5 and outer's 3.
    EXPECT_EQ(CpusOfCgroup(root.string(), "/outer/inner/leaf"), 2u);
    EXPECT_EQ(CpusOfCgroup(root.string(), "/elsewhere"), 0u);  // no cpu.max anywhere
    write("cpu.max", "100000 100000\n");                       // a container's own root
    EXPECT_EQ(CpusOfCgroup(root.string(), "/"), 1u);
}

}  // namespace
