#pragma once
// The phone numbers of a Vostrel panel's communicator, one per child of the node's "ELEMENTS".
#include "model/services/search_functions.h"
#include "model/vostrel/vostrel_phone_number.h"

#include <QDomNode>
#include <QUuid>

#include <memory>
#include <vector>

class TVostrelPhoneNumberSettings {
public:
    TVostrelPhoneNumberSettings(const QDomNode& node, const SearchProperty& PSearchProperty);

    QUuid FID;
    std::vector<std::unique_ptr<TVostrelPhoneNumber>> PhoneNumberList;
};
