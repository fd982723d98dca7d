/*
 * Shows the parameter report for a reference set and lets the user compare it with a set read from
 * the unit or loaded from a file. Compare stores the reference and runs the window modally.
 * OnInitDialog and each later comparison rebuild the list through Refresh, which asks CCompareList
 * to lay out, fill and count the rows. Every button goes through Command, so an exception from a
 * transfer or a file shows as an error and the window stays open. m_compared tells Refresh and the
 * export whether m_comparedSet holds anything yet.
 */
#include "CCompareDialog.h"

#include "CProgressDialog.h"
#include "CReportCsvWriter.h"
#include "comm/CConnectDialog.h"
#include "comm/CModbusInterface.h"
#include "foundation/CMessageFormatter.h"
#include "foundation/CStringTable.h"
#include "foundation/DialogHelpers.h"
#include "foundation/Globals.h"
#include "platform/RunCommand.h"
#include "platform/CUiPrompts.h"
#include "platform/WindowPlacement.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int IDS_DEVICE = 2453;
constexpr int IDS_FILTER_CFG = 2700;
constexpr int IDS_FILTER_CSV = 2701;

} // namespace

CCompareDialog::CCompareDialog(QWidget* parent)
    : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Parameter Report"));
    auto* exportCsv = AddControl(new QPushButton(QStringLiteral("Export Csv"), this), IDC_EXPORT_CSV);
    m_copy = AddControl(new QPushButton(QStringLiteral("<< Copy"), this), IDC_COPY);
    // Hidden from the start, so it takes no room in the top row.
    m_copy->hide();
    auto* compareWith = AddControl(new QGroupBox(QStringLiteral("Compare with ..."), this), IDC_COMPARE_WITH);
    auto* device = AddControl(new QPushButton(QStringLiteral("Device"), compareWith), IDC_DEVICE);
    auto* file = AddControl(new QPushButton(QStringLiteral("File"), compareWith), IDC_FILE);
    m_list = AddControl(new CCompareList(this), IDC_LIST);
    m_status = AddControl(new QLabel(this), IDC_STATUS);
    auto* close = AddControl(new QPushButton(QStringLiteral("Close"), this), IDCANCEL);
    m_hide = AddControl(new QCheckBox(QStringLiteral("Hide unable functions."), this), IDC_HIDE);
    // Hidden as well; its checked state is still read and written, and the setting it mirrors
    // still drives Refresh.
    m_hide->hide();

    m_compareWith = compareWith;
    m_compareLayout = new QHBoxLayout(compareWith);
    m_compareLayout->addWidget(device);
    m_compareLayout->addWidget(file);
    // The buttons beside the frame stand on the line of the buttons in it.
    m_beside = new QHBoxLayout;
    m_beside->addWidget(exportCsv, 0, Qt::AlignBottom);
    m_beside->addWidget(m_copy, 0, Qt::AlignBottom);
    auto* top = new QHBoxLayout;
    top->addLayout(m_beside);
    top->addWidget(compareWith);
    top->addStretch(1);
    m_closeColumn = new QHBoxLayout;
    m_closeColumn->addWidget(close, 0, Qt::AlignBottom);
    top->addLayout(m_closeColumn);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_hide);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    resize(560, 520);

    // Each handler is wrapped in Command, so an exception it throws ends in an error box and not
    // in the event loop.
    connect(exportCsv, &QPushButton::clicked, this, [this] { Command(&CCompareDialog::OnBnClickedExportCsv); });
    connect(device, &QPushButton::clicked, this, [this] { Command(&CCompareDialog::OnBnClickedDevice); });
    connect(file, &QPushButton::clicked, this, [this] { Command(&CCompareDialog::OnBnClickedFile); });
    connect(m_hide, &QCheckBox::clicked, this,
            [this] { Command(&CCompareDialog::OnBnClickedHideUnableFunctions); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    // "<< Copy" has no action.
}

void CCompareDialog::Command(void (CCompareDialog::*handler)())
{
    RunCommand(this, [this, handler] { (this->*handler)(); });
}

bool CCompareDialog::Compare(const CSettings& settings)
{
    // Resetting it makes the first Refresh show only the reference column and an empty status,
    // even when the dialog object is reused.
    m_compared = 0;
    m_reference = settings;
    DoModal();
    return true;
}

bool CCompareDialog::OnInitDialog()
{
    g_resourceDatabase.ApplyDialogTexts(IDD, this);
    SetDialogFont(this, false);
    // Polishing first makes the frame's margins the style's real ones and not the defaults of an
    // unstyled widget.
    m_compareWith->ensurePolished();
    // Bottom padding that places the Export and Close buttons level with the Device and File
    // buttons inside the frame: the frame's own bottom margin plus its layout's.
    const int frameBottom = m_compareWith->contentsMargins().bottom() + m_compareLayout->contentsMargins().bottom();
    m_beside->setContentsMargins(0, 0, 0, frameBottom);
    m_closeColumn->setContentsMargins(0, 0, 0, frameBottom);
    m_list->SetupColumns();
    m_hide->setChecked(g_appSettings.HideIgnoreParameters);
    m_copy->setEnabled(false);
    Refresh();
    // The list's fitting width, capped to the screen, but never below what the layout needs for
    // the rest of the window.
    resize(std::max(WidthWithinScreen(*this, WidthForTheList()), minimumSizeHint().width()), height());
    return true;
}

int CCompareDialog::WidthForTheList()
{
    // What the window has beside the list, once its layout has placed it.
    layout()->activate();
    // For example, a 560-pixel window with a 540-pixel list leaves 20, so a list that needs 700
    // asks for 720.
    const int besideList = width() - m_list->width();
    return m_list->GetFittingWidth() + besideList;
}

void CCompareDialog::Refresh()
{
    // The rows are rebuilt and refilled one by one; pausing updates avoids a repaint for each of
    // them.
    m_list->setUpdatesEnabled(false);
    // Rebuilding restores rows that RemoveEmptyRows took away earlier, so unchecking the hide
    // option brings them back.
    m_list->SetupColumns();
    // Whether a set was compared decides, not the title.
    m_list->Fill(m_reference, m_comparedSet, m_compared != 0);
    QString status;
    if (m_compared != 0) {
        const std::uint32_t count = m_list->GetDifferenceCount();
        // The status stays empty until a set has been compared.
        status = count != 0 ? CMessageFormatter(QStringLiteral("MSG_COMPARE_DIFF"), {FormatArg(count)}).GetText()
                            : g_resourceDatabase.GetMessageText(QStringLiteral("MSG_COMPARE_EQUAL"));
    }
    // Rows are removed only after Fill has counted the differences, so the count is the same
    // whether rows are hidden or not.
    if (g_appSettings.HideIgnoreParameters)
        m_list->RemoveEmptyRows();
    m_list->setUpdatesEnabled(true);
    m_status->setText(status);
    UpdateStatusColor();
}

void CCompareDialog::UpdateStatusColor()
{
    // The window's own palette is the starting point, so the status goes back to the normal colour
    // once there are no differences.
    QPalette colors = palette();
    if (m_list->GetDifferenceCount() > 0)
        colors.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_status->setPalette(colors);
}

void CCompareDialog::TakeComparedSet(const CSettings& settings, const QString& title)
{
    m_comparedSet = settings;
    m_compared = 1;
    // The title must be set before Refresh, because SetupColumns writes m_title into the compared
    // column's heading.
    m_list->SetTitle(title);
    Refresh();
    // A longer title or longer values than before: the window grows for them.
    WidenWithinScreen(*this, WidthForTheList());
    m_copy->setEnabled(true);
}

void CCompareDialog::OnBnClickedDevice()
{
    CModbusInterface link;
    // A cancelled connection choice leaves the report as it was.
    if (!CConnectDialog::SelectConnection(link, this))
        return;
    CSettings read;
    CProgressDialog progress(this);
    // False means the user cancelled. A failed transfer throws instead, and Command reports it.
    if (!progress.StartUpload(link, read))
        return;
    TakeComparedSet(read, CStringTable::LoadString(IDS_DEVICE));
}

void CCompareDialog::OnBnClickedFile()
{
    const QString path =
        CUiPrompts::GetOpenFileName(this, CStringTable::LoadString(IDS_FILTER_CFG), QStringLiteral("cfg"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    CSettings loaded;
    // A file that does not load leaves the last comparison in place.
    if (!loaded.LoadFile(path))
        return;
    // The name without its extension; a file called only ".cfg" has none, and keeps its whole name.
    const QFileInfo file(path);
    TakeComparedSet(loaded, file.completeBaseName().isEmpty() ? file.fileName() : file.completeBaseName());
}

void CCompareDialog::OnBnClickedHideUnableFunctions()
{
    // The global setting is what Refresh and the CSV export read, so it is written before the
    // rebuild.
    g_appSettings.HideIgnoreParameters = m_hide->isChecked();
    Refresh();
}

void CCompareDialog::OnBnClickedExportCsv()
{
    const QString path =
        CUiPrompts::GetSaveFileName(this, CStringTable::LoadString(IDS_FILTER_CSV), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    // The export builds its lines from the sets themselves, not from the list's texts, with the
    // same comparing flag and hide setting as the list. m_comparedSet is passed even before any
    // comparison, with the flag false.
    const QStringList lines = CReportCsvWriter::BuildLines(m_reference, m_comparedSet, m_compared != 0,
                                                          m_list->GetTitle(), g_appSettings.HideIgnoreParameters);
    CReportCsvWriter::WriteFile(path, lines, CReportCsvWriter::LanguageCodePage());
}
