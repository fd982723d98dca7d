// The CSV report read back byte for byte: its fixed form, the code page of
// the language file (CP932, CP1252), the hide rule, and the failures that
// must never leave a silently shortened file.
#include "foundation/CCodePageEncoder.h"
#include "app/CReportCsvWriter.h"
#include "foundation/CPrivateException.h"
#include "foundation/Globals.h"
#include "params/CParameterEnumerationInterface.h"
#include "params/CSettings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

// English language file whose texts exercise the writer: the group text needs a CP1252-only
// character, one name holds quotes and a comma, and the CSV error message takes the path as %1!s!
// and a reason as %2!s!, with %n becoming the line break that the create-failure test expects
// after the quoted path.
const char* const kEnglishFile = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <application>Ombrix</application>
  <filetype>language</filetype>
  <language>English</language>
  <locale>en_US.UTF-8</locale>
  <group><text name="INPUT">Input é</text></group>
  <parameter>
    <text name="INPUT_CT1">CT primary</text>
    <text name="INPUT_CT2">CT "sec", ratio</text>
    <text name="INPUT_VT2">VT secondary</text>
  </parameter>
  <message>
    <text name="MSG_ERROR_CSV_FILE">Can't write the file "%1!s!".%n%2!s!</text>
  </message>
</root>
)";

// Japanese language file; its ja_JP locale selects CP932 through CCodePageForLocale, as
// CodePageTest checks, and only INPUT_CT1 has a name here.
const char* const kJapaneseFile = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <application>Ombrix</application>
  <filetype>language</filetype>
  <language>Japanese</language>
  <locale>ja_JP.UTF-8</locale>
  <group><text name="INPUT">入力</text></group>
  <parameter><text name="INPUT_CT1">CT一次</text></parameter>
</root>
)";

// Parameter numbers that the compared test expects to be reported under the INPUT_CT1 and
// INPUT_CT2 names.
constexpr int kCt1 = 32;
constexpr int kCt2 = 33;

class ReportCsvTest : public ::testing::Test
{
protected:
    // Writes the given text into the temporary folder and loads it as the current language, so the
    // code page of the later export follows it. An ASSERT here returns only from this helper, and
    // the test then goes on with the previous language.
    void LoadLanguage(const char* name, const char* content)
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        g_resourceDatabase.LoadLanguageFileFrom(m_dir.path(), QString::fromLatin1(name));
    }
    // A null compared set exports the reference alone, passing it twice with the compare flag off,
    // so each line has three fields. The file is written in the code page of the language loaded
    // last and read back as raw bytes. EXPECT is used because ASSERT cannot return a value.
    QByteArray Export(const CSettings& reference, const CSettings* compared, const QString& title, bool hide)
    {
        const QString path = m_dir.filePath(QStringLiteral("report.csv"));
        const QStringList lines =
            CReportCsvWriter::BuildLines(reference, compared ? *compared : reference, compared != nullptr, title, hide);
        CReportCsvWriter::WriteFile(path, lines, CReportCsvWriter::LanguageCodePage());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // The value text that the writer itself takes from the catalogue, turned into bytes so that it
    // can be spliced into the byte expectations.
    static QByteArray Value(int number, const CSettings& set)
    {
        return CParameterEnumerationInterface().GetValueText(number, set).toLatin1();
    }

    // Fresh for each test and removed with the fixture, so report.csv never carries over between
    // tests.
    QTemporaryDir m_dir;
};

// Splits the raw file into lines and checks that every line ends in CR LF. For "a\r\nb\r\n" the
// split gives "a\r", "b\r" and "", and the result is "a", "b"; a file without a final line break
// fails the first check.
QList<QByteArray> Lines(const QByteArray& content)
{
    QList<QByteArray> lines = content.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends too";
    lines.removeLast();
    for (QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r')) << line.constData();
        line.chop(1);
    }
    return lines;
}

} // namespace

