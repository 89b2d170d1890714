#pragma once
// Packs the stored project (root file and "config" folder) into one dated archive and unpacks such an
// archive over the working folder, keeping what it replaces as "project.kvp.orig" and "config.orig".
// An archive comes from outside: only the expected entries are taken, everything is unpacked into a
// staging folder first and moved into place only when all of it unpacked.
#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>

class TConfigArchiveSink;

class TConfigArchive {
public:
    // Caps on what an import unpacks.
    struct TLimits {
        std::int64_t MaxEntrySize = std::int64_t(256) * 1024 * 1024;
        std::int64_t MaxTotalSize = std::int64_t(1024) * 1024 * 1024;
        int MaxEntries = 100000;
        int MaxDepth = 8;
    };

    // workFolder: where "project.kvp" and "config" live (the process's working folder by default).
    explicit TConfigArchive(TConfigArchiveSink& sink, const QString& workFolder = QString());
    virtual ~TConfigArchive() = default;
    TConfigArchive(const TConfigArchive&) = delete;
    TConfigArchive& operator=(const TConfigArchive&) = delete;

    // "vantor_config" + yyyy-mm-dd + ".zip".
    static QString ArchiveName(const QDate& date);

    // Writes the archive of the stored project into the working folder and reports it through the sink.
    // Returns the archive's path, or the empty text when the export failed.
    QString ExportBtnClick(const QDate& date = QDate::currentDate());

    // Unpacks the archive over the working folder and reloads the site. On any failure the previous
    // files are put back, the previous site is reloaded when it had been torn down, and the failure is
    // reported. Returns true when the import and its reload succeeded.
    bool Import(const QString& archivePath);

    void SetLimits(const TLimits& limits) { FLimits = limits; }
    // Cause of the last failure, for the log (the boxes show the message keys only).
    const QString& LastError() const { return FLastError; }

    static const QString KeyExportDone;
    static const QString KeyExportFailed;
    static const QString KeyImportDone;
    static const QString KeyImportFailed;

protected:
    // Renames a file or folder (tests make single moves fail through it).
    virtual bool Move(const QString& from, const QString& to, QString* error);

private:
    void Guarded(const std::function<void()>& step);
    QString Path(const QString& name) const;

    TConfigArchiveSink& FSink;
    QString FWorkFolder;
    TLimits FLimits;
    QString FLastError;
};
