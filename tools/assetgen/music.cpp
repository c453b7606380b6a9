// The five tunes: their instruments, grooves, chords and forms, and write_music.
#include <cstdio>

#include "assetgen.h"
#include "frame/asset_paths.h"
#include "music_compose.h"
#include "music_instruments.h"

// Scales, as semitones of the seven degrees.
#define MAJOR      {0, 2, 4, 5, 7, 9, 11}
#define MINOR      {0, 2, 3, 5, 7, 8, 10}
#define DORIAN     {0, 2, 3, 5, 7, 9, 10}
#define LYDIAN     {0, 2, 4, 6, 7, 9, 11}
#define HIJAZ      {0, 1, 4, 5, 7, 8, 10}

// ---- bizjung.it: the title tune, a slow and misty jungle at night ---------

static const Groove biz_grooves[] = {
    // kick               snare               hat                 bass                perc                broken
    {"x.........x.....", "....x.......x...", "x.o.x.o.x.o.x.o.", "R-----.-R--F----", "D..t..T.D.t.T..t", nullptr},
    {"x.........x.....", "....x.......x..o", "x.o.x.oox.o.x.oo", "R-----F-R--F--O-", "D..tD.T.D.t.T.tt", nullptr},
};
static const Section biz_sections[] = {
    // name chords        play                                   groove seed density bars
    {'I', {4, 4, 4, 4}, PLAY_BASS | PLAY_CHORDS | PLAY_DRUMS | PLAY_FILL, 0, 0, 1, 1},
    {'A', {0, 5, 3, 4}, PLAY_ALL, 0, 0xB1A1, 2},
    {'B', {0, 5, 3, 4}, PLAY_ALL, 1, 0xB1A1, 2},
    {'C', {3, 4, 5, 2}, PLAY_ALL | PLAY_FILL, 1, 0xB1C3, 3},
    {'D', {5, 3, 0, 4}, PLAY_LEAD | PLAY_CHORDS | PLAY_PERC, 0, 0xB1D4, 1},
    {'E', {3, 4, 0, 0}, PLAY_ALL | PLAY_ENDING, 1, 0xB1E5, 2},
};

// The bell leads over a light bass, with a real kick, snare and hat on their
// own channels, so the tune carries on a small speaker.
static void add_biz_samples(Song &s)
{
    s.samples.push_back(inst_bell("bell", 1.4, 64));                                         // 1
    s.samples.push_back(inst_melodic("soft bass", 64, TIMBRE_SAW, TIMBRE_SOFT, 8, 0.01, 0.3, 0.7, 0.25, 30));
    s.samples.push_back(inst_drum("kick", DRUM_KICK, 11, 44));                               // 3
    s.samples.push_back(inst_drum("snare", DRUM_SNARE, 12, 46));                             // 4
    s.samples.push_back(inst_drum("hat", DRUM_HAT, 13, 40));                                 // 5
    s.samples.push_back(inst_drum("crash", DRUM_CRASH, 14, 34));                             // 6
    s.samples.push_back(inst_drum("log drum", DRUM_LOW_TOM, 15, 40));                        // 7
    s.samples.push_back(inst_drum("slap", DRUM_HIGH_TOM, 16, 36));                           // 8
    s.samples.push_back(inst_pad("mist pad", TIMBRE_SAW, 0.4, 20));                          // 9
}

static const Tune bizjung = {
    "Bizarre Jungle", 6, 100, 2, DORIAN, 16, 31, 8,
    {ROLE_LEAD, ROLE_BASS, ROLE_PAD_LOW, ROLE_PAD_MID, ROLE_PERC, ROLE_KICK, ROLE_SNARE, ROLE_HATS},
    {28, 32, 20, 44, 40, 32, 36, 44},
    biz_grooves, biz_sections, 6, "IABCDABCE",
    {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 0}, false, 2, 123,
    // The hook: up to the fifth and a step back, a call into the mist.
    "x...x.x.x.......", {0, 2, 4, 3}, 4,
};

// ---- waterfal.mod: the name-entry tune, calm water over stones ------------