TEST_F(ReportCsvTest, JapaneseReportIsWrittenInCp932WithCrLfAndNoByteOrderMark)
{
    LoadLanguage("Test.lng", kJapaneseFile);
    const CSettings reference;
    // No compared set, no title and the hide rule on.
    const QByteArray content = Export(reference, nullptr, {}, true);

    // The first bytes are the header itself, which proves that no byte order mark comes before it.
    ASSERT_TRUE(content.startsWith(";Group,Name,PC\r\n"));
    // Any "\n\n" would be a blank line or a bare LF line.
    EXPECT_FALSE(content.contains("\n\n"));
    const QByteArray ct1Line = QByteArray("\"\x93\xfc\x97\xcd\",\"CT\x88\xea\x8e\x9f\",\"") + Value(kCt1, reference)
        + "\"\r\n";
    EXPECT_TRUE(content.contains(ct1Line));

    // With the hide rule on, every line has a value; a line per applying parameter.
    const QList<QByteArray> lines = Lines(content);
    // Walks the catalogue from parameter 0 until NextIndex gives a negative number, and counts the
    // parameters whose value text is not empty. With hiding on, only those get a line, plus one
    // header line.
    const CParameterEnumerationInterface catalogue;
    int applying = 0;
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n))
        applying += catalogue.GetValueText(n, reference).isEmpty() ? 0 : 1;
    EXPECT_EQ(lines.size(), applying + 1);
    // Starts at 1 to skip the unquoted header; a trailing "" would be an empty quoted value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith('"') && lines[i].endsWith('"')) << lines[i].constData();
        EXPECT_FALSE(lines[i].endsWith("\"\"")) << "an empty value was written";
    }
}

TEST_F(ReportCsvTest, ComparedEnglishReportIsCp1252WithFourFieldsAndQuotesDoubled)
{
    LoadLanguage("Test.lng", kEnglishFile);
    const CSettings reference;
    CSettings compared;
    // Only kCt1 differs between the sets, by one, so its two value fields differ while the others
    // repeat.
    compared.SetWord(kCt1, static_cast<std::uint16_t>(reference.GetWord(kCt1) + 1));
    const QByteArray content = Export(reference, &compared, QStringLiteral("My unit"), true);

    // The title becomes the fourth header field; a plain title stays unquoted.
    ASSERT_TRUE(content.startsWith(";Group,Name,PC,My unit\r\n"));
    EXPECT_TRUE(content.contains("\"Input \xe9\",\"CT primary\",\"" + Value(kCt1, reference) + "\",\""
                                 + Value(kCt1, compared) + "\"\r\n"));
    // Each quote inside a field is doubled, and the comma stays inside the quoted field.
    EXPECT_TRUE(content.contains("\"Input \xe9\",\"CT \"\"sec\"\", ratio\",\"" + Value(kCt2, reference) + "\",\""
                                 + Value(kCt2, compared) + "\"\r\n"));
}

TEST_F(ReportCsvTest, AHeaderFieldWithACommaAQuoteOrALineBreakIsQuotedAsOneField)
{
    LoadLanguage("Test.lng", kEnglishFile);
    const CSettings reference;
    // Each pair holds a title and the header field expected for it. Commas, quotes and line breaks
    // force quoting, quotes are doubled, and LF or CR LF stays inside the quotes.
    const std::pair<const char*, const char*> titles[] = {
        {"Feld 2, Abgang 3", "\"Feld 2, Abgang 3\""},
        {"My \"best\" set; v1, final", "\"My \"\"best\"\" set; v1, final\""},
        {"\"quoted\" start", "\"\"\"quoted\"\" start\""},
        {"line1\nline2", "\"line1\nline2\""},
        {"line1\r\nline2", "\"line1\r\nline2\""}};
    for (const auto& [title, field] : titles) {
        SCOPED_TRACE(title);
        // Hiding is off here, and the set is compared with itself.
        const QByteArray content = Export(reference, &reference, QString::fromLatin1(title), false);
        // The trailing "\r\n\"" shows that the header ended after the field and the next line
        // began, so a line break inside the title did not split the header.
        EXPECT_TRUE(content.startsWith(QByteArray(";Group,Name,PC,") + field + "\r\n\""));
    }
}

