#pragma once

#include <QHash>
#include <QPointF>
#include <QString>

// Every word pdftotext finds in a PDF file, with the top left corner of its
// box in points; empty when pdftotext cannot read the file.
QHash<QString, QPointF> pdfWords(const QString& pdf);
