// Gamepads to console buttons. The screens know only the console's buttons, so
// a pad's face buttons, shoulders, stick and d-pad are turned into them in the
// event filter, as the keys are.
#include "input/gamepad.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/send.h"
#include "frame/buttons.h"
#include "frame/platform.h"

// What each pad control does: the console button it sends. The face buttons go
// by position, so a pad plays the same whatever is printed on them.
enum { DPAD = -1 };  // a d-pad direction: it joins the stick's instead
struct PadControlInfo {
    const char *word;  // its name in FIZZWICK_PAD_MAPPING (SDL's mapping names)
    int console;       // the console button, or DPAD
};
static const PadControlInfo pad_controls[PAD_CONTROLS] = {
    /* control            word             console button */
    /* PAD_A           */ {"a",             BUTTON_B},            // confirm, fire
    /* PAD_B           */ {"b",             BUTTON_R},            // back
    /* PAD_X           */ {"x",             BUTTON_X},            // delete a letter
    /* PAD_Y           */ {"y",             BUTTON_Y},
    /* PAD_LEFTSHOULDER*/ {"leftshoulder",  BUTTON_L},
    /* PAD_RIGHTSHOULDER*/{"rightshoulder", BUTTON_A},
    /* PAD_BACK        */ {"back",          BUTTON_SELECT},       // screenshot
    /* PAD_START       */ {"start",         BUTTON_START},        // pause, finish the name
    /* PAD_LEFTSTICK   */ {"leftstick",     BUTTON_STICK_PRESS},
    /* PAD_DPUP        */ {"dpup",          DPAD},
    /* PAD_DPDOWN      */ {"dpdown",        DPAD},
    /* PAD_DPLEFT      */ {"dpleft",        DPAD},
    /* PAD_DPRIGHT     */ {"dpright",       DPAD},
};

// Pad numberings. The common one is what Linux gives an Xbox pad and most pads
// made like it; the d-pad then is hat 0, which is always read.
static const PadLayout common_layout = {
    "common",
    /*  a  b  x  y  LB RB back start LS  up down left right */
    {   0, 1, 2, 3, 4, 5, 6,   7,    9,  -1, -1,  -1,  -1 },
    0, 1,
};
// Sony's DualShock 4 and DualSense: cross, circle, triangle, square.
static const PadLayout playstation_layout = {
    "PlayStation",
    {   0, 1, 3, 2, 4, 5, 8,   9,    11, -1, -1,  -1,  -1 },
    0, 1,
};
// sdl12-compat with SDL12COMPAT_USE_GAME_CONTROLLERS: SDL2's controller order,
// the d-pad as buttons 11 to 14 and no hat.
static const PadLayout game_controller_layout = {
    "game controller",
    {   0, 1, 2, 3, 9, 10, 4,  6,    7,  11, 12,  13,  14 },
    0, 1,
};

// The browser's Gamepad API in its standard layout, the same for every pad it
// knows: the d-pad as buttons 12 to 15.
static const PadLayout standard_layout = {
    "standard",
    {   0, 1, 2, 3, 4, 5, 8,   9,    10, 12, 13,  14,  15 },
    0, 1,
};

// Pads whose own numbering differs from the common one, by a part of their name.
struct NamedPad {
    const char *part;  // matched without regard to case
    const PadLayout *layout;
};
static const NamedPad named_pads[] = {
    {"wireless controller", &playstation_layout},
};

enum { NO_DIRECTION = -1 };

// The stick button for each vertical (up, none, down) and horizontal (left, none, right) step.
static const int direction_buttons[3][3] = {
    /*            left              none          right */
    /* up   */ {BUTTON_UP_LEFT,   BUTTON_UP,    BUTTON_UP_RIGHT},
    /* none */ {BUTTON_LEFT,      NO_DIRECTION, BUTTON_RIGHT},
    /* down */ {BUTTON_DOWN_LEFT, BUTTON_DOWN,  BUTTON_DOWN_RIGHT},
};

// A stick within this of its centre counts as centred (about a third of its way).
enum { DEAD_ZONE = 10000 };

// --- The pad in use and what it holds ---
static int pad_on;            // 1 while joystick 0 is read as a pad
static PadLayout layout;      // its numbering, after FIZZWICK_PAD_MAPPING
static int stick_x, stick_y;  // -1, 0 or 1 each
static int hat;               // SDL_HAT_* bits of hat 0
static int dpad[4];           // d-pad buttons held: up, down, left, right
static int held_direction;    // the stick button pressed for them, or NO_DIRECTION

static int contains_nocase(const char *text, const char *part)
{
    size_t n = strlen(part);
    for (; *text != '\0'; text++) {
        size_t i = 0;
        while (i < n && text[i] != '\0' &&
               tolower((unsigned char)text[i]) == tolower((unsigned char)part[i]))
            i++;
        if (i == n)
            return 1;
    }
    return 0;
}

const PadLayout *pad_layout_for(const char *name, int buttons, int axes, int hats, int game_controllers)
{
    if (name == nullptr)
        return nullptr;
    // The console reports its stick as buttons 0 to 7: nineteen buttons, no axis, no hat.
    if (contains_nocase(name, "gp2x") || (buttons >= CONSOLE_BUTTON_COUNT && axes == 0 && hats == 0))
        return nullptr;
    if (game_controllers)
        return &game_controller_layout;
    for (const NamedPad &pad : named_pads)
        if (contains_nocase(name, pad.part))
            return pad.layout;
    return &common_layout;
}

