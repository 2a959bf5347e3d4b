// The floor of a sheet written to PDF: a program that starts Qt and writes
// one line of text in the sheet's font to a PDF file. The fonts are listed
// before the face is asked for, as the program lists them, so that it asks
// for the face by the name it is installed under.
#include "data/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    Fonts::installSubstitutions();
    QFontDatabase::families();
    Fonts::setListed();
    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&pdf);
    painter.setFont(Fonts::song(10.5));
    painter.drawText(QPointF(1000, 1000), QStringLiteral("当归 甘肃 片 1kg B7 张明 2026-12-01"));
    return painter.end() ? 0 : 1;
}
