#pragma once

#include "data/printqueue.h"
#include "shell/windowowner.h"

// The program as it runs: the print queue that every window shares, and the
// owner of the windows, which are made from here and handed what they use.
class Program
{
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    WindowOwner& windows() { return m_windows; }
    PrintQueue& queue() { return m_queue; }

    // Opens the first window: the set-up window, which goes on to the main
    // window when the label field order is stored.
    void start();

private:
    PrintQueue m_queue;
    WindowOwner m_windows;
};
