#pragma once
// Writing a project's files through the system's own calls, so that a failure carries the system's
// reason ("No space left on device") even when the disk takes part of a write and refuses the rest.
#include <QByteArray>
#include <QString>

#include <cerrno>

class TSystemFile {
public:
    TSystemFile() = delete;

    // The system's words for an error number.
    static QString Reason(int error = errno);
    // Writes all of bytes to the open file descriptor: empty when every byte went, else the system's
    // reason. A write that takes part of the bytes is followed by another for the rest, which then
    // gives the reason.
    static QString WriteAll(int fd, const QByteArray& bytes);
    // Creates path as a new owner-only file open for writing and returns its descriptor; -1 with errno
    // set when a file or link is already there or it cannot be made.
    static int CreateNew(const QString& path);
};
