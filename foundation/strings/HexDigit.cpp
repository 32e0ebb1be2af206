#include "foundation/strings/HexDigit.h"

int HexDigit::Value() const
{
    if (m_ch >= '0' && m_ch <= '9')
        return m_ch - '0';
    if (m_ch >= 'a' && m_ch <= 'f')
        return m_ch - 'a' + 10;
    if (m_ch >= 'A' && m_ch <= 'F')
        return m_ch - 'A' + 10;
    return -1;
}
