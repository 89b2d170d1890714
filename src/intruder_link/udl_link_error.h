#pragma once
// A failure of one exchange with an intruder panel. Besides the message it says whether the panel did not
// answer at all (a time-out or a dropped connection) or answered with something the link cannot use: a
// panel that stays silent is a lost link, one that answers badly is a faulty panel.
#include "model/services/vantor_error.h"

#include <cstdint>

class EUDLLinkError : public EVantorError {
public:
    enum class TKind : std::uint8_t {
        NoAnswer, // the read time-out passed, or the panel closed the connection
        BadReply, // a reply that breaks the frame rules or is too short for what is read from it
        NoDescriptor, // no connection could be opened: the program's open-files limit is used up
        Other,
    };
    EUDLLinkError(const QString& message, TKind kind)
        : EVantorError(message)
        , FKind(kind)
    {
    }
    TKind Kind() const { return FKind; }
    QString ClassName() const override { return QStringLiteral("EUDLLinkError"); }

private:
    TKind FKind;
};
