/*
 * Escapes each control byte, DEL and the backslash as \xNN with lowercase hex digits, so a line
 * feed becomes \x0a. Every other byte is copied unchanged.
 */
#include "httplog.h"

namespace HttpLog {

QByteArray printable(const QByteArray &text)
{
    static const char digits[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || byte == '\\') {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace HttpLog
