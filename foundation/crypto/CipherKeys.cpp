#include "foundation/crypto/CipherKeys.h"

#include "foundation/services/AppServices.h"

namespace Tax {

namespace {

constexpr const char* kKeyA = "3571FCCCF0C5FF02BA2D0D29189480B6";
constexpr const char* kKeyB = "AF859BF2D1AEE8BBD3A7B374A542DE7C";

// [family][0] is the default key, [family][1..7] the rows of header texts.
constexpr const char* kDataKeys[3][CipherKeys::kHeaderTextsPerFamily + 1] = {
    {"2B43CF0D9AB1045036467C5F23F7172D", "6624E32167DE8DE3EA34504CACB18445", "5E1C926BABBE5C44F88AB536E21A266C",
     "D4AE33F7C5F069CC8EF972E0CFF55FE5", "9C74009CFC41DFF85067F4E8FC0C63C9", "A20D67C4C49348C5C85D714428DC43EE",
     "FC5A32B715BC82C71AFFE5F51F5A04FF", "E35AB6ED9F7A58A10A1B4AD9675105F9"},
    {"3282CB33886E168092E8695A6A5373CD", "C903186577F43CE9F9CA4B59FE688688", "6DFE1CB650FBBFD6CC3CFE50ABB74453",
     "C2B4AB63220772857663677C6E2C05EC", "F51836580B7ED6CA560E48F473A5A080", "8C4360B8E19F32810C8F8FC6A017A9E4",
     "CD4A053328A8B22D0760DD112732EE36", "458B33C543A0BC502B3996B01BB104F3"},
    {"811A680EF15A2182D6989FD39CC1A058", "EF84E1904024B48CC3C595A3F1D2602C", "863AEC63426CFEFEEF8601ACDAB56329",
     "93A55BAC1DEAE358EBA56A2308F7B5FD", "072A6D01F02BA8F4F5309BC4926A3123", "8B0BFC3CEC19CCA86952BE14C798C16A",
     "3016949F0FFB74BC4F16E73CECB3E2D6", "C68360874CA5D508B2878909F0AAB5AB"},
};

int FamilyIndex(DataCipherFamily family)
{
    switch (family) {
    case DataCipherFamily::D:
        return 0;
    case DataCipherFamily::E:
        return 1;
    case DataCipherFamily::O:
        return 2;
    }
    return 0;
}

int RowIndex(int index)
{
    return index >= 1 && index <= CipherKeys::kHeaderTextsPerFamily ? index : CipherKeys::kDefaultKeyIndex;
}

}  // namespace

xstring CipherKeys::KeyA()
{
    return AppServices().GetProfileString(kSection, "TextKeyA", kKeyA);
}

xstring CipherKeys::KeyB()
{
    return AppServices().GetProfileString(kSection, "TextKeyB", kKeyB);
}

xstring CipherKeys::DataFileKeyName(DataCipherFamily family, int index)
{
    static constexpr const char* kLetters[] = {"D", "E", "O"};
    xstring name = "DataKey";
    name += kLetters[FamilyIndex(family)];
    const int row = RowIndex(index);
    if (row == kDefaultKeyIndex)
        name += "Default";
    else
        name += std::to_string(row);
    return name;
}

xstring CipherKeys::DataFileKey(DataCipherFamily family, int index)
{
    const char* builtIn = kDataKeys[FamilyIndex(family)][RowIndex(index)];
    return AppServices().GetProfileString(kSection, DataFileKeyName(family, index), builtIn);
}

}  // namespace Tax
