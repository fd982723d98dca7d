/*
 * Holds one unit's parameter set as 16-bit words indexed by parameter number, with each 32-bit
 * value kept in two neighbouring words, low half first. Construction fills built-in defaults.
 * Upload and Download move the words over a Modbus link, and SaveFile and LoadFile move them
 * through a profile file. All four walk g_registerMap and use only the rows the device type's
 * capabilities admit. Upload and LoadFile fill a copy and assign it only when complete. Download
 * stays inside a write mode that it ends on every path, and errors surface as CPrivateException.
 */
#include "CSettings.h"

#include "CPrivateProfile.h"
#include "PasscodeProtocol.h"
#include "RegisterMap.h"
#include "comm/CModbusInterface.h"
#include "foundation/CMessageFormatter.h"
#include "foundation/CPrivateException.h"
#include "foundation/Globals.h"
#include "platform/MessageFormat.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Default-constructed during static initialisation, so it holds the defaults before main runs.
CSettings g_settings;

namespace {
struct DefaultWord
{
    int number;
    std::uint16_t value;
};

// The low half goes to word number and the high half to number + 1. The value is signed so that
// negative defaults can be listed.
struct DefaultDword
{
    int number;
    std::int32_t value;
};

constexpr DefaultWord kDefaultWords[] = {
    {4, 1},   {5, 3},   {6, 6},   {7, 100}, {8, 1},    {9, 3},   {10, 2},  {11, 100}, {12, 1},  {13, 4},
    {14, 2},  {15, 100}, {16, 1}, {17, 5},  {18, 7},   {19, 100}, {20, 3}, {21, 8},   {22, 9},  {23, 10},
    {24, 3},  {25, 12}, {26, 13}, {27, 14}, {31, 5},   {32, 5},  {33, 5},  {36, 110}, {38, 10}, {39, 10},
    {40, 150}, {41, 5}, {43, 10}, {44, 5},  {83, 1},   {84, 5},  {85, 1},  {87, 15},  {88, 35}, {91, 10},
    {92, 1},  {93, 4},  {94, 30}, {95, 30}, {103, 1},  {116, 1}, {118, 9}, {120, 1},  {123, 1}, {126, 1},
    {128, 600}, {129, 2}, {135, 1},
};

// Each entry fills two words, so entries must not share a word. For example, {81, -180} stores
// 0xFF4C in word 81 and 0xFFFF in word 82.
constexpr DefaultDword kDefaultDwords[] = {
    {34, 110},  {47, 5000},  {51, 30000}, {55, 1500}, {59, 1500}, {63, 1500}, {67, 10000},
    {71, 6500}, {73, 4500},  {75, 1000},  {79, 180},  {81, -180}, {194, 6500}, {196, 4500},
};

// Per analog-output channel: assignment, input at 0 % and input at 100 %.
struct ChannelDefaults
{
    std::int16_t assignment;
    std::int16_t input0;
    std::int16_t input100;
};

// Indexed by channel. Rows missing from the initialiser would be zero-filled.
constexpr ChannelDefaults kChannelDefaults[AOUT_CHANNEL_COUNT] = {
    {1, 0, 10000},  {2, 0, 10000},  {3, 0, 10000},      {5, 0, 10000},     {6, 0, 10000},
    {7, 0, 10000},  {11, 0, 10000}, {15, -10000, 10000}, {23, -5000, 5000}, {27, 0, 10000},
};

// Every word access goes through this check, so out-of-range numbers read as 0 and writes to them
// are dropped.
bool IsWordNumber(int number)
{
    return number >= 0 && number < PARAMETER_COUNT;
}
} // namespace

CSettings::CSettings()
{
    // SetDefaults leaves the device type alone, so it is set here first.
    m_deviceType.SetTypeIndex(5);
    SetDefaults();
}

