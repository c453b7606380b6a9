// The composer: chords, grooves and each tune's hook into tracker patterns.
#include "music_compose.h"
#include "music_instruments.h"
#include "synth.h"

#include <algorithm>
#include <cmath>

enum { STEPS = 16, BARS = 4 };

static int mod7(int v)
{
    return ((v % 7) + 7) % 7;
}

static int div7(int v)
{
    return (v - mod7(v)) / 7;
}

// Semitones above the tonic of scale step m (0 = tonic, 7 = octave up).
static int step_semis(const Tune &t, int m)
{
    return t.scale[mod7(m)] + 12 * div7(m);
}

// Scale step of chord tone k (0 root, 1 third, 2 fifth, 3 octave) of a chord.
static int chord_step(int degree, int k)
{
    return k == 3 ? degree + 7 : degree + 2 * k;
}

static bool is_chord_tone(int m, int degree)
{
    int d = mod7(m - degree);
    return d == 0 || d == 2 || d == 4;
}

// Folds a note into [low, high] by octaves.
static int fold(int note, int low, int high)
{
    while (note > high)
        note -= 12;
    while (note < low)
        note += 12;
    return note;
}

struct Writer {
    const Tune *t;
    const Song *s;
    Pattern *p;
};

// Puts a note; the volume is left out when it equals the sample's default,
// which keeps MOD cells free for effects.
static void put_note(Writer &w, int row, int ch, int note, int sample, int volume)
{
    if (row < 0 || row >= SONG_ROWS || ch < 0 || sample == 0)
        return;
    Cell &c = w.p->cells[row][ch];
    c.note = note;
    c.sample = sample;
    // Volumes are relative to the sample's own: 64 plays it at its default.
    int def = w.s->samples[sample - 1].volume;
    int v = (volume * def + 32) / 64;
    c.volume = (v == def) ? VOLUME_NONE : v;
}

static void put_cut(Writer &w, int row, int ch)
{
    if (row < 0 || row >= SONG_ROWS || ch < 0)
        return;
    Cell &c = w.p->cells[row][ch];
    c = Cell{NOTE_CUT, 0, VOLUME_NONE, FX_NONE, 0};
}

static void put_effect(Writer &w, int row, int ch, Effect fx, int param)
{
    if (row < 0 || row >= SONG_ROWS || ch < 0)
        return;
    Cell &c = w.p->cells[row][ch];
    if (c.effect != FX_NONE || c.note == NOTE_CUT)
        return;
    if (w.t->volumes_in_effects && c.volume != VOLUME_NONE)
        return;   // MOD: the volume already takes the effect slot
    c.effect = fx;
    c.param = param;
}

static int channel_of(const Tune &t, Role r)
{
    for (int c = 0; c < t.channels; c++)
        if (t.roles[c] == r)
            return c;
    return -1;
}

// ---- melody ---------------------------------------------------------------

struct Note {
    int row, step;   // step: scale step of the melody
};

// The chord tone nearest to m (ties go up).
static int nearest_chord_tone(int m, int degree, int lo, int hi)
{
    for (int d = 0; d < 7; d++) {
        if (m + d <= hi && is_chord_tone(m + d, degree))
            return m + d;
        if (m - d >= lo && is_chord_tone(m - d, degree))
            return m - d;
    }
    return m;
}

