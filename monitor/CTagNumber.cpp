/*
 * Converts a tag text to and from the eight tag registers. Encode cuts the code-page bytes to
 * whole characters, and ToRegisters packs them two to a word, low byte first. FromRegisters
 * unpacks the words and decodes them up to the first NUL. ToWrite hands back the words that were
 * read when the text still decodes to them.
 */
#include "CTagNumber.h"

#include "foundation/CCodePageEncoder.h"

QByteArray CTagNumber::Encode(const QString& text, const CCodePageEncoder& encoder)
{
    QByteArray bytes;
    // Character by character with its combining marks, so that the cut falls
    // between characters and a decomposed one is written composed.
    for (const QString& character : CCodePageEncoder::Characters(text)) {
        const QByteArray encoded = encoder.Encode(character);
        // The first character that would pass 16 bytes ends the loop, so nothing after it is kept,
        // not even a shorter character that would still fit.
        if (bytes.size() + encoded.size() > kBytes)
            break;
        bytes += encoded;
    }
    return bytes;
}

CTagNumber::Registers CTagNumber::ToRegisters(const QByteArray& bytes)
{
    Registers words{};
    for (int i = 0; i < kBytes && i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(i)));
        // Byte i goes into word i / 2, odd bytes in the high half: bytes 0x41, 0x42 give 0x4241.
        // Words past the last byte stay zero, which gives the NUL padding.
        words[static_cast<std::size_t>(i / 2)] |= i % 2 ? static_cast<std::uint16_t>(byte << 8) : byte;
    }
    return words;
}

QString CTagNumber::FromRegisters(const Registers& words, const CCodePageEncoder& encoder)
{
    QByteArray bytes;
    for (std::uint16_t word : words) {
        bytes.append(static_cast<char>(word & 0xFF));
        bytes.append(static_cast<char>(word >> 8));
    }
    // With no NUL, all 16 bytes are text.
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return encoder.Decode(bytes);
}

CTagNumber::Registers CTagNumber::ToWrite(const QString& text, const Registers& read, const CCodePageEncoder& encoder)
{
    if (text == FromRegisters(read, encoder))
        return read;
    return ToRegisters(Encode(text, encoder));
}
