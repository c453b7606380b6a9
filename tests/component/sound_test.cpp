// The sound module on the harness's mixer window: playsound and its channels, the
// panning by game x, and the shared volume buttons.
#include <string>
#include <vector>

#include "harness.h"
#include "frame/display.h"
#include "frame/settings.h"
#include "sound/sound.h"

class Sound : public HarnessTest {};

TEST_F(Sound, PlaysoundOnTheMixer)
{
    use_sound = 0;
    playsound(SND_SELECT, -1);
    playsound(SND_FUSE, 2);
    EXPECT_TRUE(mix_log().empty());

    use_sound = 1;
    playsound(SND_SPLASH1, 1);
    harness_advance(1);
    playsound(SND_SPLASH2, 1);
    // The second sound cuts off the first on the same channel.
    EXPECT_EQ(harness_channel_sound(1), SND_SPLASH2);
    std::vector<MixCall> plays = mix_calls("Mix_PlayChannelTimed");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].channel, 1);
    EXPECT_EQ(plays[1].sound, SND_SPLASH2);
    EXPECT_EQ(plays[1].a, 0);    // played once
    EXPECT_EQ(plays[1].b, -1);   // no time limit
    std::vector<MixCall> pans = mix_calls("Mix_SetPanning");
    ASSERT_EQ(pans.size(), 2u);
    EXPECT_EQ(pans[1].channel, 1);
    EXPECT_EQ(pans[1].a, 255);
    EXPECT_EQ(pans[1].b, 255);

    // -1 takes the first free channel; channel 1 is busy.
    playsound(SND_SELECT, -1);
    playsound(SND_CONFIRM, -1);
    plays = mix_calls("Mix_PlayChannelTimed");
    EXPECT_EQ(plays[2].result, 0);
    EXPECT_EQ(plays[3].result, 2);
    // Once the select sound has played out, channel 0 is free again.
    harness_advance(harness_sound_length(SND_SELECT) + 1);
    EXPECT_EQ(harness_channel_sound(0), -1);
    playsound(SND_SELECT, -1);
    EXPECT_EQ(mix_calls("Mix_PlayChannelTimed").back().result, 0);
}

TEST_F(Sound, VolumeStepKeepsBothWithinLimitsAndAlwaysTellsTheMixer)
{
    struct Case {
        int effects, music, delta, want_effects, want_music;
    };
    const Case cases[] = {
        {8, 8, +1, 8, 8},
        {8, 5, +1, 8, 6},
        {0, 3, -1, 0, 2},
        {0, 0, -1, 0, 0},
        {7, 5, -1, 6, 4},
    };
    for (int sound : {1, 0}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "sound " << sound << " " << c.effects << "/" << c.music
                                            << " " << c.delta);
            use_sound = sound;
            effects_volume = c.effects;
            music_volume = c.music;
            mix_log_clear();
            volume_step(c.delta);
            EXPECT_EQ(effects_volume, c.want_effects);
            EXPECT_EQ(music_volume, c.want_music);
            ASSERT_EQ(mix_log().size(), 2u);
            EXPECT_EQ(mix_log()[0].call, "Mix_Volume");
            EXPECT_EQ(mix_log()[0].channel, -1);
            EXPECT_EQ(mix_log()[0].a, c.want_effects * 16);
            EXPECT_EQ(mix_log()[1].call, "Mix_VolumeMusic");
            EXPECT_EQ(mix_log()[1].a, c.want_music * 16);
        }
    }
}

// p = x * 255 / 640, left 255 - p and right p, after playsound has centred the
// channel; a place off the picture is heard at the nearer edge.
TEST_F(Sound, PlaysoundAtPansToTheGameXWithinTheEdges)
{
    struct Case {
        int x, left, right;
    };
    const Case cases[] = {
        {32, 243, 12}, {576, 26, 229}, {320, 128, 127}, {0, 255, 0},
        {640, 0, 255}, {-40, 255, 0}, {700, 0, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x));
        mix_log_clear();
        playsound_at(SND_EXPLOSION, CHANNEL_SPLASH, c.x);
        std::vector<MixCall> pans = mix_calls("Mix_SetPanning");
        ASSERT_EQ(pans.size(), 2u);
        EXPECT_EQ(pans[0].a, 255);
        EXPECT_EQ(pans[0].b, 255);
        EXPECT_EQ(pans[1].channel, CHANNEL_SPLASH);
        EXPECT_EQ(pans[1].a, c.left);
        EXPECT_EQ(pans[1].b, c.right);
        EXPECT_EQ(harness_channel_sound(CHANNEL_SPLASH), SND_EXPLOSION);
    }
    mix_log_clear();
    use_sound = 0;
    playsound_at(SND_EXPLOSION, CHANNEL_SPLASH, 100);
    centre_channel(CHANNEL_SPLASH);
    halt_sounds();
    halt_music();
    EXPECT_TRUE(mix_log().empty());
}