// Overwrites only the listed words and the analog output blocks; every other word keeps its value.
void CSettings::SetDefaults()
{
    for (const DefaultWord& d : kDefaultWords)
        SetWord(d.number, d.value);
    for (const DefaultDword& d : kDefaultDwords)
        SetDword(d.number, static_cast<std::uint32_t>(d.value));
    for (int ch = 0; ch < AOUT_CHANNEL_COUNT; ++ch) {
        const ChannelDefaults& c = kChannelDefaults[ch];
        // Negative inputs are stored as their 16-bit pattern, for example -10000 as 55536.
        SetWord(AnalogOutputWordNumber(ch, AOUT_WORD_ASSIGNMENT), static_cast<std::uint16_t>(c.assignment));
        SetWord(AnalogOutputWordNumber(ch, AOUT_WORD_ADJUST_SPAN), 10000);
        SetWord(AnalogOutputWordNumber(ch, AOUT_WORD_INPUT0), static_cast<std::uint16_t>(c.input0));
        SetWord(AnalogOutputWordNumber(ch, AOUT_WORD_OUTPUT0), 400);
        SetWord(AnalogOutputWordNumber(ch, AOUT_WORD_INPUT100), static_cast<std::uint16_t>(c.input100));
        SetWord(AnalogOutputWordNumber(ch, AOUT_WORD_OUTPUT100), 2000);
        // Only the second word of each table pair gets 400; the first keeps what it held.
        for (int k = 0; k < AOUT_TABLE_POINTS; ++k)
            SetWord(AnalogOutputWordNumber(ch, AOUT_WORD_TABLE + 2 * k + 1), 400);
    }
}

std::uint16_t CSettings::GetWord(int number) const
{
    return IsWordNumber(number) ? m_words[static_cast<std::size_t>(number)] : 0;
}

void CSettings::SetWord(int number, std::uint16_t value)
{
    if (IsWordNumber(number))
        m_words[static_cast<std::size_t>(number)] = value;
}

// Halves out of range read as 0. For example, words 0x1388 and 0x0000 give 5000.
std::uint32_t CSettings::GetDword(int number) const
{
    return static_cast<std::uint32_t>(GetWord(number)) | (static_cast<std::uint32_t>(GetWord(number + 1)) << 16);
}

void CSettings::SetDword(int number, std::uint32_t value)
{
    // Both halves or neither: a pair that straddles the end is not half written.
    if (!IsWordNumber(number) || !IsWordNumber(number + 1))
        return;
    SetWord(number, static_cast<std::uint16_t>(value & 0xFFFF));
    SetWord(number + 1, static_cast<std::uint16_t>(value >> 16));
}

bool CSettings::HasCapability(std::uint32_t low, std::uint32_t high) const
{
    return m_deviceType.HasCapability(low, high);
}

// ---------------------------------------------------------------------------
// Upload and download

namespace {
// Units with the 32-bit capability and a version below this get each row written on its own rather
// than in blocks.
constexpr std::uint16_t kBlockByRowVersion = 101;

// For example, row 5 of 50 gives 10 %. Callers report each row by its own index and send 100
// themselves at the end.
double RowPercent(std::size_t row)
{
    return static_cast<double>(row) * 100.0 / REGISTER_MAP_ROWS;
}

bool Report(TransferProgressCallback callback, void* context, double percent)
{
    // A null callback never cancels. Otherwise a false return from the callback stops the
    // transfer.
    return callback == nullptr || callback(context, percent);
}

[[noreturn]] void ThrowTransferError(const QString& inner)
{
    // Wraps the inner text in the general Modbus error message, so every transfer failure reaches
    // callers in one form.
    throw CPrivateException(CMessageFormatter::Printf(QStringLiteral("MSG_ERROR_MODBUS_ALL"), {inner}));
}

} // namespace

