#pragma once

#include <cstddef>
#include <thread>

// The memory a start works in, made ready on a second thread. The first
// touch of a fresh page costs the thread that makes it a fault: a few
// microseconds on a desktop computer, 10-15 on a virtual machine. A start
// touches well over a thousand fresh pages (the window's picture alone is
// hundreds), and all of them on the main thread, which the user waits for.
// So the heap is grown once, before the first window, by what a start uses,
// and a second thread asks the system to map those pages (which costs it a
// tenth of the faults) while the main thread goes on. Until finish(), large
// blocks come from that heap instead of mappings of their own, and freeing
// does not give its pages back.
//
// Where the C library or the system cannot do this, nothing is prepared and
// the start runs as before.
class HeapWarmUp
{
public:
    // Before the application object and any other thread.
    explicit HeapWarmUp(std::size_t bytes);
    ~HeapWarmUp();

    HeapWarmUp(const HeapWarmUp&) = delete;
    HeapWarmUp& operator=(const HeapWarmUp&) = delete;

    // Once the start is over: large blocks get mappings of their own again,
    // and what the heap holds unused beyond the usual margin goes back to
    // the system as it is freed.
    void finish();

private:
    std::thread m_mapping;
    bool m_finished = false;
};
