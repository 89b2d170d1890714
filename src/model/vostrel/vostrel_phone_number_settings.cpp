/*
 * Makes one phone number per child element of "ELEMENTS", in document order. If "ELEMENTS" is
 * missing, the null element has no first child and the list stays empty. An error from any number
 * propagates, and no settings object is made.
 */
#include "model/vostrel/vostrel_phone_number_settings.h"

#include <QDomElement>

TVostrelPhoneNumberSettings::TVostrelPhoneNumberSettings(
    const QDomNode& node, const SearchProperty& PSearchProperty)
    : FID(QUuid::createUuid())
{
    const QDomElement elements = node.firstChildElement(QStringLiteral("ELEMENTS"));
    for (QDomElement number = elements.firstChildElement(); !number.isNull();
         number = number.nextSiblingElement())
        PhoneNumberList.push_back(std::make_unique<TVostrelPhoneNumber>(number, PSearchProperty));
}
