#pragma once

#include "foundation/strings/xstring.h"

namespace Tax {

// The three families of data-file header texts; each has its own keys.
enum class DataCipherFamily { D, E, O };

// The one place the program's stored cipher keys are read. Each key is a
// setting of section "CRYPTO" holding the key text (32 hexadecimal digits);
// when the setting is absent the built-in key of the same name is used, so an
// installation without settings reads and writes exactly what it always did.
//
//   TextKeyA, TextKeyB          keys A and B of the text wrappers
//   DataKeyD1 .. DataKeyD7      keys of the D family's header texts, newest first
//   DataKeyDDefault             the D family's key for any other header text
//   DataKeyE1 .. DataKeyEDefault, DataKeyO1 .. DataKeyODefault   likewise
//
// A setting that is not a valid key text is passed on as it is; the cipher
// then refuses it (status 23 or 24), so nothing is ever written with a key
// other than the one configured.
class CipherKeys {
public:
    static constexpr const char* kSection = "CRYPTO";
    // Rows 1..7 of a family's header texts; the default key follows them.
    static constexpr int kHeaderTextsPerFamily = 7;
    static constexpr int kDefaultKeyIndex = 0;

    static xstring KeyA();
    static xstring KeyB();
    // index 1..7: the family's header text of that row; kDefaultKeyIndex (or
    // any other number): the family's default key.
    static xstring DataFileKey(DataCipherFamily family, int index);
    // The setting name of that key ("DataKeyE3", "DataKeyODefault").
    static xstring DataFileKeyName(DataCipherFamily family, int index);
};

}  // namespace Tax