static const Groove wf_grooves[] = {
    {"x...............", "........o.......", "x.o.x.o.x.o.x.o.", "R-------F-------", nullptr, nullptr},
    {"x.......x.......", "....o.......o...", "x.o.x.o.x.o.x.o.", "R---F---O---F---", nullptr, nullptr},
};
static const Section wf_sections[] = {
    {'I', {4, 4, 4, 4}, PLAY_BASS | PLAY_CHORDS | PLAY_DRUMS | PLAY_FILL, 0, 0, 1, 1},
    {'A', {0, 3, 5, 4}, PLAY_ALL, 0, 0x3A7E, 2},
    {'B', {0, 3, 5, 4}, PLAY_ALL, 1, 0x3A7E, 2},
    {'C', {5, 1, 3, 4}, PLAY_ALL, 1, 0x3C11, 2},
    {'D', {3, 4, 1, 4}, PLAY_ALL, 1, 0x3D52, 3},
    {'F', {5, 3, 1, 4}, PLAY_ALL | PLAY_FILL, 0, 0x3F37, 2},
    {'E', {3, 4, 0, 0}, PLAY_ALL | PLAY_ENDING, 0, 0x3E99, 1},
};

// A bright reedy flute high over the water, a glassy arpeggio and a ticking hat.
static void add_wf_samples(Song &s)
{
    s.samples.push_back(inst_melodic("flute", 32, TIMBRE_SAW, TIMBRE_REED, 12, 0.03, 0.3, 0.8, 0.3, 44));
    s.samples.push_back(inst_melodic("bass", 64, TIMBRE_SOFT, TIMBRE_SOFT, 8, 0.01, 0.4, 0.6, 0.25, 48));
    s.samples.push_back(inst_drum("kick", DRUM_KICK, 21, 40));
    s.samples.push_back(inst_drum("brush", DRUM_SHAKER, 22, 36));
    s.samples.push_back(inst_drum("hat", DRUM_HAT, 23, 32));
    s.samples.push_back(inst_drum("crash", DRUM_CRASH, 24, 30));
    s.samples.push_back(inst_melodic("ripple", 32, TIMBRE_ORGAN, TIMBRE_ORGAN, 8, 0.005, 0.25, 0.5, 0.3, 26));
}

static const Tune waterfal = {
    "waterfall", 6, 90, 7, LYDIAN, 19, 35, 4,
    {ROLE_LEAD, ROLE_BASS, ROLE_DRUMS, ROLE_ARP},
    {22, 34, 42, 26},
    wf_grooves, wf_sections, 7, "IABCDFE",
    {1, 2, 3, 4, 5, 0, 6, 0, 0, 7, 0}, true, 0, 85,
    // The hook: stepping up like water over stones, then a leap and a fall.
    "x.x.x...x...x...", {0, 1, 2, 4, 3}, 5,
};

// ---- fdn-arab.s3m: a game tune, a quick dance in the Hijaz mode -----------

static const Groove arab_grooves[] = {
    {"x.....x...x.....", "....x.......x...", "x.o.x.o.x.o.x.o.", "R..R..F.R..R..O.", "D..T..T.D.T.T..t", "0.1.2.1.0.1.2.3."},
    {"x.....x.x.x.....", "....x.......x.x.", "xoooxoooxoooxooo", "R..R..F.R.RF..O.", "D.tTt.T.D.tTT.tt", "0121012101210123"},
};
static const Section arab_sections[] = {
    {'I', {4, 4, 4, 4}, PLAY_BASS | PLAY_CHORDS | PLAY_DRUMS | PLAY_PERC | PLAY_FILL, 0, 0, 1, 1},
    {'A', {0, 6, 0, 4}, PLAY_ALL, 0, 0xA4AB, 3},
    {'B', {3, 6, 4, 0}, PLAY_ALL | PLAY_FILL, 1, 0xA4B7, 3},
    {'C', {5, 6, 0, 0}, PLAY_ALL, 1, 0xA4C2, 4},
    {'D', {0, 0, 6, 0}, PLAY_BASS | PLAY_PERC | PLAY_CHORDS, 0, 0, 2},
    {'F', {4, 3, 6, 0}, PLAY_ALL | PLAY_FILL, 1, 0xA4F5, 4},
    {'E', {3, 4, 6, 0}, PLAY_ALL | PLAY_ENDING, 1, 0xA4E0, 3},
};

