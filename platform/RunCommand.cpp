/*
 * Runs a command handler and turns a CException or std::bad_alloc escaping from it into an error
 * box over parent, returning whether the handler finished. ReportException gets the exception's
 * text through GetExceptionText, using a fixed-size buffer. When no text comes back, it shows a
 * generic one instead.
 */
#include "RunCommand.h"

#include "CException.h"
#include "CUiPrompts.h"

#include <QString>

#include <new>
#include <vector>

// Only these two exception types are caught; any other passes on to the caller.
bool RunCommand(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const CException& e) {
        ReportException(parent, e);
    } catch (const std::bad_alloc&) {
        CUiPrompts::MessageBox(parent, QStringLiteral("Out of memory."), {}, MB_OK | MB_ICONERROR);
    }
    return false;
}

std::optional<QString> GetExceptionText(const CException& e, unsigned bufferSize)
{
    // Filled with zeros because fromUtf16 without a size reads up to the first zero, so a shorter
    // text still ends inside the buffer.
    std::vector<char16_t> buffer(bufferSize, u'\0');
    if (!e.GetErrorMessage(buffer.data(), bufferSize))
        return std::nullopt;
    return QString::fromUtf16(buffer.data());
}

void ReportException(QWidget* parent, const CException& e)
{
    // A box without a text would tell the user nothing, not even that it failed.
    QString text = GetExceptionText(e, ERROR_BOX_MESSAGE_SIZE).value_or(QString());
    if (text.isEmpty())
        text = QStringLiteral("No error message is available.");
    CUiPrompts::MessageBox(parent, text, {}, MB_OK | MB_ICONERROR);
}
