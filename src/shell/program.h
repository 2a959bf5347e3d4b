#pragma once

#include "data/printqueue.h"
#include "data/productcatalog.h"
#include "shell/firstpaint.h"
#include "shell/windowowner.h"

#include <optional>

// The program as it runs: the print queue and the products that every
// window shares, and the owner of the windows, which are made from here and
// handed what they use.
class Program
{
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    WindowOwner& windows() { return m_windows; }
    PrintQueue& queue() { return m_queue; }
    ProductCatalog& products() { return m_products; }

    // Reads what the first window shows, before it is made: whether the
    // label field order is stored, and the queue (over the connection the
    // windows keep). A failure is left for the window to meet and tell.
    void readAhead();
    // Opens the first window: the main window when the label field order is
    // stored, the set-up window otherwise (it goes on to the main window
    // once the user has stored an order).
    void start();

private:
    PrintQueue m_queue;
    ProductCatalog m_products;
    WindowOwner m_windows;
    FirstPaint m_firstPaint;
    // Whether the order was stored when it was read ahead.
    std::optional<bool> m_orderStored;
};
