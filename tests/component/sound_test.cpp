// The sound module on the harness's mixer window: playsound and its channels, the
// panning by game x, the bounded wait for a channel, and the shared volume buttons.
#include <string>
#include <vector>

#include "harness.h"
#include "frame/assets.h"
#include "frame/platform.h"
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

// A sound's length from its bytes and the format the mixer opened (22050 Hz,
// 16-bit stereo here), rounded up to whole ms.
TEST_F(Sound, TheLengthOfASoundComesFromItsBytesAndTheOpenedFormat)
{
    for (int s : {SND_SELECT, SND_CAN_SHAKE, SND_BIGEXPLOSION}) {
        Uint32 want = (Uint32)(((Uint64)sounds[s]->alen * 1000 + 88199) / 88200);
        EXPECT_EQ(sound_length_ms(sounds[s]), want) << "sound " << s;
        EXPECT_GT(want, 0u);
    }
    EXPECT_EQ(sound_length_ms(nullptr), 0u);
}

// The wait lasts while the channel plays, in whole steps and at least one; on a
// device that takes no sound it ends once the sound's length and one 45 ms frame
// have passed since it started. With sound off there is no wait.
TEST_F(Sound, AWaitForAChannelEndsWithTheSoundOrItsLengthAndOneFrame)
{
    const Uint32 shake = sound_length_ms(sounds[SND_CAN_SHAKE]);
    struct Case {
        bool stalled;
        Uint32 late;  // ms between the start of the sound and the wait
        int step;
        Uint32 until;  // when the wait ends, from the start of the sound
    };
    auto steps_to = [](Uint32 from, Uint32 at_least, int step) {
        Uint32 t = from + step;
        while (t < at_least)
            t += step;
        return t;
    };
    const Case cases[] = {
        {false, 0, 100, steps_to(0, harness_sound_length(SND_CAN_SHAKE), 100)},
        {false, 70, 30, steps_to(70, harness_sound_length(SND_CAN_SHAKE), 30)},
        {true, 0, 100, steps_to(0, shake + 45, 100)},
        {true, 70, 30, steps_to(70, shake + 45, 30)},
        {true, shake + 200, 30, shake + 230},  // long over already: the one step
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stalled ? "stalled" : "consuming") << ", " << c.late
                                        << " ms late, steps of " << c.step);
        harness_reset();
        harness_stall_audio(c.stalled);
        playsound(SND_CAN_SHAKE, CHANNEL_SPRAY);
        harness_advance(c.late);
        wait_for_channel(CHANNEL_SPRAY, c.step);
        EXPECT_EQ(harness_now(), c.until);
        EXPECT_EQ(channel_playing(CHANNEL_SPRAY), c.stalled ? 1 : 0);
    }

    harness_reset();
    harness_stall_audio(true);
    playsound(SND_CAN_SHAKE, CHANNEL_SPRAY);
    use_sound = 0;
    wait_for_channel(CHANNEL_SPRAY, 100);
    EXPECT_EQ(harness_now(), 0u);
    EXPECT_EQ(channel_playing(CHANNEL_SPRAY), 0);
}
