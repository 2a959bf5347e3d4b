#include "entry/labelentrywindow.h"
#include "printing/printsettingswindow.h"
#include "printing/sheetreport.h"
#include "products/productwindow.h"
#include "shell/aboutdialog.h"
#include "shell/mainwindow.h"
#include "shell/setupwindow.h"
#include "shell/windows.h"

// The one list of the program's windows and actions.
void registerProgramWindows()
{
    Windows& w = Windows::instance();
    w.registerWindow(WindowNames::Main, [] { return new MainWindow; });
    w.registerWindow(WindowNames::LabelEntry, [] { return new LabelEntryWindow; });
    w.registerWindow(WindowNames::Setup, [] { return new SetupWindow; });
    w.registerWindow(WindowNames::About, [] { return new AboutDialog; });
    w.registerWindow(WindowNames::PrintSettings, []() -> QWidget* { return PrintSettingsWindow::open(); });
    // Closing the preview keeps the report for the next print.
    w.registerWindow(
        WindowNames::Report, [] { return new SheetReport; }, Windows::OnClose::Hide);
    w.registerAction(WindowNames::Report, [](QWidget*) { SheetReport::print(); });
    w.registerWindow(WindowNames::Products, [] { return new ProductWindow; });
}

void startProgram()
{
    Windows& w = Windows::instance();
    if (!w.show(WindowNames::Setup))
        w.show(WindowNames::Main);
}
