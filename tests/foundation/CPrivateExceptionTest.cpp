/*
 * Checks how exception texts reach callers and how message texts are built from a small language
 * file. The MessageTexts fixture writes four templates and loads them into the global resource
 * database. Its TearDown empties that database so later tests see no leftover messages. Other
 * tests cover copying text into a caller's buffer, catching by the base class, and formatting from
 * a key, a system error code and inserts. They also cover the text for a key the file lacks, and
 * string-table lookups of unknown ids.
 */
#include "LanguageFileFixture.h"

#include "foundation/CMessageFormatter.h"
#include "foundation/CPrivateException.h"
#include "foundation/CStringTable.h"
#include "foundation/Globals.h"
#include "platform/SystemErrorText.h"

#include <cerrno>

namespace {

class MessageTexts : public LanguageFileFixture
{
protected:
    void SetUp() override
    {
        LanguageFileFixture::SetUp();
        WriteFile("m.lng", LanguageFile("<message>"
                                        "<text name=\"WITH_CODE\">Cannot open.%n%1</text>"
                                        "<text name=\"TWO\">%1 of %2!d! (%3)</text>"
                                        "<text name=\"PERCENT\">50%% %1</text>"
                                        "<text name=\"PRINTF\">Model %d, options %d</text>"
                                        "</message>"));
        g_resourceDatabase.LoadLanguageFileFrom(Dir(), "m.lng");
    }
    void TearDown() override
    {
        g_resourceDatabase.CreateEmpty();
        LanguageFileFixture::TearDown();
    }
};

} // namespace

TEST(PrivateException, GetErrorMessageCutsToTheBuffer)
{
    const CPrivateException e(QString("0123456789ABCDEFGHIJ"));
    char16_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    unsigned help = 77;
    // A buffer of 10 takes 9 characters and a terminator, and the element after it is left
    // untouched. The help context is not written.
    EXPECT_TRUE(e.GetErrorMessage(buffer, 10, &help));
    EXPECT_EQ(QString::fromUtf16(buffer), "012345678");
    EXPECT_EQ(buffer[10], u'#');
    EXPECT_EQ(help, 77u);

    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // A size of 0 or a null buffer fails without writing anything, while a size of 1 yields just
    // the terminator.
    EXPECT_FALSE(e.GetErrorMessage(buffer, 0));
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_FALSE(e.GetErrorMessage(nullptr, 10));
    EXPECT_TRUE(e.GetErrorMessage(buffer, 1));
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(buffer[1], u'#');

    const CPrivateException shortText(u"abc");
    EXPECT_TRUE(shortText.GetErrorMessage(buffer, 16));
    EXPECT_EQ(QString::fromUtf16(buffer), "abc");
}

TEST(PrivateException, ThrownByValueCaughtAsCException)
{
    // A null text gives an empty message rather than failing.
    EXPECT_EQ(CPrivateException(static_cast<const char16_t*>(nullptr)).GetText(), "");
    try {
        throw CPrivateException(u"failed");
    } catch (const CException& e) {
        char16_t buffer[32];
        ASSERT_TRUE(e.GetErrorMessage(buffer, 32));
        EXPECT_EQ(QString::fromUtf16(buffer), "failed");
        EXPECT_STREQ(e.what(), "failed");
    }
    // what() returns the text as UTF-8, so non-ASCII characters survive.
    EXPECT_STREQ(CPrivateException(QString::fromUtf8("通信エラー")).what(), "通信エラー");
}

TEST_F(MessageTexts, FormatterFromKeyCodeAndInserts)
{
    // A key alone gives its template unformatted.
    EXPECT_EQ(CMessageFormatter(QString("TWO")).GetText(), "%1 of %2!d! (%3)");
    EXPECT_EQ(CMessageFormatter(QString("PERCENT")).GetText(), "50%% %1");

    EXPECT_EQ(CMessageFormatter(ENOENT).GetText(), SystemErrorText(ENOENT));
    // Code 0 gives an empty text, not a system message.
    EXPECT_EQ(CMessageFormatter(0).GetText(), "");

    // Key and code: insert 1 is the system text, line break included.
    EXPECT_EQ(CMessageFormatter("WITH_CODE", ENOENT).GetText(), "Cannot open.\n" + SystemErrorText(ENOENT));
    // An unknown error code gives an empty system text, so insert 1 is blank.
    EXPECT_EQ(CMessageFormatter("WITH_CODE", 987654).GetText(), "Cannot open.\n");
    // Only one insert exists for a key and a code.
    EXPECT_EQ(CMessageFormatter("TWO", EACCES).GetText(), SystemErrorText(EACCES) + " of  ()");

    // Inserts may mix strings and numbers. Missing inserts become empty, and %% becomes % only
    // once the template is formatted.
    EXPECT_EQ(CMessageFormatter("TWO", {"ReadHoldingRegister", 9601, 1}).GetText(), "ReadHoldingRegister of 9601 (1)");
    EXPECT_EQ(CMessageFormatter("TWO", {1, "x"}).GetText(), "1 of x ()");
    EXPECT_EQ(CMessageFormatter("PERCENT", {"done"}).GetText(), "50% done");

    const CPrivateException e(CMessageFormatter("TWO", {"a", 2, "c"}));
    EXPECT_EQ(e.GetText(), "a of 2 (c)");
    // Printf fills printf-style %d conversions rather than numbered inserts.
    EXPECT_EQ(CMessageFormatter::Printf("PRINTF", {12, 3}).GetText(), "Model 12, options 3");
}

// A message the language file lacks (an old or a user's own file, or none
// loaded) is never told with an empty text: its key, then what it would
// have carried.
TEST_F(MessageTexts, AMissingMessageGivesItsKeyAndItsInserts)
{
    // The fallback is the key alone; a known error code adds ": " and its trimmed text, and
    // inserts are joined by ", ".
    EXPECT_EQ(CMessageFormatter(QString("NONE")).GetText(), "NONE");
    EXPECT_EQ(CMessageFormatter("NONE", ENOENT).GetText(), "NONE: " + SystemErrorText(ENOENT).trimmed());
    EXPECT_EQ(CMessageFormatter("NONE", 987654).GetText(), "NONE");
    const QString inner = CMessageFormatter("INNER", {"Read Holding Registers", 5736, 1}).GetText();
    EXPECT_EQ(inner, "INNER: Read Holding Registers, 5736, 1");
    EXPECT_EQ(CMessageFormatter::Printf("OUTER", {inner}).GetText(), "OUTER: " + inner);
}

// Id 0, a negative id and an id beyond the table all give an empty string.
TEST(StringTable, UnknownIdsAreEmpty)
{
    EXPECT_EQ(CStringTable::LoadString(0), "");
    EXPECT_EQ(CStringTable::LoadString(-1), "");
    EXPECT_EQ(CStringTable::LoadString(123456), "");
}
