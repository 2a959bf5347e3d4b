// tagmill-sheet-pdf DATABASE OUTPUT.pdf
// Lays out the print queue of DATABASE as the program prints it and writes
// the sheet to OUTPUT.pdf (A4), for checking a layout without a printer. The
// printer correction applies only where the user asked for it in PDFs too.
#include "printing/sheetpdf.h"
#include "data/connection.h"
#include "data/dberror.h"
#include "data/fonts.h"
#include "data/printqueue.h"
#include "printing/printercorrection.h"
#include "printing/sheetlayout.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

namespace
{
int fail(const QString& message)
{
    std::fprintf(stderr, "tagmill-sheet-pdf: %s\n", qPrintable(message));
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    // Fonts and the PDF writer need a GUI application, but no screen. The
    // offscreen platform has the system's fonts (the minimal one has none
    // and would write a sheet without text).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tagmill-sheet-pdf DATABASE OUTPUT.pdf\n");
        return 2;
    }
    Fonts::installSubstitutions();
    Database::setFile(args.at(0));

    PrintQueue queue;
    try {
        queue.load();
    } catch (const DbError& e) {
        return fail(e.description());
    }
    const SheetLayout layout = readSheetLayout(queue.firstLabels(Sheet::LabelCount));

    QFile out(args.at(1));
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("无法写入 %1：%2")
                        .arg(QDir::toNativeSeparators(out.fileName()), out.errorString()));
    const PrinterSetting printer = PrinterSetting::read();
    const SheetPdfResult result =
        writeSheetPdf(layout, out, QPageSize(QPageSize::A4),
                      printer.appliesTo(false) ? printer.correction : PrinterCorrection());
    if (!result.written || !out.flush()) {
        out.remove();
        return fail(QStringLiteral("无法写入 %1").arg(QDir::toNativeSeparators(out.fileName())));
    }
    if (!result.labelsOutside.isEmpty())
        std::fprintf(stderr, "tagmill-sheet-pdf: 超出纸张、打印不全的标签：%s\n",
                     qPrintable(result.labelsOutside.join(QStringLiteral("、"))));
    if (!result.labelsCut.isEmpty())
        std::fprintf(stderr, "tagmill-sheet-pdf: 文字超出标签框或标签的标签：%s\n",
                     qPrintable(result.labelsCut.join(QStringLiteral("、"))));
    return 0;
}
