/*
 * Runs pdftotext as a child process and reads each word with its top left corner out of the bbox
 * output by a regular expression.
 */
#include "support/pdfwords.h"

#include <QProcess>
#include <QRegularExpression>

QHash<QString, QPointF> pdfWords(const QString& pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    QHash<QString, QPointF> words;
    auto it = word.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        // insert() replaces, so a word that occurs more than once keeps only its last position.
        words.insert(m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return words;
}
