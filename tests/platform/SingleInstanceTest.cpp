#include "platform/SingleInstance.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

TEST(SingleInstance, SecondInstanceIsRefusedAndAKilledOwnersLockIsTakenOver)
{
    TempDir dir;
    const QString path = dir.file("kalotrix.lock");
    {
        SingleInstance first(path);
        ASSERT_TRUE(first.tryLock());
        SingleInstance second(path);
        EXPECT_FALSE(second.tryLock());
    }

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance owner(path);
        const char ok = owner.tryLock() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    SingleInstance blocked(path);
    EXPECT_FALSE(blocked.tryLock());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    SingleInstance next(path);
    EXPECT_TRUE(next.tryLock());
    close(ready[0]);
    close(ready[1]);
}
