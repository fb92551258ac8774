#pragma once

// Other processes busy beside a benchmark: so many child processes, each spinning in a session
// of its own at the normal priority, for as long as the object lives.

#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class BusyLoad
{
public:
    explicit BusyLoad(int processes)
    {
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                setsid();
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid > 0)
                m_pids.push_back(pid);
        }
        // the scheduler has them running before the measure starts
        if (processes > 0)
            usleep(300 * 1000);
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
