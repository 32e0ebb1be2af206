#pragma once

// One character read as a hexadecimal digit.
class HexDigit {
public:
    explicit HexDigit(char ch) : m_ch(ch) {}

    // 0-9 for '0'-'9', 10-15 for 'a'-'f' and 'A'-'F', -1 for anything else.
    int Value() const;

private:
    char m_ch;
};
