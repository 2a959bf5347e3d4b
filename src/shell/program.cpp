#include "shell/program.h"

#include "data/connection.h"
#include "data/fieldorderstore.h"
#include "design/sheetdesign.h"
#include "entry/labelentrywindow.h"
#include "printing/printsettingswindow.h"
#include "printing/sheetreport.h"
#include "products/productwindow.h"
#include "shell/aboutdialog.h"
#include "shell/guard.h"
#include "shell/mainwindow.h"
#include "shell/setupwindow.h"

#include <utility>

namespace
{
// The item on each of the seven lines of a label, as the field order has
// them; none where it cannot be read.
QStringList lineCaptions()
{
    QStringList captions;
    Guard::step([&] {
        if (const std::optional<FieldOrder> order = FieldOrderStore::read())
            for (int line = 1; line <= Sheet::LinesPerLabel; ++line)
                captions << order->caption(line);
    });
    return captions;
}

// Whether the label field order is stored in full. A file or table that
// cannot be read counts as no order: the set-up window then opens, as it
// does for an incomplete one.
bool fieldOrderStored()
{
    bool complete = false;
    Guard::step([&complete] {
        const std::optional<FieldOrder> order = FieldOrderStore::read();
        complete = order && order->isComplete();
    });
    return complete;
}
} // namespace

// The one list of the program's windows.
Program::Program()
{
    WindowOwner& w = m_windows;
    w.registerWindow(WindowId::Main, [this] { return new MainWindow(m_windows, m_queue); });
    w.registerWindow(WindowId::LabelEntry, [this] { return new LabelEntryWindow(m_queue, m_products); });
    w.registerWindow(WindowId::Setup, [this] { return new SetupWindow(m_windows); });
    w.registerWindow(WindowId::About, [] { return new AboutDialog(Database::file()); });
    w.registerWindow(WindowId::PrintSettings,
                     [this]() -> QWidget* { return PrintSettingsWindow::open(m_queue, lineCaptions()); });
    w.registerWindow(WindowId::Products, [this] { return new ProductWindow(m_products); });
    // Closing the preview keeps the report; each print lays the sheet out anew.
    w.registerWindow(
        WindowId::Report, [this] { return new SheetReport(m_queue); }, WindowOwner::OnClose::Hide,
        [](QWidget* report) { static_cast<SheetReport*>(report)->layOutAgain(); });
}

Program::~Program() = default;

void Program::readAhead()
{
    m_orderStored = fieldOrderStored();
    Guard::step([this] { m_queue.refresh(); });
}

void Program::start()
{
    // With the order stored the set-up window would only be built to stay
    // hidden.
    const bool orderStored = m_orderStored ? *std::exchange(m_orderStored, std::nullopt) : fieldOrderStored();
    if (orderStored || !m_windows.show(WindowId::Setup))
        m_windows.show(WindowId::Main);
    // The products are read in the background once the first window has
    // been painted (not beside its building), so that the windows that
    // search them open at once.
    m_firstPaint.then([this] { m_products.preload(); });
}
