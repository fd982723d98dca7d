/*
 * Builds the report's lines from the parameter catalogue and writes them to disk: BuildLines makes
 * the header and one quoted line per parameter, and WriteFile encodes each line in the code page,
 * appends CR LF and writes the bytes to a file it opens itself, throwing with the path and the
 * system's reason on any failure.
 */
#include "CReportCsvWriter.h"

#include "foundation/CCodePageEncoder.h"
#include "foundation/CMessageFormatter.h"
#include "foundation/CPrivateException.h"
#include "foundation/CStringTable.h"
#include "foundation/Globals.h"
#include "params/CParameterEnumerationInterface.h"
#include "params/CSettings.h"
#include "platform/RegularFile.h"
#include "platform/SystemErrorText.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int IDS_GROUP = 2450;
constexpr int IDS_NAME = 2451;
constexpr int IDS_PC = 2452;

// A field in double quotes, each of its own doubled, as CSV readers take it.
QString Quoted(QString text)
{
    // For example a"b becomes "a""b".
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A header field is quoted only where a reader would otherwise split it or
// take its quotes, so that a header of ordinary texts stays as it always was.
QString HeaderField(const QString& text)
{
    for (QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return Quoted(text);
    }
    return text;
}

[[noreturn]] void ThrowFileError(const QString& path, int error)
{
    throw CPrivateException(
        CMessageFormatter(QStringLiteral("MSG_ERROR_CSV_FILE"), {path, SystemErrorText(error).trimmed()}));
}

// Closes the file on every way out of the writer.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Hands the descriptor over and leaves -1, so the destructor does not close it a second time.
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace

QStringList CReportCsvWriter::BuildLines(const CSettings& reference, const CSettings& compared, bool isCompared,
                                         const QString& title, bool hideEmpty)
{
    QStringList lines;
    // The semicolon is part of the first field, so when the group caption needs quoting the quotes
    // enclose the semicolon too.
    QStringList header = {QStringLiteral(";") + CStringTable::LoadString(IDS_GROUP),
                          CStringTable::LoadString(IDS_NAME), CStringTable::LoadString(IDS_PC)};
    if (isCompared)
        header.append(title);
    for (QString& field : header)
        field = HeaderField(field);
    lines.append(header.join(QLatin1Char(',')));

    const CParameterEnumerationInterface catalogue;
    // Index 0 is always visited, and the walk ends when NextIndex returns a negative index.
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n)) {
        const QString referenceText = catalogue.GetValueText(n, reference);
        const QString comparedText = isCompared ? catalogue.GetValueText(n, compared) : QString();
        // Without a comparison comparedText is empty, so only the reference value decides.
        if (hideEmpty && referenceText.isEmpty() && comparedText.isEmpty())
            continue;
        QString line = Quoted(catalogue.GetGroupName(n)) + QLatin1Char(',') + Quoted(catalogue.GetParameterName(n))
            + QLatin1Char(',') + Quoted(referenceText);
        if (isCompared)
            line += QLatin1Char(',') + Quoted(comparedText);
        lines.append(line);
    }
    return lines;
}

void CReportCsvWriter::WriteFile(const QString& path, const QStringList& lines, const QString& codePage)
{
    const CCodePageEncoder encoder(codePage);
    QByteArray content;
    for (const QString& line : lines) {
        content += encoder.Encode(line);
        content += "\r\n";
    }

    int error = 0;
    // O_TRUNC empties an existing file, so a shorter report leaves no old bytes behind.
    FileDescriptor file(OpenRegularFile(QFile::encodeName(path), O_WRONLY | O_CREAT | O_TRUNC, error));
    if (file.Get() < 0)
        ThrowFileError(path, error);
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        // write may take only part of the buffer; the loop advances by what it took until nothing
        // is left.
        const ssize_t written = ::write(file.Get(), data, static_cast<size_t>(left));
        if (written < 0) {
            // An interrupted write has written nothing and is tried again.
            if (errno == EINTR)
                continue;
            ThrowFileError(path, errno);
        }
        data += written;
        left -= written;
    }
    // Released before closing so the destructor cannot close it again; a failing close is reported
    // like a failing write.
    if (::close(file.Release()) != 0)
        ThrowFileError(path, errno);
}

QString CReportCsvWriter::LanguageCodePage()
{
    return CCodePageEncoder::LanguageCodePage();
}