static int clampi(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// What a bar of the lead plays. Every lead is built from its tune's hook, a
// one-bar motif written once in the tune's table (Tune::hook_rhythm, hook):
// a section states it, answers it, brings it back over a later chord, and
// closes on the chord's root.
enum HookBar {
    HOOK_STATE,    // the motif's moves from a chord tone of the bar's chord
    HOOK_ANSWER,   // the same rhythm, its moves upside down, from the last note
    HOOK_RETURN,   // the motif again, moved onto the chord tone nearest the last note
    HOOK_CLOSE     // a few notes down or up to the chord's root, landing on a long one
};

// The order of the bars in a four-bar section; the section's seed picks the
// plan, so sections differ while each carries the hook three times. The last
// section closes over two bars, its final chord alone on the last.
static const HookBar hook_plans[2][BARS] = {
    {HOOK_STATE, HOOK_ANSWER, HOOK_RETURN, HOOK_CLOSE},
    {HOOK_STATE, HOOK_RETURN, HOOK_ANSWER, HOOK_CLOSE},
};
static const HookBar hook_ending[BARS] = {HOOK_STATE, HOOK_ANSWER, HOOK_CLOSE, HOOK_CLOSE};

// Melody of one four-bar section as a list of onsets.
static std::vector<Note> make_melody(const Tune &t, const Section &sec)
{
    // Range in scale steps.
    int lo = -14, hi = 21;
    while (12 + t.key + step_semis(t, lo) < t.lead_low)
        lo++;
    while (12 + t.key + step_semis(t, hi) > t.lead_high)
        hi--;
    bool hook_onset[STEPS], close_onset[STEPS];
    for (int i = 0; i < STEPS; i++) {
        hook_onset[i] = t.hook_rhythm[i] == 'x';
        close_onset[i] = i == 0 || i == 4 || (i == 6 && sec.density > 2) || i == 8;
    }
    song_require(hook_onset[0], "a hook starts on its bar's first step");
    bool final_section = (sec.play & PLAY_ENDING) != 0;
    const HookBar *plan = final_section ? hook_ending : hook_plans[sec.seed % 2];
    // Where the statement starts: the chord tone nearest the middle of the range,
    // or a third higher, by the seed.
    int start = nearest_chord_tone((lo + hi) / 2 + (sec.seed / 2 % 2) * 2, sec.chords[0], lo, hi);

    std::vector<Note> out;
    int m = start;
    for (int bar = 0; bar < BARS; bar++) {
        int chord = sec.chords[bar];
        HookBar kind = plan[bar];
        if (kind != HOOK_CLOSE) {
            // The bar's first note, then the hook's moves from it (inverted in
            // an answer); the whole bar moves by an octave if it would leave the range.
            int anchor = kind == HOOK_STATE ? nearest_chord_tone(start, chord, lo, hi)
                                            : nearest_chord_tone(m, chord, lo, hi);
            int sign = kind == HOOK_ANSWER ? -1 : 1;
            int low = 0, high = 0;
            for (int k = 0; k < t.hook_notes; k++) {
                low = std::min(low, sign * t.hook[k]);
                high = std::max(high, sign * t.hook[k]);
            }
            while (anchor + high > hi && anchor + low - 7 >= lo)
                anchor -= 7;
            while (anchor + low < lo && anchor + high + 7 <= hi)
                anchor += 7;
            int k = 0;
            for (int i = 0; i < STEPS; i++) {
                if (!hook_onset[i])
                    continue;
                m = anchor + sign * t.hook[k < t.hook_notes ? k : t.hook_notes - 1];
                k++;
                // A strong step keeps to the chord: the motif bends, not breaks.
                if (i % 4 == 0 && !is_chord_tone(m, chord))
                    m = nearest_chord_tone(m, chord, lo, hi);
                m = clampi(m, lo, hi);
                out.push_back(Note{bar * STEPS + i, m});
            }
            continue;
        }
        bool last_bar = final_section && bar == BARS - 1;
        // Head for the chord root, arriving on the last onset.
        int target = m;
        for (int d = 0; d < 7; d++) {
            if (mod7(m - d - chord) == 0 && m - d >= lo) {
                target = m - d;
                break;
            }
            if (mod7(m + d - chord) == 0 && m + d <= hi) {
                target = m + d;
                break;
            }
        }
        for (int i = 0; i < STEPS; i++) {
            if (!close_onset[i] || (last_bar && i > 0))
                continue;
            bool last = true;
            for (int j = i + 1; j < STEPS; j++)
                last = last && !close_onset[j];
            m = last || last_bar ? target : m + (target > m ? 1 : target < m ? -1 : 0);
            out.push_back(Note{bar * STEPS + i, clampi(m, lo, hi)});
        }
    }
    return out;
}

static void write_melody(Writer &w, const Tune &t, const Section &sec, bool ending)
{
    int lead = channel_of(t, ROLE_LEAD), echo = channel_of(t, ROLE_ECHO);
    std::vector<Note> mel = make_melody(t, sec);
    for (size_t i = 0; i < mel.size(); i++) {
        int row = mel[i].row;
        int next = i + 1 < mel.size() ? mel[i + 1].row : SONG_ROWS;
        bool last = i + 1 == mel.size();
        int len = next - row;
        int hold = last ? len : len > 8 ? 6 : len;
        int note = 12 + t.key + step_semis(t, mel[i].step);
        int vol = row % 4 == 0 ? 64 : 50;
        for (int pass = 0; pass < 2; pass++) {
            int ch = pass == 0 ? lead : echo;
            int delay = pass == 0 ? 0 : 3;
            int v = pass == 0 ? vol : vol * 2 / 5;
            if (ch < 0)
                continue;
            put_note(w, row + delay, ch, note, t.kit.lead, v);
            if (hold >= 6 && pass == 0)
                for (int k = 2; k < hold; k++)
                    put_effect(w, row + k, ch, FX_VIBRATO, 0x43);
            // The ending's last note rings into the closing fade.
            if (row + hold < next || (last && !ending))
                put_cut(w, row + delay + hold, ch);
        }
    }
}

// ---- accompaniment --------------------------------------------------------

static void write_bar(Writer &w, const Tune &t, const Section &sec, int bar, bool fill)
{
    const Groove &g = t.grooves[sec.groove];
    int chord = sec.chords[bar];
    int row0 = bar * STEPS;
    const char *kick = g.kick, *snare = g.snare;
    if (fill) {
        kick = "x.......x.......";
        snare = "....x...x.x.xxxx";
    }
    bool chord_changed = bar == 0 || sec.chords[bar - 1] != chord;
    for (int ch = 0; ch < t.channels; ch++) {
        Role role = t.roles[ch];
        for (int i = 0; i < STEPS; i++) {
            int row = row0 + i;
            if ((sec.play & PLAY_BASS) && role == ROLE_BASS) {
                char b = g.bass[i];
                int k = b == 'R' ? 0 : b == '3' ? 1 : b == 'F' ? 2 : b == 'O' ? 3 : -1;
                if (k >= 0) {
                    // Root in the lowest octave, the other tones above it.
                    int note = fold(t.key + step_semis(t, chord), t.bass_low, t.bass_low + 11) +
                               step_semis(t, chord_step(chord, k)) - step_semis(t, chord);
                    put_note(w, row, ch, note, t.kit.bass, i % 4 == 0 ? 64 : 52);
                } else if (b == '.') {
                    put_cut(w, row, ch);
                }
            }
            if ((sec.play & PLAY_DRUMS) &&
                (role == ROLE_DRUMS || role == ROLE_KICK || role == ROLE_SNARE || role == ROLE_HATS)) {
                char kc = role == ROLE_DRUMS || role == ROLE_KICK ? kick[i] : '.';
                char sc = role == ROLE_DRUMS || role == ROLE_SNARE ? snare[i] : '.';
                char hc = role == ROLE_DRUMS || role == ROLE_HATS ? g.hat[i] : '.';
                if (role == ROLE_DRUMS && (kc != '.' || sc != '.'))
                    hc = '.';
                if (kc != '.')
                    put_note(w, row, ch, DRUM_NOTE, t.kit.kick, kc == 'x' ? 64 : 40);
                else if (sc != '.')
                    put_note(w, row, ch, DRUM_NOTE, t.kit.snare, sc == 'x' ? 64 : 36);
                else if (hc == 'O' && t.kit.open_hat)
                    put_note(w, row, ch, DRUM_NOTE, t.kit.open_hat, 48);
                else if (hc != '.')
                    put_note(w, row, ch, DRUM_NOTE, t.kit.hat, hc == 'x' ? 48 : 30);
            }
            if ((sec.play & PLAY_PERC) && role == ROLE_PERC && g.perc) {
                char pc = g.perc[i];
                if (pc == 'D')
                    put_note(w, row, ch, DRUM_NOTE, t.kit.perc_low, 64);
                else if (pc == 'T' || pc == 't')
                    put_note(w, row, ch, DRUM_NOTE, t.kit.perc_high, pc == 'T' ? 60 : 36);
            }
            if (!(sec.play & PLAY_CHORDS))
                continue;
            int root = fold(12 + t.key + step_semis(t, chord), 12, 23);
            if (role == ROLE_ARP) {
                int third = step_semis(t, chord_step(chord, 1)) - step_semis(t, chord);
                int fifth = step_semis(t, chord_step(chord, 2)) - step_semis(t, chord);
                if (i % 8 == 0)
                    put_note(w, row, ch, root, t.kit.chord, 64);
                put_effect(w, row, ch, FX_ARPEGGIO, third << 4 | fifth);
            }
            if ((role == ROLE_PAD_LOW || role == ROLE_PAD_MID || role == ROLE_PAD_HIGH) && i == 0 &&
                chord_changed) {
                int k = role == ROLE_PAD_LOW ? 0 : role == ROLE_PAD_MID ? 1 : 2;
                int note = root + step_semis(t, chord_step(chord, k)) - step_semis(t, chord);
                put_note(w, row, ch, fold(note, 12, 35), t.kit.chord,
                         64);
            }
            if (role == ROLE_BROKEN && g.broken && g.broken[i] >= '0' && g.broken[i] <= '3') {
                int k = g.broken[i] - '0';
                int note = root + 12 + step_semis(t, chord_step(chord, k)) - step_semis(t, chord);
                put_note(w, row, ch, fold(note, 12, 35), t.kit.broken,
                         64);
            }
        }
    }
}

// The last bar of the closing section: one final chord, then silence.
static void write_final_bar(Writer &w, const Tune &t, const Section &sec)
{
    int row = 3 * STEPS;
    int chord = sec.chords[3];
    int root = fold(12 + t.key + step_semis(t, chord), 12, 23);
    for (int ch = 0; ch < t.channels; ch++) {
        switch (t.roles[ch]) {
        case ROLE_BASS:
            put_note(w, row, ch, fold(t.key + step_semis(t, chord), t.bass_low, t.bass_low + 11), t.kit.bass, 64);
            break;
        case ROLE_DRUMS:
        case ROLE_HATS:
            put_note(w, row, ch, DRUM_NOTE, t.kit.crash ? t.kit.crash : t.kit.hat, 64);
            break;
        case ROLE_KICK:
            put_note(w, row, ch, DRUM_NOTE, t.kit.kick, 64);
            break;
        case ROLE_PAD_LOW:
        case ROLE_PAD_MID:
        case ROLE_PAD_HIGH: {
            int k = t.roles[ch] == ROLE_PAD_LOW ? 0 : t.roles[ch] == ROLE_PAD_MID ? 1 : 2;
            int note = root + step_semis(t, chord_step(chord, k)) - step_semis(t, chord);
            put_note(w, row, ch, fold(note, 12, 35), t.kit.chord, 64);
            break;
        }
        case ROLE_ARP:
            put_note(w, row, ch, root, t.kit.chord, 64);
            break;
        default:
            break;
        }
    }
}

// The closing chord rings on and fades on the pattern's last rows: every
// channel's volume falls from its note's own to nearly nothing, replacing
// whatever effects the rows held, so the song ends without a cut. libmikmod
// scales a note's volume by the music volume in whole steps, and a note at 1 or
// 2 of 64 comes out as exact zeros at the game's default music volume: the last
// rows would be a hole of silence before the next tune. So the bass, whose
// looped note rings to the end, keeps FADE_FLOOR and carries the tune, faintly,
// up to its very last row.
enum { FADE_FLOOR = 4 };

static void write_fade(Writer &w, int from)
{
    for (int ch = 0; ch < w.t->channels; ch++) {
        int base = -1;
        int lowest = w.t->roles[ch] == ROLE_BASS ? FADE_FLOOR : 1;
        for (int r = 0; r < SONG_ROWS; r++) {
            Cell &c = w.p->cells[r][ch];
            if (r > from && c.note == NOTE_CUT)
                c = Cell{NOTE_NONE, 0, VOLUME_NONE, FX_NONE, 0};
            if (c.note == NOTE_CUT)
                base = -1;
            else if (c.note != NOTE_NONE && c.sample)
                base = c.volume != VOLUME_NONE ? c.volume : w.s->samples[c.sample - 1].volume;
            if (r <= from || base < 0)
                continue;
            double g = std::pow((SONG_ROWS - r) / (double)(SONG_ROWS - from), 2.0);
            int v = (int)std::lround(base * g);
            c.volume = v < lowest ? lowest : v;
            c.effect = FX_NONE;
            c.param = 0;
        }
    }
}

// Ends the pattern after row: the first channel with a free effect slot there
// carries the break.
static void put_break(Writer &w, int row)
{
    for (int ch = 0; ch < w.t->channels; ch++) {
        Cell &c = w.p->cells[row][ch];
        if (c.effect == FX_NONE && c.note != NOTE_CUT && !(w.t->volumes_in_effects && c.volume != VOLUME_NONE)) {
            c.effect = FX_BREAK;
            c.param = 0;
            for (int r = row + 1; r < SONG_ROWS; r++)
                for (int k = 0; k < SONG_MAX_CHANNELS; k++)
                    w.p->cells[r][k] = Cell{NOTE_NONE, 0, VOLUME_NONE, FX_NONE, 0};
            return;
        }
    }
    song_require(false, "no room for a pattern break");
}

static Pattern compose_section(const Tune &t, const Song &s, const Section &sec)
{
    Pattern p = song_empty_pattern();
    Writer w = {&t, &s, &p};
    bool ending = (sec.play & PLAY_ENDING) != 0;
    song_require(sec.bars >= 1 && sec.bars <= BARS && (!ending || sec.bars == BARS), "section length");
    // Accompaniment first: the melody's effects go where the bars leave room.
    for (int bar = 0; bar < (ending ? 3 : sec.bars); bar++)
        write_bar(w, t, sec, bar, bar == sec.bars - 1 && (sec.play & PLAY_FILL));
    if (ending)
        write_final_bar(w, t, sec);
    if (sec.play & PLAY_LEAD)
        write_melody(w, t, sec, ending);
    if (ending)
        write_fade(w, 3 * STEPS);
    if (sec.bars < BARS)
        put_break(w, sec.bars * STEPS - 1);
    return p;
}

void compose(const Tune &t, Song &s)
{
    s.title = t.title;
    s.channels = t.channels;
    s.speed = t.speed;
    s.tempo = t.tempo;
    for (int c = 0; c < SONG_MAX_CHANNELS; c++)
        s.pan[c] = c < t.channels ? t.pan[c] : 32;
    int pattern_of[128];
    for (int &v : pattern_of)
        v = -1;
    for (const char *f = t.form; *f; f++) {
        if (*f == ' ')
            continue;
        int idx = -1;
        for (int i = 0; i < t.section_count; i++)
            if (t.sections[i].name == *f)
                idx = i;
        song_require(idx >= 0, "form names a missing section");
        if (pattern_of[(int)*f] < 0) {
            pattern_of[(int)*f] = (int)s.patterns.size();
            s.patterns.push_back(compose_section(t, s, t.sections[idx]));
        }
        s.orders.push_back(pattern_of[(int)*f]);
    }
}
