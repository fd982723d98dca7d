/*
 * Builds a message's text from the template the language file holds for a key. That template is
 * used as it stands, with Windows-style inserts, or with printf-style inserts. When the template
 * is empty or absent, MissingMessage gives the key and its inserts instead.
 */
#include "CMessageFormatter.h"

#include "Globals.h"
#include "platform/SystemErrorText.h"

#include <QStringList>

namespace {

using Formatter = QString (*)(const QString&, std::initializer_list<FormatArg>);

// "KEY" or "KEY: insert, insert": what a support person needs to know
// which message the language file lacks and what it would have said.
QString MissingMessage(const QString& key, std::initializer_list<FormatArg> inserts)
{
    QStringList texts;
    for (const FormatArg& insert : inserts) {
        const QString text = insert.Text().trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    // Blank inserts are dropped. For example, key "MSG_X" with inserts " COM1 " and "" gives
    // "MSG_X: COM1".
    return texts.isEmpty() ? key : key + QStringLiteral(": ") + texts.join(QStringLiteral(", "));
}

QString Format(Formatter format, const QString& key, std::initializer_list<FormatArg> inserts)
{
    const QString tmpl = g_resourceDatabase.GetMessageText(key);
    // A template that is present but empty takes the same path as a missing one.
    return tmpl.isEmpty() ? MissingMessage(key, inserts) : format(tmpl, inserts);
}

QString Unformatted(const QString& tmpl, std::initializer_list<FormatArg>)
{
    return tmpl;
}

// The overloads that take a list of inserts.
const Formatter WindowsStyle = FormatMessageTemplate;
const Formatter PrintfStyle = FormatPrintfTemplate;

} // namespace

CMessageFormatter::CMessageFormatter(int errorCode)
    : m_text(SystemErrorText(errorCode))
{
}

// With no inserts, any insert markers in the template stay as literal text.
CMessageFormatter::CMessageFormatter(const QString& key)
    : m_text(Format(Unformatted, key, {}))
{
}

CMessageFormatter::CMessageFormatter(const QString& key, int errorCode)
    : m_text(Format(WindowsStyle, key, {FormatArg(SystemErrorText(errorCode))}))
{
}

CMessageFormatter::CMessageFormatter(const QString& key, std::initializer_list<FormatArg> inserts)
    : m_text(Format(WindowsStyle, key, inserts))
{
}

CMessageFormatter CMessageFormatter::Printf(const QString& key, std::initializer_list<FormatArg> inserts)
{
    // The private default constructor lets Printf fill m_text with its own formatter.
    CMessageFormatter formatter;
    formatter.m_text = Format(PrintfStyle, key, inserts);
    return formatter;
}