TEST_F(ReportCsvTest, ATextTheCodePageCannotHoldIsWrittenAsQuestionMarksAndTheFileIsWhole)
{
    // Two characters that CP1252 lacks go into one name; each should become one '?'.
    QByteArray language(kEnglishFile);
    language.replace("VT secondary", "VT 日本");
    LoadLanguage("Test.lng", language.constData());
    // An older, longer file at the same path checks that writing truncates rather than overwrites
    // in place.
    const QString path = m_dir.filePath(QStringLiteral("old.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("a longer previous report that must not shine through at the end\r\n");
    }
    const CSettings reference;
    const QStringList lines = CReportCsvWriter::BuildLines(reference, reference, false, {}, true);
    CReportCsvWriter::WriteFile(path, lines, CReportCsvWriter::LanguageCodePage());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("\"Input \xe9\",\"VT ??\",\"" + Value(36, reference) + "\"\r\n"));
    // One CR LF per built line means that no line was dropped or shortened by the substitution.
    EXPECT_EQ(content.count("\r\n"), lines.size());
    EXPECT_TRUE(content.endsWith("\"\r\n"));
    EXPECT_FALSE(content.contains("previous"));
}

TEST_F(ReportCsvTest, AFileThatCannotBeCreatedIsReportedWithItsName)
{
    LoadLanguage("Test.lng", kEnglishFile);
    // The parent folder does not exist, so the file cannot be created. The message then carries
    // the path in quotes and the system's reason.
    const QString path = m_dir.filePath(QStringLiteral("missing/report.csv"));
    try {
        CReportCsvWriter::WriteFile(path, {QStringLiteral(";Group,Name,PC")}, QStringLiteral("CP1252"));
        FAIL() << "no error for a folder that does not exist";
    } catch (const CPrivateException& e) {
        EXPECT_TRUE(e.GetText().startsWith(QStringLiteral("Can't write the file \"") + path + QStringLiteral("\".\n")))
            << e.GetText().toStdString();
        EXPECT_TRUE(e.GetText().contains(QStringLiteral("No such file or directory")));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(CodePageTest, LocaleNamesMapToTheWindowsCodePages)
{
    // Plain, Windows-style and empty locale names are all accepted; anything not Japanese,
    // including an empty name, gives CP1252.
    EXPECT_EQ(CCodePageEncoder::CodePageForLocale(QStringLiteral("ja_JP.UTF-8")), QStringLiteral("CP932"));
    EXPECT_EQ(CCodePageEncoder::CodePageForLocale(QStringLiteral("Japanese")), QStringLiteral("CP932"));
    EXPECT_EQ(CCodePageEncoder::CodePageForLocale(QStringLiteral("Japanese_Japan.932")), QStringLiteral("CP932"));
    EXPECT_EQ(CCodePageEncoder::CodePageForLocale(QStringLiteral("en_US.UTF-8")), QStringLiteral("CP1252"));
    EXPECT_EQ(CCodePageEncoder::CodePageForLocale(QStringLiteral("English_United States.1252")),
              QStringLiteral("CP1252"));
    EXPECT_EQ(CCodePageEncoder::CodePageForLocale(QString()), QStringLiteral("CP1252"));
    // A code page iconv does not know falls back to CP1252.
    EXPECT_EQ(CCodePageEncoder(QStringLiteral("CP99999")).GetCodePage(), QStringLiteral("CP1252"));

    // CP932 keeps backslash and tilde, where Shift_JIS would not.
    EXPECT_EQ(CCodePageEncoder(QStringLiteral("CP932")).Encode(QStringLiteral("日本\\~")),
              QByteArray("\x93\xfa\x96\x7b\\~"));
    // Counts the characters replaced by '?'; here there are two.
    int substituted = 0;
    EXPECT_EQ(CCodePageEncoder(QStringLiteral("CP1252")).Encode(QStringLiteral("a日Σé"), &substituted),
              QByteArray("a??\xe9"));
    EXPECT_EQ(substituted, 2);
    // A character outside the Basic Multilingual Plane, held as a surrogate pair, gives one '?'
    // and not two.
    EXPECT_EQ(CCodePageEncoder(QStringLiteral("CP932")).Encode(QStringLiteral("\U0001F600x")), QByteArray("?x"));

    // Back from the code page; a lead byte without its trail byte becomes '?'.
    EXPECT_EQ(CCodePageEncoder(QStringLiteral("CP932")).Decode(QByteArray("\x93\xfa\x96\x7b\\~")),
              QStringLiteral("日本\\~"));
    // The trailing lead byte has no trail byte to pair with.
    EXPECT_EQ(CCodePageEncoder(QStringLiteral("CP932")).Decode(QByteArray("AB\x93")), QStringLiteral("AB?"));
    EXPECT_EQ(CCodePageEncoder(QStringLiteral("CP1252")).Decode(QByteArray("\xe9\x80")), QStringLiteral("é€"));
}

TEST(CodePageTest, ACharacterTheCodePageHoldsIsWrittenAsItWhetherComposedOrDecomposed)
{
    const CCodePageEncoder english(QStringLiteral("CP1252"));
    const CCodePageEncoder japanese(QStringLiteral("CP932"));
    // Starts at -1 so that the check below shows Encode sets the count to 0 when nothing was
    // replaced.
    int substituted = -1;
    // A base letter with a combining accent is composed before encoding, so it yields the code
    // page's single precomposed byte.
    EXPECT_EQ(english.Encode(QStringLiteral("cafe\u0301 re\u0301glage"), &substituted),
              QByteArray("caf\xe9 r\xe9glage"));
    EXPECT_EQ(substituted, 0);
    // 設定データ_バックアップ with デ, バ and プ decomposed.
    EXPECT_EQ(japanese.Encode(QStringLiteral("設定テ\u3099ータ_ハ\u3099ックアッフ\u309A")),
              QByteArray("\x90\xdd\x92\xe8\x83\x66\x81\x5b\x83\x5e_\x83\x6f\x83\x62\x83\x4e\x83\x41\x83\x62\x83\x76"));
    // CP1252 has no Angstrom sign but the letter it stands for.
    EXPECT_EQ(english.Encode(QStringLiteral("1 \u212B")), QByteArray("1 \xc5"));

    // What the code page holds as it stands keeps its own bytes, also beside
    // what it must compose: CP932 has the compatibility ideograph U+F929 and
    // the Angstrom sign, which composed would become 98 4E and a '?'.
    EXPECT_EQ(japanese.Encode(QStringLiteral("\uF929\u212Bテ\u3099")), QByteArray("\xfa\xe0\x81\xf0\x83\x66"));
    // What the code page lacks is a '?' for each composed code point, in either form alike.
    EXPECT_EQ(english.Encode(QStringLiteral("テ\u3099x"), &substituted), QByteArray("?x"));
    // The katakana and its combining mark compose to one code point, so they count as one
    // substitution.
    EXPECT_EQ(substituted, 1);
    // Two different decompositions of the same character encode alike because both are normalized
    // to one composed form first.
    EXPECT_EQ(english.Encode(QStringLiteral("e\u0301\u0323x")), english.Encode(QStringLiteral("\u1EB9\u0301x")));
}

TEST(CodePageTest, BytesCp1252LeavesUndefinedComeBackAsTheyWere)
{
    // A CP932 tag, "No.1 工場", read in English; and all five such bytes.
    const CCodePageEncoder encoder(QStringLiteral("CP1252"));
    // Decode maps each byte that CP1252 leaves undefined to the control code point of the same
    // value, and Encode maps it back. As a result, a tag written in another code page survives a
    // read and a write unchanged.
    const QByteArray tag("No.1 \x8D\x48\x8F\xEA");
    EXPECT_EQ(encoder.Decode(tag), QStringLiteral("No.1 \u008DH\u008F\u00EA"));
    EXPECT_EQ(encoder.Encode(encoder.Decode(tag)), tag);
    EXPECT_EQ(encoder.Decode(QByteArray("\x81\x8D\x8F\x90\x9D")), QStringLiteral("\u0081\u008D\u008F\u0090\u009D"));
    EXPECT_EQ(encoder.Encode(QStringLiteral("\u0081\u008D\u008F\u0090\u009D")), QByteArray("\x81\x8D\x8F\x90\x9D"));
}
