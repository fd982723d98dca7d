/*
 * Reads an INI file into blocks of lines and indexes sections and keys by their trimmed,
 * case-folded names. It writes the file back in its original encoding and with one line-end style.
 * Load splits the decoded text into a block before the first header and one block per header. It
 * keeps each block's trailing blank lines apart, then indexes the keys of every section block.
 * GetString and WriteString work only through those indexes. Save writes a temporary file beside
 * the target and renames it over the target, or writes in place when no temporary file can be
 * made.
 */
#include "CPrivateProfile.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool IsSectionHeader(const QString& trimmed)
{
    // Any line whose trimmed text starts with '[' is a header, even one without ']'.
    return trimmed.startsWith(QLatin1Char('['));
}

QString SectionName(const QString& trimmed)
{
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    // "[ Main ]" gives close 7, then mid(1, 6) is " Main ", trimmed to "Main". "[Main" has no ']',
    // so mid(1, -1) takes the rest of the line.
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// A line that is not a section header names a key: the text before the first
// '=' (or the whole line when there is none, with no value).
QString KeyName(const QString& trimmed)
{
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    return (equals < 0 ? trimmed : trimmed.left(equals)).trimmed();
}

QString KeyValue(const QString& trimmed)
{
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    QString value = trimmed.mid(equals + 1).trimmed();
    // A value of 'abc' with matching quotes gives abc. A value that opens with " and closes with '
    // is kept as it is, and so is a lone quote, since its size is 1.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// Reads at most maxBytes; one byte more means the file is too large, and
// nothing past it is read.
bool ReadAll(int fd, QByteArray& data, int& errorCode, qint64 maxBytes)
{
    char buffer[65536];
    for (;;) {
        // Room runs one byte past the limit, so that one extra byte is enough to prove the file
        // too large. With maxBytes 10 and 10 bytes already read, room is 1, and a further byte
        // makes 11, which gives EFBIG.
        const qint64 room = maxBytes + 1 - data.size();
        const ssize_t n = ::read(fd, buffer, static_cast<size_t>(std::min<qint64>(room, sizeof buffer)));
        if (n > 0) {
            data.append(buffer, n);
            if (data.size() > maxBytes) {
                errorCode = EFBIG;
                return false;
            }
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR) {
            errorCode = errno;
            return false;
        }
    }
}

// The size first: a file larger than any parameter file is refused unread.
bool ReadFile(const QByteArray& path, QByteArray& data, int& errorCode, qint64 maxBytes)
{
    const int fd = OpenRegularFile(path, O_RDONLY, errorCode);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = true;
    if (::fstat(fd, &info) != 0) {
        errorCode = errno;
        ok = false;
    } else if (info.st_size > maxBytes) {
        errorCode = EFBIG;
        ok = false;
    } else {
        ok = ReadAll(fd, data, errorCode, maxBytes);
    }
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, const QByteArray& data, int& errorCode)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    // A partial write goes on from where it stopped, and EINTR retries the same chunk.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            errorCode = errno;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}
// Writes, flushes to the disk and closes fd (also on failure).
bool WriteAndClose(int fd, const QByteArray& data, int& errorCode)
{
    bool ok = WriteAll(fd, data, errorCode);
    // fsync runs only after a complete write. A close error is reported only when nothing failed
    // before it, so the first error stays in errorCode.
    if (ok && ::fsync(fd) != 0) {
        errorCode = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        errorCode = errno;
        ok = false;
    }
    return ok;
}

std::atomic<bool> g_refuseTemporaryFiles{false};

} // namespace

void CPrivateProfile::RefuseTemporaryFilesForTests(bool refuse)
{
    g_refuseTemporaryFiles = refuse;
}

bool CPrivateProfile::Load(const QString& path, int& errorCode, qint64 maxBytes)
{
    // The state is reset first, so a failed load leaves an empty profile with UTF-8 and CRLF
    // defaults.
    m_blocks.assign(1, Block{});
    m_sections.clear();
    m_encoding = Encoding::Utf8;
    m_crlf = true;
    errorCode = 0;

    QByteArray data;
    if (!ReadFile(QFile::encodeName(path), data, errorCode, maxBytes))
        return false;
    const QString text = Decode(data, m_encoding);
    // An empty file, or one with even a single CRLF, is saved with CRLF on every line; otherwise
    // lines end in LF.
    m_crlf = text.isEmpty() || text.contains(QLatin1String("\r\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The text after the last line break is a line only when it is not empty.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const QString trimmed = line.trimmed();
        if (IsSectionHeader(trimmed)) {
            // A repeated header still starts its own block, which is kept for saving, but only the
            // first block of that name enters m_sections. m_blocks.size() taken before
            // emplace_back is the new block's index.
            const QString name = NameKey(SectionName(trimmed));
            if (!m_sections.contains(name))
                m_sections.insert(name, m_blocks.size());
            m_blocks.emplace_back();
        }
        Block& block = m_blocks.back();
        // Blank lines wait in blankTail until a non-blank line in the same block pulls them into
        // lines. So only blanks at the block's end stay there, including those just before the
        // next header.
        if (trimmed.isEmpty()) {
            block.blankTail.append(std::move(line));
            continue;
        }
        if (!block.blankTail.isEmpty()) {
            block.lines.append(block.blankTail);
            block.blankTail.clear();
        }
        block.lines.append(std::move(line));
    }
    // Block 0 is skipped, because lines before the first header are not keys, and i starts at 1 to
    // skip the header line itself.
    for (auto block = m_blocks.begin() + 1; block != m_blocks.end(); ++block) {
        block->keys.reserve(block->lines.size());
        for (qsizetype i = 1; i < block->lines.size(); ++i) {
            const QString trimmed = block->lines[i].trimmed();
            // Blank lines between keys are kept in lines but never indexed.
            if (trimmed.isEmpty())
                continue;
            // The first of two equal keys wins.
            QString name = NameKey(KeyName(trimmed));
            if (!block->keys.contains(name))
                block->keys.insert(std::move(name), i);
        }
    }
    return true;
}

QString CPrivateProfile::Decode(const QByteArray& data, Encoding& encoding)
{
    if (data.startsWith("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8Bom;
        return QString::fromUtf8(data.mid(3));
    }
    if (data.startsWith("\xFF\xFE")) {
        encoding = Encoding::Utf16Le;
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return decoder.decode(data.mid(2));
    }
    if (data.startsWith("\xFE\xFF")) {
        encoding = Encoding::Utf16Be;
        QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return decoder.decode(data.mid(2));
    }
    // The decoder is stateless and decodes all the data in one call, so hasError reports invalid
    // UTF-8 anywhere in the file.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (!decoder.hasError()) {
        encoding = Encoding::Utf8;
        return text;
    }
    // Files written by the Windows profile functions are in the ANSI code page.
    encoding = Encoding::Latin1;
    // Latin-1 maps every byte to one character, so this decoding never fails.
    return QString::fromLatin1(data);
}

QString CPrivateProfile::NameKey(QString name)
{
    // " Main " and "MAIN" give the same name.
    return std::move(name).trimmed().toCaseFolded();
}

const CPrivateProfile::Block* CPrivateProfile::FindSection(const QString& section) const
{
    const auto found = m_sections.constFind(NameKey(section));
    // The stored index stays valid because blocks are only ever appended.
    return found == m_sections.cend() ? nullptr : &m_blocks[*found];
}

QString CPrivateProfile::GetString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Block* block = FindSection(section);
    if (!block)
        return defaultValue;
    const auto line = block->keys.constFind(NameKey(key));
    if (line == block->keys.cend())
        return defaultValue;
    return KeyValue(block->lines[*line].trimmed());
}

void CPrivateProfile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // Only the key is trimmed; blanks around the value are written out, although GetString trims
    // them away again.
    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    const auto found = m_sections.constFind(NameKey(section));
    if (found == m_sections.cend()) {
        // Parted from the text before it by a blank line.
        Block& last = m_blocks.back();
        // The previous block gets one blank line unless it already ends in blanks or has no lines,
        // so a new, empty profile starts straight with the header.
        if (last.blankTail.isEmpty() && !last.lines.isEmpty())
            last.blankTail.append(QString());
        m_sections.insert(NameKey(section), m_blocks.size());
        Block& added = m_blocks.emplace_back();
        // The header keeps the section's own case, trimmed; the index holds the folded name.
        added.lines = {QLatin1Char('[') + section.trimmed() + QLatin1Char(']'), entry};
        added.keys.insert(NameKey(key), 1);
        return;
    }
    Block& block = m_blocks[*found];
    const auto line = block.keys.constFind(NameKey(key));
    if (line != block.keys.cend()) {
        // The line keeps its place, but it is rewritten as the given key and value, so the old
        // spacing and key case are lost.
        block.lines[*line] = entry;
        return;
    }
    // Appending to lines, not blankTail, puts the new key before the block's trailing blank lines.
    // lines.size() taken before the append is its index.
    block.keys.insert(NameKey(key), block.lines.size());
    block.lines.append(entry);
}

