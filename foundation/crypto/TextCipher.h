#pragma once

#include "foundation/strings/xstring.h"

// Text wrappers over the AES module: identifiers, print settings, preparer
// data and stored service values are kept as upper-case hexadecimal cipher
// text. Every function returns true on success and false on any AES status
// other than 0; none shows a message. Keys A and B come from CipherKeys.

namespace Tax {

// Upper-cases plain (ASCII letters), spells it in hexadecimal and enciphers
// that with AesEncryptHexToHex into out. An empty plain text returns true and
// leaves out as it was.
bool EncryptTextUpper(const xstring& keyText, const xstring& plain, xstring& out);

// Empties out, deciphers with AesDecryptHexToBytes and stores the plain text
// up to its first zero byte. An empty cipher text gives true and "".
bool DecryptHexText(const xstring& keyText, const xstring& cipherHex, xstring& out);

// Empties out, deciphers with key A (B) into hexadecimal and turns that back
// into bytes, zero bytes included. An empty cipher text gives true and "".
bool DecryptHexKeyA(const xstring& cipherHex, xstring& out);
bool DecryptHexKeyB(const xstring& cipherHex, xstring& out);

// Empties out and enciphers a text of hexadecimal digits (identification
// numbers and the like) with key A; an odd-length text is completed with
// "FFF" first.
bool EncryptDigitsKeyA(const xstring& digits, xstring& out);

// Hexadecimal digit pairs to the bytes they spell. False (and out emptied) on
// any other character or an odd number of digits.
bool HexToText(const xstring& hex, xstring& out);

}  // namespace Tax