static void mapping_warning(const char *part, size_t length)
{
    fprintf(stderr, "\nWarning: I could not read this part of FIZZWICK_PAD_MAPPING; it is left out:\n%.*s\n\n",
            (int)length, part);
}

// Reads "bN" or "aN" (kind b or a) into *number; 0 when value is not that.
static int read_number(const char *value, size_t length, char kind, int *number)
{
    if (length < 2 || length > 4 || value[0] != kind)
        return 0;
    int n = 0;
    for (size_t i = 1; i < length; i++) {
        if (!isdigit((unsigned char)value[i]))
            return 0;
        n = n * 10 + (value[i] - '0');
    }
    *number = n;
    return 1;
}

// One "word:value" part. Parts without a colon (the GUID and name of a pasted
// SDL mapping line) and words we have no use for are skipped quietly, and so is
// a d-pad given as a hat ("h0.1"), because hat 0 is read anyway.
static void apply_mapping_part(const char *part, size_t length)
{
    const char *colon = (const char *)memchr(part, ':', length);
    if (colon == nullptr)
        return;
    size_t word_length = (size_t)(colon - part);
    const char *value = colon + 1;
    size_t value_length = length - word_length - 1;
    int number = 0;
    for (int c = 0; c < PAD_CONTROLS; c++) {
        const char *word = pad_controls[c].word;
        if (strlen(word) != word_length || strncmp(word, part, word_length) != 0)
            continue;
        if (read_number(value, value_length, 'b', &number))
            layout.button[c] = number;
        else if (value_length == 0 || value[0] != 'h')
            mapping_warning(part, length);
        return;
    }
    int *axis = nullptr;
    if (word_length == 5 && strncmp(part, "leftx", 5) == 0)
        axis = &layout.axis_x;
    else if (word_length == 5 && strncmp(part, "lefty", 5) == 0)
        axis = &layout.axis_y;
    if (axis == nullptr)
        return;
    if (read_number(value, value_length, 'a', &number))
        *axis = number;
    else
        mapping_warning(part, length);
}

static void apply_mapping(const char *mapping)
{
    while (*mapping != '\0') {
        size_t length = strcspn(mapping, ",");
        apply_mapping_part(mapping, length);
        mapping += length;
        if (*mapping == ',')
            mapping++;
    }
}

// Reads joystick 0 with the chosen layout (null: not at all), nothing held.
static int start_pad(const PadLayout *chosen)
{
    pad_on = chosen != nullptr;
    stick_x = stick_y = 0;
    hat = SDL_HAT_CENTERED;
    memset(dpad, 0, sizeof dpad);
    held_direction = NO_DIRECTION;
    if (pad_on)
        layout = *chosen;
    return pad_on;
}

const PadLayout *gamepad_setup(const char *name, int buttons, int axes, int hats)
{
    const char *compat = getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    int game_controllers = compat != nullptr && atoi(compat) != 0 && runs_on_sdl2();
    const PadLayout *chosen = pad_layout_for(name, buttons, axes, hats, game_controllers);
    const char *mapping = getenv("FIZZWICK_PAD_MAPPING");
    // A mapping of one's own says joystick 0 is a pad, whatever it looks like.
    if (chosen == nullptr && name != nullptr && mapping != nullptr && *mapping != '\0')
        chosen = &common_layout;

    if (!start_pad(chosen))
        return nullptr;
    if (mapping != nullptr)
        apply_mapping(mapping);
    return &layout;
}

const PadLayout *gamepad_setup_standard()
{
    start_pad(&standard_layout);
    return &layout;
}

static int axis_step(int value)
{
    return value < -DEAD_ZONE ? -1 : value > DEAD_ZONE ? 1 : 0;
}

// The stick, the hat and the d-pad buttons together make one stick direction;
// a change releases the old stick button before the new one is pressed.
static void update_direction()
{
    int up = stick_y < 0 || (hat & SDL_HAT_UP) || dpad[0];
    int down = stick_y > 0 || (hat & SDL_HAT_DOWN) || dpad[1];
    int left = stick_x < 0 || (hat & SDL_HAT_LEFT) || dpad[2];
    int right = stick_x > 0 || (hat & SDL_HAT_RIGHT) || dpad[3];
    int button = direction_buttons[down - up + 1][right - left + 1];
    if (button == held_direction)
        return;
    if (held_direction != NO_DIRECTION)
        push_console_button(held_direction, 0);
    if (button != NO_DIRECTION)
        push_console_button(button, 1);
    held_direction = button;
}

static void pad_button(int number, int down)
{
    for (int c = 0; c < PAD_CONTROLS; c++) {
        if (layout.button[c] != number)
            continue;
        if (pad_controls[c].console != DPAD) {
            push_console_button(pad_controls[c].console, down);
        } else {
            dpad[c - PAD_DPUP] = down;
            update_direction();
        }
        return;
    }
}

int gamepad_filter(const SDL_Event *event)
{
    if (!pad_on)
        return 1;
    switch (event->type) {
    case SDL_JOYAXISMOTION:
        if (event->jaxis.axis == layout.axis_x)
            stick_x = axis_step(event->jaxis.value);
        else if (event->jaxis.axis == layout.axis_y)
            stick_y = axis_step(event->jaxis.value);
        else
            return 0;
        update_direction();
        return 0;
    case SDL_JOYHATMOTION:
        if (event->jhat.hat == 0) {
            hat = event->jhat.value;
            update_direction();
        }
        return 0;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        pad_button(event->jbutton.button, event->type == SDL_JOYBUTTONDOWN);
        return 0;
    default:
        return 1;
    }
}
