/*
 * Runs one transfer on the worker thread: InitInstance connects the link, uploads or downloads
 * with OnProgress as the callback, records a failure, closes the link, then marks itself done and
 * notifies; the window reads the atomics and the locked text from its own thread.
 */
#include "CProgressThread.h"

#include "comm/CModbusInterface.h"
#include "params/CSettings.h"
#include "platform/CException.h"
#include "platform/RunCommand.h"
#include "platform/SystemErrorText.h"

#include <cerrno>
#include <new>

CProgressThread::~CProgressThread()
{
    JoinThread();
}

bool CProgressThread::OnProgress(void* context, double percent)
{
    auto* thread = static_cast<CProgressThread*>(context);
    thread->m_percent.store(percent);
    thread->NotifyObservers();
    // False once Cancel has been called, which asks the transfer to stop.
    return !thread->m_cancel.load();
}

QString CProgressThread::GetErrorText() const
{
    const std::lock_guard guard(m_errorLock);
    return m_errorText;
}

void CProgressThread::SetFailure(const QString& text)
{
    {
        const std::lock_guard guard(m_errorLock);
        m_errorText = text;
    }
    // The flag is set after the text is stored, so a reader that sees the failure finds its text.
    m_failed.store(true);
}

bool CProgressThread::InitInstance()
{
    try {
        m_link->Connect();
        if (m_direction == Download)
            m_set->Download(*m_link, &CProgressThread::OnProgress, this);
        else
            m_set->Upload(*m_link, &CProgressThread::OnProgress, this);
    } catch (const CException& e) {
        SetFailure(GetExceptionText(e, ERROR_TEXT_SIZE).value_or(QString()));
    } catch (const std::bad_alloc&) {
        SetFailure(SystemErrorText(ENOMEM));
    }
    // The link is closed on every path before the end is reported.
    try {
        m_link->Close();
    } catch (const CException&) {
    }
    // Done is set before observers are told, so a notification of the end finds IsDone true.
    m_done.store(true);
    NotifyObservers();
    return false;
}
