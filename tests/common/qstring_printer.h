#pragma once
// How a failing check prints a QString: as its text in quotes. The test support headers share this one
// definition, so that a test may include several of them.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