bool CSettings::Upload(CModbusInterface& link, TransferProgressCallback callback, void* context)
{
    // Filled apart and taken over only when complete.
    CSettings result(*this);
    try {
        // The word order is read first so that 32-bit rows are read the way the unit stores them.
        const bool swap = ReadWordOrderIsHighFirst(link);
        CDeviceType unit;
        unit.ReadFromDevice(link);
        // The unit's own type replaces the copy's type, so the row filter below follows the unit.
        result.m_deviceType = unit;

        const std::uint64_t capabilities = result.m_deviceType.GetCapabilities();
        for (std::size_t i = 0; i < g_registerMap.size(); ++i) {
            const RegisterMapRow& row = g_registerMap[i];
            if (!row.AppliesTo(capabilities))
                continue;
            // Rows read straight into the copy's words at firstParameter. In Values32 rows, count
            // is the number of 32-bit values, two words each.
            std::uint16_t* words = &result.m_words[row.firstParameter];
            const int address = static_cast<int>(row.firstRegister);
            const int count = static_cast<int>(row.count);
            if (row.kind == RegisterMapRow::Values32)
                link.ReadRegisters32(address, count, words, swap);
            else
                link.ReadRegisters(address, count, words);
            // Cancelling drops the copy, so *this is unchanged.
            if (!Report(callback, context, RowPercent(i)))
                return false;
        }
    } catch (const CPrivateException& e) {
        ThrowTransferError(e.GetText());
    }
    *this = result;
    // The callback's answer to 100 % no longer matters.
    Report(callback, context, 100.0);
    return true;
}

// Enters the parameter write mode, writes the blocks, then ends the write mode with a relock. A
// throw or cancel after the request ends it quietly instead.
bool CSettings::Download(CModbusInterface& link, TransferProgressCallback callback, void* context)
{
    try {
        bool completed = false;
        try {
            const std::uint16_t on = WRITE_MODE_PARAMETERS;
            link.WriteRegisters(REGISTER_WRITE_MODE, 1, &on);
            completed = WriteBlocks(link, callback, context);
            // EndWriteMode runs inside the inner try, so a failure while ending also gets the
            // quiet end.
            if (completed)
                EndWriteMode(link);
        } catch (...) {
            // The write-mode request may have reached the unit even when its reply was lost.
            EndWriteModeQuietly(link);
            // The rethrown exception is wrapped below only if it is a CPrivateException; any other
            // kind passes through unwrapped.
            throw;
        }
        if (!completed) {
            // A broken transfer does not leave the unit open.
            EndWriteModeQuietly(link);
            return false;
        }
    } catch (const CPrivateException& e) {
        ThrowTransferError(e.GetText());
    }
    Report(callback, context, 100.0);
    return true;
}

