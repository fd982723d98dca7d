/*
 * Checks that RunCommand returns true when the command finishes normally and false when it throws.
 * A failure shows exactly one error box, which CScriptedPrompts records instead of showing. The
 * box carries the exception's text, a fixed text when the text is empty, or "Out of memory." for
 * std::bad_alloc.
 */
#include "foundation/CPrivateException.h"
#include "platform/RunCommand.h"
#include "support/CScriptedPrompts.h"

#include <gtest/gtest.h>

#include <new>

TEST(RunCommand, FailuresBecomeErrorBoxes)
{
    CScriptedPrompts prompts;
    bool ran = false;
    // A command that returns normally gives true and asks no prompt at all.
    EXPECT_TRUE(RunCommand(nullptr, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(prompts.Count(), 0u);

    EXPECT_FALSE(RunCommand(nullptr, [] { throw CPrivateException(QStringLiteral("Cannot open COM3")); }));
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, "Cannot open COM3");
    EXPECT_EQ(prompts.Last().style, MB_OK | MB_ICONERROR);

    // An exception with an empty text still adds one box, with the fallback message.
    EXPECT_FALSE(RunCommand(nullptr, [] { throw CPrivateException(QString()); }));
    ASSERT_EQ(prompts.Count(), 2u) << "a failure without a text is still told";
    EXPECT_EQ(prompts.Last().text, "No error message is available.");

    EXPECT_FALSE(RunCommand(nullptr, [] { throw std::bad_alloc(); }));
    ASSERT_EQ(prompts.Count(), 3u);
    EXPECT_EQ(prompts.Last().text, "Out of memory.");
    EXPECT_EQ(prompts.Last().style, MB_OK | MB_ICONERROR);
}

TEST(RunCommand, TheBoxShowsWhatFitsItsBuffer)
{
    CScriptedPrompts prompts;
    // A message that names a long path keeps its reason at the end.
    const QString pathMessage = QString(390, QLatin1Char('p')) + QStringLiteral(" reason");
    RunCommand(nullptr, [&] { throw CPrivateException(pathMessage); });
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Last().text, pathMessage);

    const QString longText(2000, QLatin1Char('x'));
    RunCommand(nullptr, [&] { throw CPrivateException(longText); });
    ASSERT_EQ(prompts.Count(), 2u);
    // The path message is 390 + 7 = 397 characters and comes through whole. The 2000-character
    // text is cut to its first 511, so the box's limit lies between these lengths.
    EXPECT_EQ(prompts.Last().text, longText.left(511));
}
