/*
 * On Linux, gives the calling thread alone the given nice value; elsewhere, nothing happens.
 */
#include "threadpriority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

void lowerThreadPriority(int nice)
{
#ifdef __linux__
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), nice);
#else
    (void)nice;
#endif
}
