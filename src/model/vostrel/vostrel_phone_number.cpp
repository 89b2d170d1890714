/*
 * Reads the five texts of one communicator phone number from its node and gives the object a new
 * random ID. Any failure of the search is raised again as EVantorError, so callers need to catch
 * only one type.
 */
#include "model/vostrel/vostrel_phone_number.h"

#include "model/services/vantor_error.h"

#include <exception>

TVostrelPhoneNumber::TVostrelPhoneNumber(const QDomNode& Node, const SearchProperty& PSearchProperty)
    : FID(QUuid::createUuid())
    , FSearchProperty(PSearchProperty)
{
    try {
        Number = FSearchProperty(Node, QStringLiteral("NUMBER"));
        Protocol = FSearchProperty(Node, QStringLiteral("PROTOCOL"));
        MsgTypes = FSearchProperty(Node, QStringLiteral("MSGTYPES"));
        Careas1 = FSearchProperty(Node, QStringLiteral("CAREAS1"));
        Careas2 = FSearchProperty(Node, QStringLiteral("CAREAS2"));
    } catch (const EVantorError& e) {
        // An EVantorError is rebuilt from its message alone.
        throw EVantorError(e.Message());
    } catch (const std::exception& e) {
        // Other standard exceptions keep their what() text, which is converted from the local
        // 8-bit encoding.
        throw EVantorError(QString::fromLocal8Bit(e.what()));
    }
}
