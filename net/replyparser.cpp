#include "net/replyparser.h"

#include <QRegularExpression>
#include <QTextCodec>

namespace {

const QLatin1String successMarker("VK: Success");
const QLatin1String httpPrefix("http://");

bool saysOnline(const QString &word)
{
    return word.simplified().toLower() == QLatin1String("online");
}

QString avatarAddress(const QString &text)
{
    return text.startsWith(httpPrefix) ? text : QString();
}

// Minimal, case-insensitive matching where "." also takes line breaks. An engine failure
// (PCRE's match limit on a hostile page) counts as no match.
QRegularExpression minimal(const QString &pattern)
{
    return QRegularExpression(pattern,
        QRegularExpression::InvertedGreedinessOption | QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
}

std::optional<QString> firstCapture(const QRegularExpression &expression, const QString &text)
{
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.isValid() || !match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString unwrapped(QString name)
{
    static const QRegularExpression block = minimal(QStringLiteral("<div.+>(.+)</div>"));
    static const QRegularExpression link = minimal(QStringLiteral("<a.+>(.+)</a>"));
    if (const auto inner = firstCapture(block, name))
        name = inner->simplified();
    if (const auto inner = firstCapture(link, name))
        name = inner->simplified();
    return name;
}

} // namespace

QString ReplyParser::replyText(const QByteArray &body)
{
    const qsizetype zero = body.indexOf('\0');
    const QByteArray text = zero < 0 ? body : body.left(zero);
    static QTextCodec *const codec = QTextCodec::codecForName("CP1251");
    return codec->toUnicode(text);
}

NameReply ReplyParser::parseInfoServerReply(const QString &text)
{
    NameReply reply;
    if (!text.startsWith(successMarker))
        return reply;
    reply.recognised = true;
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1)
        reply.name = lines[1].simplified();
    if (lines.size() > 2)
        reply.online = saysOnline(lines[2]);
    if (lines.size() > 3)
        reply.avatarUrl = avatarAddress(lines[3]);
    return reply;
}

NameReply ReplyParser::parseSearchPage(const QString &page)
{
    NameReply reply;
    static const QRegularExpression info = minimal(QStringLiteral("class=\"info\".+<dd>(.+)</dd>"));
    static const QRegularExpression image
        = minimal(QStringLiteral("class=\"image\".*<img.*src='(.+)'"));
    static const QRegularExpression status = minimal(QStringLiteral("class='bbb'.*>(.+)</span>"));
    const auto block = firstCapture(info, page);
    if (!block)
        return reply;
    reply.recognised = true;
    reply.name = unwrapped(block->simplified());
    if (const auto address = firstCapture(image, page))
        reply.avatarUrl = avatarAddress(address->simplified());
    if (const auto word = firstCapture(status, page))
        reply.online = saysOnline(*word);
    return reply;
}

QStringList ReplyParser::parseMultiStatusReply(const QString &text)
{
    if (!text.startsWith(successMarker))
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeFirst();
    return lines;
}
