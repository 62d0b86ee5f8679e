/*
 * Runs the desktop consent store against a consent.json written into a fresh temp folder: a
 * readable answer, a cut-off one and a reset. The tests write the file before building the object,
 * then check both what the object reports and what is left on disk. Folders are cleared at the
 * start too, since an aborted run may leave its files behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log/Log.h"
#include "sdk/desktop/DesktopConsent.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;

namespace {

TEST(DesktopConsent, AKeptAnswerNeedsNoFormAndPrivacyOptionsAreRequired) {
    const fs::path dir = tempPath("consent-kept");
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the constructor runs.
    std::ofstream(dir / "consent.json") << R"({"consent": "denied"})";
    auto c = std::make_shared<sdk::DesktopConsent>(dir);
    ASSERT_TRUE(c->answer().has_value());
    EXPECT_FALSE(*c->answer());
    std::atomic<int> answered{0};
    // A success adds 1 and an error 100, so two clean callbacks give exactly 2, while one error
    // gives at least 100 and also ends the wait below.
    c->requestConsentInfoUpdate({}, [&](std::optional<sdk::ConsentError> e) { answered += e ? 100 : 1; });
    c->loadAndShowConsentFormIfRequired([&](std::optional<sdk::ConsentError> e) { answered += e ? 100 : 1; });
    // Answers come from the SDK's thread.
    for (int i = 0; i < 2000 && answered.load() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(answered.load(), 2);
    EXPECT_EQ(c->privacyOptionsRequirementStatus(), sdk::PrivacyOptionsRequirementStatus::Required);
    fs::remove_all(dir);
}

TEST(DesktopConsent, ADamagedAnswerIsSetAsideWithOneMessage) {
    const fs::path dir = tempPath("consent-damaged");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "consent.json") << "{\"consent\": tru";
    // Capturing starts before the constructor runs, so its messages are counted too.
    engine::LogCapture log;
    sdk::DesktopConsent c(dir);
    EXPECT_FALSE(c.answer().has_value()) << "never read as a choice";
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "consent.json"));
    EXPECT_TRUE(fs::exists(dir / "consent.json.corrupt"));
    fs::remove_all(dir);
}

TEST(DesktopConsent, ResetForgetsTheAnswer) {
    const fs::path dir = tempPath("consent-reset");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "consent.json") << R"({"consent": "granted"})";
    sdk::DesktopConsent c(dir);
    c.reset();
    EXPECT_FALSE(c.answer().has_value());
    EXPECT_FALSE(fs::exists(dir / "consent.json"));
    EXPECT_EQ(c.privacyOptionsRequirementStatus(), sdk::PrivacyOptionsRequirementStatus::Unknown);
    fs::remove_all(dir);
}

}  // namespace
