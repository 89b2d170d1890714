/*
 * Turns a grid of header and cell texts into an HTML table whose every text passes through
 * EscapeHtml, then saves it under the user's cache folder. ReportFolder creates and restricts the
 * folder on each Write call. Write replaces the file in one commit and then restricts it too, and
 * each of these steps raises EVantorError when it fails.
 */
#include "records/log_report.h"

#include "model/services/vantor_error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Read, write and search for the owner only (0700); the file mask below is 0600.
constexpr QFileDevice::Permissions OwnerFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

QString TLogReport::EscapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A character beyond 16 bits is written by its own code, not by the codes of its two halves.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (c) {
        case U'<':
            out += QLatin1String("&lt;");
            break;
        case U'>':
            out += QLatin1String("&gt;");
            break;
        case U'"':
            out += QLatin1String("&quot;");
            break;
        case U'&':
            out += QLatin1String("&amp;");
            break;
        default:
            // Example: "é" (233) becomes "&#233;", and U+1F600, joined from its two halves above,
            // becomes "&#128512;".
            if (c >= 128)
                out += QLatin1String("&#") + QString::number(quint32(c)) + QLatin1Char(';');
            else
                out += QChar(char16_t(c));
        }
    }
    return out;
}

QString TLogReport::SGridToHtml(const QStringList& headers, const QList<QStringList>& rows, int BorderSize)
{
    QStringList lines;
    lines << QStringLiteral("<html> <HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                            "charset=windows-1251\"></HEAD>")
          << QStringLiteral("<body>")
          << QStringLiteral("<TABLE border=\"%1\" width=\"100%\" height=\"100%\">").arg(BorderSize);
    lines << QStringLiteral("  <tr>");
    // Headers are escaped too: a header such as "№" would otherwise leave the ASCII the file declares.
    for (const QString& h : headers)
        lines << QStringLiteral("  <TH>") + EscapeHtml(h) + QStringLiteral("</TH>");
    lines << QStringLiteral("  </tr>");
    for (const QStringList& row : rows) {
        lines << QStringLiteral("  <tr>");
        // The columns follow the headers: a short row gets empty cells, and cells past the last
        // header are dropped.
        for (int c = 0; c < headers.size(); ++c) {
            const QString cell = c < row.size() ? row[c] : QString();
            lines << QStringLiteral("    <td>")
                    + (cell.isEmpty() ? QStringLiteral("&nbsp;") : EscapeHtml(cell))
                    + QStringLiteral("</font></td>");
        }
        lines << QStringLiteral("  </tr>");
    }
    lines << QStringLiteral("  </table><HR>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    // The join puts no break after the last line, so one is appended.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TLogReport::ReportFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // When no cache location is known, ".cache" in the home folder is used instead.
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".cache"));
    const QString morvick = QDir(base).filePath(QStringLiteral("Morvick"));
    const QString folder = QDir(morvick).filePath(QStringLiteral("Temp"));
    // mkpath makes both levels as needed and also succeeds when they already exist.
    if (!QDir().mkpath(folder))
        throw EVantorError(QStringLiteral("Cannot create the report folder ") + folder);
    // Tightened every time: a folder made earlier by something else may be open to others.
    if (!QFile::setPermissions(morvick, OwnerFolder) || !QFile::setPermissions(folder, OwnerFolder))
        throw EVantorError(QStringLiteral("Cannot make the report folder private ") + folder);
    return folder;
}

QString TLogReport::Write(const QString& html, const QString& fileName)
{
    const QString path = QDir(ReportFolder()).filePath(fileName);
    // QSaveFile writes into a temporary file and replaces the target only at commit, so a failed
    // write leaves the earlier report untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EVantorError(file.errorString());
    // The text is ASCII once escaped (fixed lines included); Latin-1 writes it byte for byte.
    const QByteArray bytes = html.toLatin1();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EVantorError(file.errorString());
    // This is set on the committed file at path; if it fails, the exception is raised even though
    // the new report is already in place.
    if (!QFile::setPermissions(path, OwnerFile))
        throw EVantorError(QStringLiteral("Cannot make the report private ") + path);
    return path;
}
