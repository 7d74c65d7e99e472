#pragma once

#include <QString>

// The stored login is never plain text: each UTF-16 code unit c is written as
// ((c - 1) mod 65536) XOR 0x5E17. The two functions are exact inverses.
QString scrambleLogin(const QString &plain);
QString unscrambleLogin(const QString &scrambled);
