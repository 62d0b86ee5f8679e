/*
 * Drives the sound page through its click handlers and checks three results of a press: the stored
 * number, the label and the mixer gain. Volumes are stored as whole percents and reach the mixer
 * as fractions. The second test skips the page and feeds stored values straight to
 * SoundSettings::apply().
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/SoundSettings.h"
#include "game/progress/PlayerPrefKeys.h"
#include "support/EngineFixture.h"

using engine::MixChannel;

class SoundSettingsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        prefs = engine::PreferenceStore::inMemory();
        engine::PreferenceStore::setCurrent(prefs.get());
    }
    void TearDown() override {
        // The gains sit on the one AudioEngine instance, so both go back to 1 instead of staying
        // where the last press left them.
        audio().setChannelGain(MixChannel::Music, 1);
        audio().setChannelGain(MixChannel::Effects, 1);
        EngineFixture::TearDown();
    }
    static engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }
    SoundSettings* page() {
        auto* o = engine::SceneObject::create("Sound");
        auto* s = o->addComponent<SoundSettings>();
        // The labels are wired before the frame runs, so the page's first update has somewhere to
        // write.
        s->musicText = engine::SceneObject::create("M")->addComponent<engine::Text>();
        s->effectsText = engine::SceneObject::create("E")->addComponent<engine::Text>();
        s->muteText = engine::SceneObject::create("X")->addComponent<engine::Text>();
        frame();
        return s;
    }
    std::unique_ptr<engine::PreferenceStore> prefs;
};

TEST_F(SoundSettingsTest, PressesAreStoredHeardAtOnceAndKeptInRange) {
    SoundSettings* s = page();
    EXPECT_EQ(s->musicText->text(), "100%") << "full volume until the player says otherwise";
    EXPECT_EQ(s->muteText->text(), "Sound: ON");
    // Two steps down from the default: 100 to 90 to 80, heard as a gain of 0.8.
    s->onClick_ChangeMusic(-10);
    s->onClick_ChangeMusic(-10);
    s->onClick_ChangeEffects(+10);
    EXPECT_EQ(prefs->getInt(PlayerPrefKeys::MUSIC_VOLUME), 80);
    EXPECT_EQ(s->musicText->text(), "80%");
    EXPECT_FLOAT_EQ(audio().channelGain(MixChannel::Music), 0.8f);
    EXPECT_EQ(prefs->getInt(PlayerPrefKeys::EFFECTS_VOLUME), 100) << "never past 100";
    // Twelve steps of 10 from 100 would reach -20, so the last two must stop at 0.
    for (int i = 0; i < 12; ++i) s->onClick_ChangeEffects(-10);
    EXPECT_EQ(s->effectsText->text(), "0%");
    EXPECT_FLOAT_EQ(audio().channelGain(MixChannel::Effects), 0.0f);

    // Mute has its own key and leaves the stored 80 alone, which is why unmuting can return to
    // 0.8.
    s->onClick_ToggleMute();
    EXPECT_EQ(prefs->getInt(PlayerPrefKeys::MUTE), 1);
    EXPECT_EQ(s->muteText->text(), "Sound: OFF");
    EXPECT_FLOAT_EQ(audio().channelGain(MixChannel::Music), 0.0f);
    s->onClick_ToggleMute();
    EXPECT_FLOAT_EQ(audio().channelGain(MixChannel::Music), 0.8f) << "unmuting brings the volume back";
}

TEST_F(SoundSettingsTest, TheStoredChoicesHoldAfterARestart) {
    prefs->setInt(PlayerPrefKeys::MUSIC_VOLUME, 30);
    prefs->setInt(PlayerPrefKeys::EFFECTS_VOLUME, 250);  // a hand-edited store
    // The stored 250 is held to 100 percent, a gain of 1.0.
    SoundSettings::apply(*prefs);
    EXPECT_FLOAT_EQ(audio().channelGain(MixChannel::Music), 0.3f);
    EXPECT_FLOAT_EQ(audio().channelGain(MixChannel::Effects), 1.0f);
    prefs->setInt(PlayerPrefKeys::MUTE, 1);
    SoundSettings::apply(*prefs);
    EXPECT_FLOAT_EQ(audio().channelGain(MixChannel::Effects), 0.0f);
}
