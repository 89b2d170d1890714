#include "project/system_file.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString TSystemFile::Reason(int error)
{
    char buffer[256] = {};
    // The GNU strerror_r gives its text either in the buffer or as a string of its own.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

QString TSystemFile::WriteAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<std::size_t>(std::min<qsizetype>(left, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Reason();
        if (n == 0)
            return Reason(ENOSPC); // nothing taken and no reason given: the file system is full
        at += n;
        left -= n;
    }
    return {};
}

int TSystemFile::CreateNew(const QString& path)
{
    int fd = -1;
    do
        fd = ::open(
            QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    // Whatever the process's file mode mask took away, the file is exactly owner-only.
    if (fd >= 0 && ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
