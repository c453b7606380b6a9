// Desktop controls: turns keyboard keys into the console's joystick-0 button
// events, so that every screen sees console buttons only.
#pragma once

// Button numbers the console never sends (it has 0..18): the versus bomber keys.
enum {
    BUTTON_BOMBER_LEFT_FAST = 19,   // key 1
    BUTTON_BOMBER_LEFT_SLOW = 20,   // key 2
    BUTTON_BOMBER_RIGHT_SLOW = 21,  // key 3
    BUTTON_BOMBER_RIGHT_FAST = 22,  // key 4
};

// Installs the key-to-button translation; called by setup once video is up.
void install_desktop_controls();
