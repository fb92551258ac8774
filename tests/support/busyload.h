#pragma once

// Other processes busy beside a benchmark or a test: so many child processes (a shell loop), each spinning in
// a session of its own at the normal priority, for as long as the object lives.

#include <QFile>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

class BusyLoad
{
public:
    explicit BusyLoad(int processes)
    {
        char shell[] = "/bin/sh", option[] = "-c", loop[] = "while :; do :; done";
        char *argv[] = {shell, option, loop, nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        for (int i = 0; i < processes; ++i) {
            pid_t pid = 0;
            if (posix_spawn(&pid, shell, nullptr, &attributes, argv, environ) == 0)
                m_pids.push_back(pid);
        }
        posix_spawnattr_destroy(&attributes);
        // the scheduler has them running before the measure starts
        if (processes > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~BusyLoad()
    {
        for (pid_t pid : m_pids)
            kill(pid, SIGKILL);
        for (pid_t pid : m_pids)
            waitpid(pid, nullptr, 0);
    }
    BusyLoad(const BusyLoad &) = delete;
    BusyLoad &operator=(const BusyLoad &) = delete;

    // The one-minute load average of the machine.
    static double loadAverage()
    {
        QFile file("/proc/loadavg");
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return file.readAll().split(' ').value(0).toDouble();
    }

private:
    std::vector<pid_t> m_pids;
};