static void add_arab_samples(Song &s)
{
    s.samples.push_back(inst_melodic("reed", 32, TIMBRE_REED, TIMBRE_REED, 14, 0.01, 0.2, 0.75, 0.3, 46));
    s.samples.push_back(inst_melodic("bass", 64, TIMBRE_SAW, TIMBRE_SOFT, 12, 0.005, 0.15, 0.5, 0.25, 56));
    s.samples.push_back(inst_drum("kick", DRUM_KICK, 31, 48));
    s.samples.push_back(inst_drum("clap", DRUM_CLAP, 32, 44));
    s.samples.push_back(inst_drum("shaker", DRUM_SHAKER, 33, 24));
    s.samples.push_back(inst_drum("crash", DRUM_CRASH, 34, 34));
    s.samples.push_back(inst_drum("doum", DRUM_LOW_TOM, 35, 50));
    s.samples.push_back(inst_drum("tek", DRUM_HIGH_TOM, 36, 40));
    s.samples.push_back(inst_pluck("oud", 0.5, 37, 36));
}

static const Tune fdnarab = {
    "Fizz du Nil", 6, 135, 4, HIJAZ, 12, 29, 8,
    {ROLE_LEAD, ROLE_ECHO, ROLE_BASS, ROLE_KICK, ROLE_SNARE, ROLE_HATS, ROLE_PERC, ROLE_BROKEN},
    {30, 46, 32, 32, 36, 40, 24, 42},
    arab_grooves, arab_sections, 7, "IABACDFAFBE",
    {1, 2, 3, 4, 5, 0, 6, 7, 8, 0, 9}, false, 4, 94,
    // The hook: a quick turn round the first note, then up and back down to it.
    "x.xxx...x.x.x...", {0, 1, 0, -1, 2, 1, 0}, 7,
};

// ---- gluppobe.mod: a game tune, bouncy and bright --------------------------

static const Groove glup_grooves[] = {
    {"x.......x.......", "....x.......x...", "..x...x...x...x.", "R.O.R.O.F.O.F.O.", nullptr, nullptr},
    {"x.....x.x.......", "....x.......x..x", "..x.x.x...x.x.x.", "R.ORR.O.F.OFF.O.", nullptr, nullptr},
};
static const Section glup_sections[] = {
    {'I', {4, 4, 4, 4}, PLAY_BASS | PLAY_DRUMS | PLAY_CHORDS | PLAY_FILL, 0, 0, 1, 1},
    {'A', {0, 3, 4, 0}, PLAY_ALL, 0, 0x61A0, 3},
    {'B', {5, 3, 1, 4}, PLAY_ALL | PLAY_FILL, 1, 0x61B3, 3},
    {'C', {3, 4, 2, 5}, PLAY_ALL, 1, 0x61C9, 4},
    {'D', {5, 3, 0, 4}, PLAY_LEAD | PLAY_BASS | PLAY_CHORDS, 0, 0x61D2, 2},
    {'E', {3, 4, 0, 0}, PLAY_ALL | PLAY_ENDING, 0, 0x61E1, 3},
};

static void add_glup_samples(Song &s)
{
    // A square lead that mellows as it sounds, with fewer harmonics than a
    // plain square: bright at the attack, soft over a whole game.
    s.samples.push_back(inst_melodic("square lead", 32, TIMBRE_SQUARE, TIMBRE_SOFT, 8, 0.003, 0.12, 0.6, 0.2, 44));
    s.samples.push_back(inst_melodic("bass", 64, TIMBRE_PULSE, TIMBRE_SOFT, 20, 0.003, 0.12, 0.45, 0.2, 58));
    s.samples.push_back(inst_drum("kick", DRUM_KICK, 41, 64));
    s.samples.push_back(inst_drum("snare", DRUM_SNARE, 42, 52));
    s.samples.push_back(inst_drum("hat", DRUM_HAT, 43, 30));
    s.samples.push_back(inst_drum("crash", DRUM_CRASH, 44, 34));
    s.samples.push_back(inst_melodic("chord", 32, TIMBRE_PULSE, TIMBRE_PULSE, 15, 0.003, 0.1, 0.7, 0.2, 24));
}

static const Tune gluppobe = {
    "Gluppo Bounce", 6, 140, 0, MAJOR, 24, 35, 4,
    {ROLE_LEAD, ROLE_BASS, ROLE_DRUMS, ROLE_ARP},
    {22, 34, 42, 26},
    glup_grooves, glup_sections, 6, "IABABCDCABE",
    {1, 2, 3, 4, 5, 0, 6, 0, 0, 7, 0}, true, 10, 99,
    // The hook: a bounce up the chord and a jump past it.
    "x..x..x.x.x.....", {0, 2, 4, 2, 5}, 5,
};

