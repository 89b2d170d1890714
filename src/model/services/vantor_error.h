#pragma once
// The exception every layer raises, carrying the system's own message text exactly as it is shown and logged.
#include <QString>

#include <stdexcept>

class EVantorError : public std::runtime_error {
public:
    explicit EVantorError(const QString& message)
        : std::runtime_error(message.toStdString())
        , FMessage(message)
    {
    }
    const QString& Message() const noexcept { return FMessage; }
    // Class name shown in worker logs ("Class: %s").
    virtual QString ClassName() const { return QStringLiteral("EVantorError"); }

private:
    QString FMessage;
};

// A text that does not convert to the value a reader expects.
class EConvertError : public EVantorError {
public:
    using EVantorError::EVantorError;
    QString ClassName() const override { return QStringLiteral("EConvertError"); }
};

// A file that cannot be read or written: besides the whole message, the file and the reason apart (the
// system's or the parser's words), so that a box can show them on lines of their own.
class EFileError : public EVantorError {
public:
    EFileError(const QString& message, const QString& fileName, const QString& reason)
        : EVantorError(message)
        , FFileName(fileName)
        , FReason(reason)
    {
    }
    const QString& FileName() const noexcept { return FFileName; }
    const QString& Reason() const noexcept { return FReason; }
    QString ClassName() const override { return QStringLiteral("EFileError"); }

private:
    QString FFileName;
    QString FReason;
};

// The message of any exception: our own errors' text as it stands, another exception's what().
inline QString ErrorMessage(const std::exception& e)
{
    if (const auto* vantor = dynamic_cast<const EVantorError*>(&e))
        return vantor->Message();
    return QString::fromUtf8(e.what());
}
