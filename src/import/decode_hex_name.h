#pragma once
// The names of intruder panel exports: UTF-16 text written as hexadecimal, four digits per code unit,
// low byte first ("41004200" is "AB").
#include <QString>

// Empty when the text starts with "0000" or "ffff". Otherwise every group of four digits (a shorter last
// group with the digits it has) that is not "0000" becomes one code unit; "ffff" inside the text is a
// code unit like any other. A group that is not hexadecimal raises EConvertError.
QString DecodeHexName(const QString& text);
