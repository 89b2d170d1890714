#pragma once
// Names entered by users or read from panel exports pass through UTF-8 before they are stored.
#include <QString>

class TCommonStringsHelper {
public:
    // str encoded as UTF-8 and decoded back; well-formed text comes back unchanged, an unpaired
    // surrogate becomes U+FFFD.
    static QString ToUtf8(const QString& str) { return QString::fromUtf8(str.toUtf8()); }
};