// ---- astraltr.mod: a game tune, a fast drive through the stars ------------

static const Groove astral_grooves[] = {
    {"x...x...x...x...", "....x.......x...", "..x...x...x...x.", "R.RRR.RRF.FFR.RO", nullptr, "0123012301230123"},
    {"x...x...x...x.x.", "....x.......x...", "x.x.x.x.x.x.x.x.", "R.RRO.RRF.FFO.OR", nullptr, "3210321032103210"},
};
static const Section astral_sections[] = {
    {'I', {6, 6, 6, 6}, PLAY_BASS | PLAY_DRUMS | PLAY_CHORDS | PLAY_FILL, 0, 0, 1, 1},
    {'A', {0, 5, 3, 4}, PLAY_ALL, 0, 0xA57A, 3},
    {'B', {0, 5, 6, 4}, PLAY_ALL | PLAY_FILL, 1, 0xA57B, 4},
    {'C', {3, 6, 0, 5}, PLAY_ALL, 1, 0xA57C, 2},
    {'D', {5, 5, 3, 4}, PLAY_LEAD | PLAY_CHORDS | PLAY_BASS, 0, 0xA57D, 1},
    {'F', {0, 6, 5, 4}, PLAY_ALL | PLAY_FILL, 1, 0xA57F, 4},
    {'E', {5, 6, 0, 0}, PLAY_ALL | PLAY_ENDING, 0, 0xA57E, 3},
};

static void add_astral_samples(Song &s)
{
    s.samples.push_back(inst_melodic("saw lead", 32, TIMBRE_SAW, TIMBRE_SOFT, 15, 0.003, 0.25, 0.55, 0.2, 42));
    s.samples.push_back(inst_melodic("bass", 64, TIMBRE_SAW, TIMBRE_SOFT, 20, 0.003, 0.1, 0.4, 0.2, 58));
    s.samples.push_back(inst_drum("kick", DRUM_KICK, 51, 64));
    s.samples.push_back(inst_drum("clap", DRUM_CLAP, 52, 50));
    s.samples.push_back(inst_drum("hat", DRUM_HAT, 53, 30));
    s.samples.push_back(inst_drum("crash", DRUM_CRASH, 54, 34));
    s.samples.push_back(inst_bell("star", 0.3, 26));
}

static const Tune astraltr = {
    "Astral Trip", 6, 150, 9, MINOR, 7, 24, 4,
    {ROLE_LEAD, ROLE_BASS, ROLE_DRUMS, ROLE_BROKEN},
    {22, 34, 42, 26},
    astral_grooves, astral_sections, 7, "IABACDABCFBE",
    {1, 2, 3, 4, 5, 0, 6, 0, 0, 0, 7}, true, 0, 93,
    // The hook: a repeated note that lifts off, then runs back down.
    "x.x.x.x.x..xx...", {0, 0, 2, 0, 4, 3, 2, 1}, 8,
};

// ---------------------------------------------------------------------------

enum Format { FORMAT_MOD, FORMAT_S3M, FORMAT_IT };

struct TuneFile {
    const char *const *path;
    const Tune *tune;
    void (*add_samples)(Song &);
    Format format;
};

static const TuneFile tune_files[] = {
    {&title_music_name, &bizjung, add_biz_samples, FORMAT_IT},
    {&highscore_music_name, &waterfal, add_wf_samples, FORMAT_MOD},
    {&game_music_names[0], &fdnarab, add_arab_samples, FORMAT_S3M},
    {&game_music_names[1], &gluppobe, add_glup_samples, FORMAT_MOD},
    {&game_music_names[2], &astraltr, add_astral_samples, FORMAT_MOD},
};

int write_music(const std::string &root)
{
    int failed = 0;
    for (const TuneFile &tf : tune_files) {
        Song s;
        tf.add_samples(s);
        for (Sample &smp : s.samples) {
            int v = (smp.volume * tf.tune->level + 50) / 100;
            smp.volume = v > 64 ? 64 : v;
        }
        compose(*tf.tune, s);
        std::string path = root + "/" + *tf.path;
        int rc = tf.format == FORMAT_MOD ? mod_write(path, s)
                 : tf.format == FORMAT_S3M ? s3m_write(path, s) : it_write(path, s);
        if (rc != 0) {
            fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            failed++;
        }
    }
    return failed;
}
