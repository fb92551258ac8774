#pragma once

// Work that may wait lowers the priority of the thread it runs on, so that the windows and the
// streamer come first (a nice value; nothing happens where the system has none per thread).
void lowerThreadPriority(int nice = 10);
