#pragma once
// The HTML report of a grid of the monitor (the journal browser's page, the dust values): every text
// escaped, so the file is plain ASCII whatever the texts hold and its declared character set is never
// wrong; written atomically, owner-only, into a private folder of the user.
#include <QList>
#include <QString>
#include <QStringList>

class TLogReport {
public:
    // "<" "&lt;", ">" "&gt;", '"' "&quot;", "&" "&amp;", and every character from code 128 up
    // "&#" + its decimal code + ";" (a character beyond 16 bits by its own code, not its halves).
    static QString EscapeHtml(const QString& text);
    // The report's lines: the fixed head, one header line per column, one line per cell (an empty cell
    // as "&nbsp;"), the fixed end; each line ends with a line break.
    static QString SGridToHtml(const QStringList& headers, const QList<QStringList>& rows, int BorderSize);

    // The user's report folder (under the user's cache folder), made owner-only (0700).
    static QString ReportFolder();
    // Replaces ReportFolder()/fileName with the text, owner-only (0600), and returns its path. Raises
    // EVantorError when the folder or the file cannot be written; an earlier report then stays whole.
    static QString Write(const QString& html, const QString& fileName = QStringLiteral("log.html"));
};
