#pragma once
// One phone number of a Vostrel panel's communicator.
#include "model/services/search_functions.h"

#include <QDomNode>
#include <QString>
#include <QUuid>

class TVostrelPhoneNumber {
public:
    // Reads "NUMBER", "PROTOCOL", "MSGTYPES", "CAREAS1", "CAREAS2"; a failure of the search raises
    // EVantorError with the same message.
    TVostrelPhoneNumber(const QDomNode& Node, const SearchProperty& PSearchProperty);

    QUuid FID;
    QString Number;
    QString Protocol;
    QString MsgTypes;
    QString Careas1;
    QString Careas2;

private:
    SearchProperty FSearchProperty;
};
