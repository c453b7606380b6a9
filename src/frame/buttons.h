// The buttons every screen reads: the console's joystick-0 buttons 0 to 18, named by
// what they are on the console, and the four buttons above them that only our
// desktop layer sends (the versus bomber's keys 1 to 4).
#pragma once

enum Button {
    // The stick, clockwise from up; the diagonals only move the buckets in a game.
    BUTTON_UP = 0,
    BUTTON_UP_LEFT = 1,
    BUTTON_LEFT = 2,
    BUTTON_DOWN_LEFT = 3,
    BUTTON_DOWN = 4,
    BUTTON_DOWN_RIGHT = 5,
    BUTTON_RIGHT = 6,
    BUTTON_UP_RIGHT = 7,
    BUTTON_START = 8,         // pause; finish the name
    BUTTON_SELECT = 9,        // screenshot
    BUTTON_L = 10,
    BUTTON_R = 11,            // back, leave
    BUTTON_A = 12,
    BUTTON_B = 13,            // confirm, fire, add a letter
    BUTTON_X = 14,            // delete a letter
    BUTTON_Y = 15,
    BUTTON_VOLUME_UP = 16,
    BUTTON_VOLUME_DOWN = 17,
    BUTTON_STICK_PRESS = 18,  // quit from the pause screen
    CONSOLE_BUTTON_COUNT = 19,

    // Never sent by the console: the desktop keys 1 to 4 for the versus bomber.
    BUTTON_BOMBER_LEFT_FAST = 19,
    BUTTON_BOMBER_LEFT_SLOW = 20,
    BUTTON_BOMBER_RIGHT_SLOW = 21,
    BUTTON_BOMBER_RIGHT_FAST = 22,
    BUTTON_COUNT = 23,
};

// What a button does, where it does one thing on every screen that reads it; the
// console's names above stay the buttons' own.
enum {
    BUTTON_PAUSE = BUTTON_START,       // pause the game, resume it
    BUTTON_SCREENSHOT = BUTTON_SELECT, // write screenshot.bmp (a game, the high score screen)
    BUTTON_BACK = BUTTON_R,            // leave a game or a screen, back to the title
    BUTTON_CONFIRM = BUTTON_B,         // confirm, fire, add a letter
    BUTTON_DELETE = BUTTON_X,          // delete the name's last letter
    BUTTON_TO_EXIT = BUTTON_Y,         // light Exit on the title; leave the high score screen
    BUTTON_QUIT = BUTTON_STICK_PRESS,  // quit the program (the pause and high score screens)
};

// 1 for the buttons the console has (0 to 18), which every screen but a versus game
// acts on; 0 for the desktop-only ones above them and anything out of range.
inline int is_console_button(int button) { return button >= 0 && button < CONSOLE_BUTTON_COUNT; }
