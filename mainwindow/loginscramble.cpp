#include "mainwindow/loginscramble.h"

namespace {
constexpr char16_t scrambleKey = 0x5E17;
}

QString scrambleLogin(const QString &plain)
{
    QString result(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i)
        result[i] = QChar(char16_t(char16_t(plain[i].unicode() - 1) ^ scrambleKey));
    return result;
}

QString unscrambleLogin(const QString &scrambled)
{
    QString result(scrambled.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < scrambled.size(); ++i)
        result[i] = QChar(char16_t((scrambled[i].unicode() ^ scrambleKey) + 1));
    return result;
}
