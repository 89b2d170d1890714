#pragma once
// The names of the fire link's register operations; an operation's and a reply's name is the text of
// its value, and the reply decoder picks its handler by that text.
#include <QString>

enum class TOperationsEnum {
    READ_PANEL_ADDRESS_597,
    READ_PANEL_ADDRESS_598,
    READ_GENERAL_STATE,
    READ_DUST,
    READ_IO,
    WRITE,
    PANEL_WRITE,
    READ_PANEL_ADDRESS_596
};

// "READ_PANEL_ADDRESS_597" ... "READ_PANEL_ADDRESS_596".
QString OperationName(TOperationsEnum operation);
