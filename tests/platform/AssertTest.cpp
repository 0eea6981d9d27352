/*
 * Checks what a fatal stop does: left alone it writes the message, line and file to standard error
 * and ends the process with exit code 3, while under ScopedFatalThrow it arrives as a FatalError
 * that a test can inspect. The death tests run the stop in a child process, so a handler set there
 * does not reach the other tests. The assert handler is shared by the whole process, but the file
 * named by a cReadingFile scope belongs to the thread that opened it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "Core/Assert.h"
#include "support/FatalCatcher.h"

namespace {

// The expected stop text is UTF-8 while plain literals here are cp932, so it is written as a u8
// literal; the cast is needed because std::string does not take char8_t.
std::string Utf8Message(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(FatalAssertionDeathTest, ShowsTheBoxPrintsLineAndFileAndStops) {
    // The stop reports the line of the statement below, so nothing may be inserted between the
    // two.
    const int line = __LINE__ + 1;
    // The expected text is a regular expression: the plus after "ASSERT : " repeats the space, so
    // padding before the line number matches too.
    EXPECT_EXIT(VANT_FATAL("パラメーターが異常です"), testing::ExitedWithCode(3),
                "\\[ERROR\\] " + Utf8Message(u8"パラメーターが異常です") + "\nASSERT : +" + std::to_string(line) +
                    ", .*AssertTest\\.cpp\n");
}

TEST(FatalAssertionDeathTest, FalseConditionStopsTrueConditionGoesOn) {
    EXPECT_EXIT(VANT_ASSERT(1 + 1 == 3, "構築失敗"), testing::ExitedWithCode(3), "ASSERT : ");
    // Runs in the test process itself, so a stop here would end the whole test program.
    VANT_ASSERT(1 + 1 == 2, "構築失敗");
}

void ReturningHandler(const char* message, int line, const char*) {
    std::fprintf(stderr, "handler saw line %d, %zu bytes\n", line, std::string(message).size());
}

TEST(FatalAssertionDeathTest, AHandlerThatReturnsStillStopsTheProgram) {
    // The handler's line has to come first and the usual ASSERT text after it; "(.|\n)*" lets
    // other output stand in between.
    EXPECT_EXIT(
        {
            Assert::SetHandler(ReturningHandler);
            VANT_FATAL("abc");
        },
        testing::ExitedWithCode(3), "handler saw line [0-9]+, 3 bytes\n(.|\n)*ASSERT : ");
}

TEST(FatalAssertion, ScopedFatalThrowTurnsItIntoAnExceptionAndRestoresTheHandler) {
    {
        ScopedFatalThrow fatal;
        // Two lines down is the VANT_ASSERT whose line the error must carry.
        const int line = __LINE__ + 2;
        try {
            VANT_ASSERT(false, "既に実体があります");
            FAIL() << "the assertion did not fire";
        } catch (const FatalError& error) {
            EXPECT_EQ(error.Message(), "既に実体があります");  // the cp932 bytes, unchanged
            EXPECT_EQ(error.Line(), line);
            EXPECT_NE(error.File().find("AssertTest.cpp"), std::string::npos);
        }
        EXPECT_THROW(VANT_FATAL("ファイルが読み込めませんでした"), FatalError);
        EXPECT_NO_THROW(VANT_ASSERT(true, "ポインタがNULLです"));
        {
            // Leaving this scope has to bring back the outer catcher; with the plain stop in
            // place, the next VANT_FATAL would end the test program.
            ScopedFatalThrow nested;
            EXPECT_THROW(VANT_FATAL("x"), FatalError);
        }
        EXPECT_THROW(VANT_FATAL("x"), FatalError);  // the outer one is back
    }
    // All catchers gone: the plain stop is in place again.
    EXPECT_EQ(Assert::SetHandler(nullptr), nullptr);
}

// The message a call stops with; "" when it returns.
std::string AssertStopMessage(const std::function<void()>& call) {
    // The caller must hold a ScopedFatalThrow, otherwise the stop ends the process before anything
    // can be caught.
    try {
        call();
    } catch (const FatalError& error) {
        return error.Message();
    }
    return "";
}

TEST(FatalAssertion, AReadingScopeNamesItsFileInEveryStopOfItsThreadUntilItEnds) {
    ScopedFatalThrow fatal;
    const auto stop = [] { VANT_FATAL("データが異常です"); };
    EXPECT_EQ(AssertStopMessage(stop), "データが異常です");
    {
        const Assert::cReadingFile course("Vant", "Rail002.bin");
        EXPECT_EQ(AssertStopMessage(stop), "データが異常です : Vant/Rail002.bin");
        {
            // With an empty folder the name stands alone, without a leading slash.
            const Assert::cReadingFile table("", "train_data.bin");
            EXPECT_EQ(AssertStopMessage(stop), "データが異常です : train_data.bin") << "the innermost scope names the file";
            // The read error names its own file, once.
            EXPECT_EQ(AssertStopMessage([] { Assert::FailFile("Vant/SE", "TrainStream000.sst", __LINE__, __FILE__); }),
                      "ファイルが読み込めませんでした : Vant/SE/TrainStream000.sst");
        }
        EXPECT_EQ(AssertStopMessage(stop), "データが異常です : Vant/Rail002.bin") << "the outer scope names it again";

        // Another thread reads no file of this one.
        std::string other;
        // The exception is caught inside the thread, since one that escaped would terminate the
        // program; join() finishes the write to other before it is read.
        std::thread([&] { other = AssertStopMessage(stop); }).join();
        EXPECT_EQ(other, "データが異常です");
    }
    // A scope left by the stop itself ends all the same.
    EXPECT_EQ(AssertStopMessage([] {
                  // The FatalError unwinds the lambda and so destroys this scope, which is why the
                  // next stop carries no file name.
                  const Assert::cReadingFile script("Vant/Comic", "Comic001.bin");
                  VANT_FATAL("オーバーロード");
              }),
              "オーバーロード : Vant/Comic/Comic001.bin");
    EXPECT_EQ(AssertStopMessage(stop), "データが異常です");
}

TEST(FatalAssertionDeathTest, TheStopBoxAndTheProgramsEndCarryTheFileName) {
    EXPECT_EXIT(
        {
            const Assert::cReadingFile course("Vant", "Rail002.bin");
            VANT_FATAL("古いマップです");
        },
        testing::ExitedWithCode(3), "\\[ERROR\\] " + Utf8Message(u8"古いマップです : Vant/Rail002.bin") + "\nASSERT : ");
}

}  // namespace
