/*
 * Builds the Utility dialog. Its buttons reset the unit's energy, max/min, demand or counter
 * values, edit the tag number, or open the loop test. Run stores the link and the polling thread
 * before DoModal, because OnInitDialog and every handler use them. OnInitDialog enables the
 * counter and loop-test buttons from the device type the thread holds. Handlers that talk to the
 * unit run inside RunCommand under a CUnitSession, and writes go through WriteInMode with the
 * parameter write mode.
 */
#include "CUtilityDialog.h"

#include "CBackThread.h"
#include "CLoopTestDialog.h"
#include "CTagDialog.h"
#include "CTagNumber.h"
#include "CUnitSession.h"
#include "comm/CModbusInterface.h"
#include "foundation/CCodePageEncoder.h"
#include "foundation/CMessageFormatter.h"
#include "params/PasscodeProtocol.h"
#include "params/RegisterMap.h"
#include "platform/CUiPrompts.h"
#include "platform/DialogFrame.h"
#include "platform/RunCommand.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Index of the counter word among the unit's further identification words.
constexpr int kCounterWordIndex = 4;
} // namespace

CUtilityDialog::CUtilityDialog(QWidget* parent)
    : CDialog(IDD, parent)
{
    UseDialogFrame(this);
    setWindowTitle(QStringLiteral("Utility"));
    const auto button = [this](const char* text, int id) {
        return AddControl(new QPushButton(QString::fromLatin1(text), this), id);
    };
    QPushButton* energy = button("Energy", IDC_ENERGY);
    QPushButton* maxMin = button("Max/Min", IDC_MAX_MIN);
    QPushButton* demand = button("Demand", IDC_DEMAND);
    m_counter = button("Counter", IDC_COUNTER);
    QPushButton* tag = button("Tag No.", IDC_TAG);
    m_loopTest = button("Loop Test", IDC_LOOP_TEST);
    QPushButton* close = button("Close", IDCANCEL);

    auto* frame = new QGroupBox(QStringLiteral("Reset operation"), this);
    auto* resets = new QGridLayout(frame);
    resets->addWidget(energy, 0, 0);
    resets->addWidget(maxMin, 0, 1);
    resets->addWidget(demand, 1, 0);
    resets->addWidget(m_counter, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(tag);
    layout->addWidget(m_loopTest);
    layout->addWidget(close);

    // The channel is the one the monitor shows when the button is pressed.
    connect(energy, &QPushButton::clicked, this, [this] { OnReset(m_thread->GetChannel(), kResetEnergy); });
    connect(maxMin, &QPushButton::clicked, this, [this] { OnReset(m_thread->GetChannel(), kResetMaxMin); });
    connect(demand, &QPushButton::clicked, this, [this] { OnReset(m_thread->GetChannel(), kResetDemand); });
    // The counter reset always names channel 1, whatever the monitor shows, and its mask comes
    // from the counter word read in OnInitDialog.
    connect(m_counter, &QPushButton::clicked, this, [this] { OnReset(1, CounterMask(m_counterWord)); });
    connect(tag, &QPushButton::clicked, this, [this] { RunCommand(this, [this] { OnBnClickedTag(); }); });
    connect(m_loopTest, &QPushButton::clicked, this,
            [this] { RunCommand(this, [this] { OnBnClickedLoopTest(); }); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
}

// Both pointers must be set before DoModal, since OnInitDialog dereferences m_thread at once.
int CUtilityDialog::Run(CModbusInterface& link, CBackThread& thread)
{
    m_link = &link;
    m_thread = &thread;
    return DoModal();
}

bool CUtilityDialog::OnInitDialog()
{
    // A copy taken under the polling thread's lock: command 1 may be rewriting it.
    const CDeviceType deviceType = m_thread->GetDeviceType();
    m_modelCode = deviceType.GetModelCode();
    // A counter word of 0 disables the counter button; only 4 and 8 give a non-zero mask in
    // CounterMask.
    m_counterWord = deviceType.GetIoWord(kCounterWordIndex);
    m_counter->setEnabled(m_counterWord != 0);
    // The loop test is offered only for the one model code that CLoopTestDialog names.
    m_loopTest->setEnabled(m_modelCode == CLoopTestDialog::kLoopTestModel);
    return true;
}

// Counter word 4 gives 0x000F, 8 gives 0x00FF, and any other value gives 0, which OnReset treats
// as nothing to reset.
std::uint16_t CUtilityDialog::CounterMask(std::uint16_t counterWord)
{
    switch (counterWord) {
    case 4:
        return 0x000F;
    case 8:
        return 0x00FF;
    default:
        return 0;
    }
}

bool CUtilityDialog::ConfirmReset()
{
    return CUiPrompts::MessageBox(this, CMessageFormatter(QStringLiteral("MSG_QUERY_RESET")).GetText(), {},
                                  MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CUtilityDialog::OnReset(int which, std::uint16_t mask)
{
    // The question comes first, so a counter word other than 4 or 8 still asks and then writes
    // nothing.
    if (!ConfirmReset() || mask == 0)
        return;
    RunCommand(this, [this, which, mask] { ResetDevice(which, mask); });
}

void CUtilityDialog::ResetDevice(int which, std::uint16_t mask)
{
    CUnitSession session(*m_link, *m_thread);
    // Inside WriteInMode the write-mode register is set to parameters first, and then the mask is
    // written to the reset register.
    session.WriteInMode(WRITE_MODE_PARAMETERS, this, [&] {
        const std::uint16_t setting = WRITE_MODE_PARAMETERS;
        m_link->WriteRegisters(REGISTER_WRITE_MODE, 1, &setting);
        // Channel 1 uses the second reset register; every other channel value uses the first.
        m_link->WriteRegisters(kRegisterReset[which == 1 ? 1 : 0], 1, &mask);
    });
}

// The inner braces end the read session before the editing dialog opens, and a second session is
// opened only if the user confirms the edit.
void CUtilityDialog::OnBnClickedTag()
{
    const CCodePageEncoder encoder(CCodePageEncoder::LanguageCodePage());
    CTagNumber::Registers words{};
    {
        CUnitSession session(*m_link, *m_thread);
        // When the session cannot be held, nothing is read and the tag dialog never opens.
        if (!session.IsHeld())
            return;
        m_link->Connect();
        m_link->ReadRegisters(CTagNumber::kRegister, CTagNumber::kRegisterCount, words.data());
        RelockPasscode(*m_link);
    }
    QString tag = CTagNumber::FromRegisters(words, encoder);

    CTagDialog dialog(this);
    if (!dialog.EditTag(tag))
        return;
    // A tag left unchanged writes back exactly the words that were read, and an edited one is
    // re-encoded and cut to 16 bytes.
    const CTagNumber::Registers written = CTagNumber::ToWrite(tag, words, encoder);
    CUnitSession session(*m_link, *m_thread);
    session.WriteInMode(WRITE_MODE_PARAMETERS, this, [&] {
        m_link->WriteRegisters(CTagNumber::kRegister, CTagNumber::kRegisterCount, written.data());
    });
}

void CUtilityDialog::OnBnClickedLoopTest()
{
    CLoopTestDialog dialog(this);
    dialog.Run(*m_link, *m_thread);
}
