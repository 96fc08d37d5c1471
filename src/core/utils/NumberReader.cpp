#include "utils/NumberReader.h"

#include <QLocale>
#include <cmath>

namespace NumberReader {

namespace {

int digitOf(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= 0x06F0 && u <= 0x06F9) return u - 0x06F0;  // Persian
    if (u >= 0x0660 && u <= 0x0669) return u - 0x0660;  // Arabic-Indic
    return -1;
}

// Marks that copy and paste bring along in right-to-left text; they carry no meaning in a number.
bool isDirectionMark(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

// The text without direction marks and surrounding blanks.
QString cleaned(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isDirectionMark(c)) out += c;
    return out.trimmed();
}

bool isSign(QChar c) { return c == u'-' || c == u'+' || c == QChar(0x2212); }

// `mantissa` followed by "e" and an exponent (optional sign, at least one digit of any kind); empty
// when the exponent does not read.
QString withExponent(QString mantissa, QStringView exponent) {
    mantissa += u'e';
    qsizetype i = 0;
    if (!exponent.isEmpty() && isSign(exponent.front())) {
        if (exponent.front() != u'+') mantissa += u'-';
        i = 1;
    }
    if (i == exponent.size()) return {};
    for (; i < exponent.size(); ++i) {
        const int d = digitOf(exponent.at(i));
        if (d < 0) return {};
        mantissa += QChar(u'0' + d);
    }
    return mantissa;
}

// The sign and the digits of a cleaned text, the separator (at most one) given as ".". Empty when
// the text is not a number of that shape.
QString canonical(const QString& text, Sign sign, bool decimal, const QString& separator) {
    const QString t = cleaned(text);
    if (t.isEmpty()) return {};
    QString out;
    out.reserve(t.size());
    int i = 0;
    if (isSign(t.front())) {
        if (sign == Sign::none) return {};
        if (t.front() != u'+') out += u'-';
        i = 1;
    }
    int digits = 0;
    bool separatorSeen = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (const int d = digitOf(c); d >= 0) {
            out += QChar(u'0' + d);
            ++digits;
            continue;
        }
        if (decimal && digits > 0 && (c == u'e' || c == u'E'))
            return withExponent(out, QStringView(t).mid(i + 1));
        // "." always; the Arabic decimal separator, which means nothing else in any language; the
        // language's own.
        int length = 0;
        if (c == u'.' || c == QChar(0x066B))
            length = 1;
        else if (!separator.isEmpty() && QStringView(t).mid(i, separator.size()) == separator)
            length = static_cast<int>(separator.size());
        if (!decimal || length == 0 || separatorSeen) return {};
        separatorSeen = true;
        out += u'.';
        i += length - 1;
    }
    if (digits == 0) return {};
    return out;
}

// The decimal separator of a language when it is not ".".
QString separatorOf(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    return point == QLatin1String(".") ? QString() : point;
}

}  // namespace

QString asciiDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (const int d = digitOf(c); d >= 0) c = QChar(u'0' + d);
    return out;
}

QString digitsOnly(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (const int d = digitOf(c); d >= 0) out += QChar(u'0' + d);
    return out;
}

bool hasDigit(const QString& text) {
    for (const QChar c : text)
        if (digitOf(c) >= 0) return true;
    return false;
}

std::optional<int64_t> readInteger(const QString& text, Sign sign) {
    const QString t = canonical(text, sign, false, {});
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return static_cast<int64_t>(v);
}

std::optional<double> readDecimal(const QString& text, Sign sign) {
    return readDecimal(text, sign, QLocale());
}

std::optional<double> readDecimal(const QString& text, Sign sign, const QLocale& locale) {
    const QString t = canonical(text, sign, true, separatorOf(locale));
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<QString> normalizedDecimal(const QString& text, Sign sign) {
    const QString t = canonical(text, sign, true, separatorOf(QLocale()));
    if (t.isEmpty()) return std::nullopt;
    return t;
}

}  // namespace NumberReader
