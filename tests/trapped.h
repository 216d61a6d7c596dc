// SPDX-License-Identifier: MIT
// A run with invalid, division by zero and overflow trapped: results() is
// computed untrapped, then again in a child process with the traps on,
// where a trap kills the child with SIGFPE (failing the test, not the
// whole run); both runs must give the same bits.
#ifndef VELMAR_TEST_TRAPPED_H
#define VELMAR_TEST_TRAPPED_H

#include "double_bits.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

template <class Results>
void expect_same_bits_trapped(Results results, const char *what)
{
    const std::vector<double> want = results();
    int traps = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    if (feenableexcept(traps) == -1)
        GTEST_SKIP() << "this target cannot trap floating-point exceptions";
    fedisableexcept(traps);
    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        feenableexcept(traps);
        const std::vector<double> got = results();
        for (std::size_t i = 0; i < got.size(); ++i)
            if (!velmar_bits::same(got[i], want[i]))
                _exit(1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status))
        FAIL() << what << " trapped: signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "trapped results differ from untrapped ones";
}

#endif  // VELMAR_TEST_TRAPPED_H