QByteArray CPrivateProfile::Encode() const
{
    const QString newline = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const Block& block : m_blocks) {
        // Each block writes its lines and then its blank tail, and every line, the last one too,
        // gets a line end.
        for (const QStringList* lines : {&block.lines, &block.blankTail}) {
            for (const QString& line : *lines) {
                text += line;
                text += newline;
            }
        }
    }
    switch (m_encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Latin1:
        return text.toLatin1();
    case Encoding::Utf16Le: {
        QStringEncoder encoder(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text));
    }
    case Encoding::Utf16Be: {
        QStringEncoder encoder(QStringEncoder::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(encoder.encode(text));
    }
    }
    return text.toUtf8();
}

bool CPrivateProfile::Save(const QString& path, int& errorCode) const
{
    errorCode = 0;
    // The counter is shared by every save in the process, so two saves never pick the same
    // temporary name.
    static std::atomic<unsigned> counter{0};
    // The profile functions write into the file in place: through a symbolic
    // link to the file it names, and never over a write-protected file.
    QByteArray target = QFile::encodeName(path);
    // When realpath fails, for example for a file that does not exist yet, the path is used as
    // given.
    if (char* resolved = ::realpath(target.constData(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists) {
        // A non-zero result from NotARegularFileError refuses the save.
        errorCode = NotARegularFileError(existing.st_mode);
        if (errorCode != 0)
            return false;
        // The bits as well: the super-user passes every access check, but a
        // file nobody may write is read-only for this program too.
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            errorCode = EACCES;
            return false;
        }
        if (::access(target.constData(), W_OK) != 0) {
            errorCode = errno;
            return false;
        }
    }
    QByteArray temporary;
    int fd = -1;
    // Up to 100 names are tried, such as "file.ini.tmp1234-0", then "-1"; only EEXIST moves on to
    // the next name.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".tmp" + QByteArray::number(static_cast<qlonglong>(::getpid())) + "-" +
                    QByteArray::number(counter.fetch_add(1));
        fd = g_refuseTemporaryFiles ? (errno = EACCES, -1)
                                    : ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            // A writable file in a folder that is not, or whose name leaves no
            // room for a temporary one beside it: written in place.
            if (exists && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENAMETOOLONG))
                return SaveInPlace(target, errorCode);
            errorCode = errno;
            return false;
        }
    }
    // All 100 names were taken.
    if (fd < 0) {
        errorCode = EEXIST;
        return false;
    }

    // Keep the access rights of the file being replaced.
    struct stat info {};
    // For a new target stat fails, and the temporary file keeps the mode 0666 it was opened with,
    // less the umask.
    if (::stat(target.constData(), &info) == 0)
        ::fchmod(fd, info.st_mode & 07777);

    bool ok = WriteAndClose(fd, Encode(), errorCode);
    // The temporary file lies in the target's own folder, so rename replaces the target in one
    // step.
    if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
        errorCode = errno;
        ok = false;
    }
    // On a failed write or rename the temporary file is removed and the target is left as it was.
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

bool CPrivateProfile::SaveInPlace(const QByteArray& target, int& errorCode) const
{
    // O_TRUNC empties the file, and the new text is written into the same file, which keeps its
    // owner, mode and links.
    const int fd = OpenRegularFile(target, O_WRONLY | O_TRUNC, errorCode);
    if (fd < 0)
        return false;
    return WriteAndClose(fd, Encode(), errorCode);
}