// Refuses before writing anything if the unit's type differs from this set's, or if a DIP switch
// disagrees with the stored word.
bool CSettings::WriteBlocks(CModbusInterface& link, TransferProgressCallback callback, void* context) const
{
    const bool swap = ReadWordOrderIsHighFirst(link);
    CDeviceType unit;
    unit.ReadFromDevice(link);
    if (m_deviceType.IsDifferentType(unit))
        throw CPrivateException(CMessageFormatter(QStringLiteral("MSG_ERROR_DOWNLOAD_DIF_DEVICE")));

    std::uint16_t version = 0;
    link.ReadRegisters(REGISTER_VERSION, 1, &version);
    const std::uint64_t capabilities = m_deviceType.GetCapabilities();
    // For example, a 32-bit unit at version 100 writes row by row. From version 101, or without
    // the capability, rows are gathered until one marked endsBlock.
    const bool rowByRow = (capabilities & CAPABILITY_BIT32) != 0 && version < kBlockByRowVersion;

    bool skipInputRows = false;
    if ((capabilities & CAPABILITY_DIPSW) != 0) {
        std::uint16_t dipSwitch = 0;
        link.ReadRegisters(REGISTER_DIPSW, 1, &dipSwitch);
        // Only bit 0 of the switch counts, so the stored word must be exactly 0 or 1 to match.
        if ((dipSwitch & 1) != GetWord(PARAMETER_INPUT_DIPSW))
            throw CPrivateException(CMessageFormatter(QStringLiteral("MSG_ERROR_DOWNLOAD_DIF_DIPSW")));
        // With the switch at 0, the two input rows are left out.
        skipInputRows = GetWord(PARAMETER_INPUT_DIPSW) == 0;
    }

    // Each row lands at its register offset from blockStart. Gaps between rows stay zero from the
    // fill.
    std::array<std::uint16_t, REGISTER_BLOCK_MAX_WORDS> buffer{};
    bool blockOpen = false;
    std::uint32_t blockStart = 0;
    for (std::size_t i = 0; i < g_registerMap.size(); ++i) {
        const RegisterMapRow& row = g_registerMap[i];
        if (!row.AppliesTo(capabilities))
            continue;
        if (!blockOpen) {
            blockOpen = true;
            blockStart = row.firstRegister;
            buffer.fill(0);
        }
        // A skipped row closes the block, so the next applicable row opens a new one at its own
        // register.
        if (skipInputRows &&
            (row.firstRegister == REGISTER_INPUT_SYSTEM || row.firstRegister == REGISTER_INPUT2_CT1)) {
            blockOpen = false;
            continue;
        }
        const std::uint32_t offset = row.firstRegister - blockStart;
        const std::uint16_t* words = &m_words[row.firstParameter];
        if (row.kind == RegisterMapRow::Values32) {
            for (std::uint32_t v = 0; v < row.count; ++v) {
                const std::uint16_t low = words[2 * v];
                const std::uint16_t high = words[2 * v + 1];
                // High-first order swaps the halves, so 5000 goes out as 0x0000 then 0x1388.
                buffer[offset + 2 * v] = swap ? high : low;
                buffer[offset + 2 * v + 1] = swap ? low : high;
            }
        } else {
            for (std::uint32_t v = 0; v < row.count; ++v)
                buffer[offset + v] = words[v];
        }
        if (row.endsBlock || rowByRow) {
            // For example, a block starting at 100 that ends with a row at 110 of WordCount 4
            // writes 14 registers.
            const std::uint32_t count = row.firstRegister + row.WordCount() - blockStart;
            link.WriteRegisters(static_cast<int>(blockStart), static_cast<int>(count), buffer.data());
            blockOpen = false;
        }
        if (!Report(callback, context, RowPercent(i)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Parameter file

namespace {
const QString kFileSection = QStringLiteral("AVOCFG");
// The profile read of each value takes at most this many characters.
constexpr qsizetype kValueChars = 31;

QString DecimalText(long long value)
{
    // Any long long fits: at most 20 characters plus the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return QString::fromLatin1(text);
}

QString RegisterKey(std::uint32_t address)
{
    return QLatin1Char('L') + DecimalText(address);
}

QString IoKey(int index)
{
    return QStringLiteral("DeviceIO") + DecimalText(index);
}

// A decimal integer after optional blanks and a sign; text after it is
// ignored. Values outside -2^31 .. 2^32 - 1 are refused rather than wrapped.
bool ParseFileNumber(const QString& text, std::int64_t& value)
{
    const QByteArray bytes = text.toUtf8();
    const char* begin = bytes.constData();
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(begin, &end, 10);
    // errno is cleared first because strtoll sets it only on overflow. Text with no digits is also
    // refused.
    if (end == begin || errno == ERANGE)
        return false;
    // This range admits both the signed form SaveFile writes for 32-bit values and unsigned words.
    // For example, both -180 and 4294967116 pass.
    if (parsed < INT32_MIN || parsed > static_cast<long long>(UINT32_MAX))
        return false;
    value = parsed;
    return true;
}

std::int64_t ReadFileNumber(const CPrivateProfile& profile, const QString& key, const QString& defaultValue)
{
    std::int64_t value = 0;
    // A key the file lacks is read as defaultValue, and only its first kValueChars characters are
    // parsed.
    if (!ParseFileNumber(profile.GetString(kFileSection, key, defaultValue).left(kValueChars), value))
        throw CPrivateException(CMessageFormatter(QStringLiteral("MSG_ERROR_LOAD_PARAMETER_FORMAT")));
    return value;
}
} // namespace

bool CSettings::SaveFile(const QString& path) const
{
    // Keys that this set does not write stay as the file has them.
    CPrivateProfile profile;
    int error = 0;
    // A missing file (ENOENT) starts empty; any other load error stops before anything is written.
    if (!profile.Load(path, error, kMaxFileBytes) && error != ENOENT)
        throw CPrivateException(CMessageFormatter(QStringLiteral("MSG_ERROR_SAVE_PARAMETER"), error));

    const auto write = [&](const QString& key, long long value) { profile.WriteString(kFileSection, key, DecimalText(value)); };
    write(QStringLiteral("Model"), m_deviceType.GetModelCode());
    // Only the bits in DEVICE_OPTION_MASK are saved.
    write(QStringLiteral("DeviceExtension"), m_deviceType.GetOptionBits() & DEVICE_OPTION_MASK);
    for (int i = 0; i < DEVICE_IO_WORD_COUNT; ++i)
        write(IoKey(i), m_deviceType.GetIoWord(i));

    const std::uint64_t capabilities = m_deviceType.GetCapabilities();
    for (const RegisterMapRow& row : g_registerMap) {
        if (!row.AppliesTo(capabilities))
            continue;
        // Values32 rows step two parameter words per value; other rows step one.
        for (std::uint32_t i = 0; i < row.count; ++i) {
            const int parameter = static_cast<int>(row.firstParameter);
            if (row.kind == RegisterMapRow::Values32)
                write(RegisterKey(row.firstRegister + i),
                      static_cast<std::int32_t>(GetDword(parameter + 2 * static_cast<int>(i))));
            else
                write(RegisterKey(row.firstRegister + i), GetWord(parameter + static_cast<int>(i)));
        }
    }

    if (!profile.Save(path, error))
        throw CPrivateException(CMessageFormatter(QStringLiteral("MSG_ERROR_SAVE_PARAMETER"), error));
    return true;
}

bool CSettings::LoadFile(const QString& path)
{
    CPrivateProfile profile;
    int error = 0;
    if (!profile.Load(path, error, kMaxFileBytes)) {
        // EFBIG is reported as a format error, and other errors keep their code.
        if (error == EFBIG)
            throw CPrivateException(CMessageFormatter(QStringLiteral("MSG_ERROR_LOAD_PARAMETER_FORMAT")));
        throw CPrivateException(CMessageFormatter(QStringLiteral("MSG_ERROR_LOAD_PARAMETER"), error));
    }
    // Without its section the file is no parameter file (empty, or another
    // kind of text); reading it would leave a set of an unknown unit.
    if (!profile.HasSection(kFileSection))
        throw CPrivateException(CMessageFormatter(QStringLiteral("MSG_ERROR_LOAD_PARAMETER_FORMAT")));

    // Read into a copy: a file that fails half-way leaves this set as it was.
    CSettings loaded(*this);
    const auto word = [&](const QString& key, const QString& defaultValue) {
        // Only the low 16 bits are kept, so 65537 becomes 1.
        return static_cast<std::uint16_t>(ReadFileNumber(profile, key, defaultValue) & 0xFFFF);
    };
    // Model and device keys fall back to these defaults when missing; register keys get no
    // default.
    const std::uint16_t model = word(QStringLiteral("Model"), QStringLiteral("6101"));
    const std::uint16_t options = word(QStringLiteral("DeviceExtension"), QStringLiteral("0"));
    std::array<std::uint16_t, DEVICE_IO_WORD_COUNT> io{};
    for (int i = 0; i < DEVICE_IO_WORD_COUNT; ++i)
        io[static_cast<std::size_t>(i)] = word(IoKey(i), QStringLiteral("0"));
    // Takes exactly five I/O words, so DEVICE_IO_WORD_COUNT must be at least 5.
    loaded.m_deviceType = CDeviceType(model, options, io[0], io[1], io[2], io[3], io[4]);

    // A unit type that no supported type matches would load no words, and a
    // set of it could be neither shown, saved nor downloaded.
    const std::uint64_t capabilities = loaded.m_deviceType.GetCapabilities();
    if (capabilities == 0)
        throw CPrivateException(CMessageFormatter(QStringLiteral("MSG_ERROR_LOAD_PARAMETER_FORMAT")));
    for (const RegisterMapRow& row : g_registerMap) {
        if (!row.AppliesTo(capabilities))
            continue;
        for (std::uint32_t i = 0; i < row.count; ++i) {
            const std::int64_t value = ReadFileNumber(profile, RegisterKey(row.firstRegister + i), QString());
            const int parameter = static_cast<int>(row.firstParameter);
            if (row.kind == RegisterMapRow::Values32)
                loaded.SetDword(parameter + 2 * static_cast<int>(i), static_cast<std::uint32_t>(value & 0xFFFFFFFF));
            else
                loaded.SetWord(parameter + static_cast<int>(i), static_cast<std::uint16_t>(value & 0xFFFF));
        }
    }
    *this = loaded;
    return true;
}
