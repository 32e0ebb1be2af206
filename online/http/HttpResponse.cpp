/*
 * Parses the stored body anew on each call, leaving it unchanged.
 */
#include "online/http/HttpResponse.h"

#include "foundation/serial/JsonDocument.h"

Tax::JsonDocument HttpResponse::getJson() const
{
    return Tax::JsonDocument(m_body);
}
