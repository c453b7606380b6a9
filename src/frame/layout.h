// Places on the screen that more than one file uses, each named once.
#pragma once

enum {
    SCREEN_W = 640,
    SCREEN_H = 480,

    // The playing field between the wall's edges: the stack and the bomber stay inside.
    FIELD_LEFT = 32,
    FIELD_RIGHT = 608,

    // The bomber on top of the wall, a 32 x 64 sprite; also where the high score
    // screen's bomber stops rising.
    BOMBER_Y = 67,
    BOMBER_W = 32,
    BOMBER_H = 64,

    // The bucket stack: up to three 32-pixel rows from its top, normal width 64.
    STACK_TOP = 352,
    ROW_HEIGHT = 32,
    STACK_AREA_W = 64,
    STACK_AREA_H = 3 * ROW_HEIGHT,

    // A bomb is caught from this y down to the bottom of the stack's rows, and
    // sets off the explosion once it reaches the ground.
    CATCH_TOP = 336,
    GROUND_Y = 416,
    BOMB_SIZE = 32,

    // The score field in the top frame: six 32 x 32 digit cells.
    SCORE_X = 416,
    SCORE_Y = 2,
    SCORE_CELL = 32,
    SCORE_CELLS = 6,

    // The options screen: the left column's x and the rows of its three settings.
    OPTIONS_LEFT_X = 220,
    OPTIONS_DETAIL_Y = 84,
    OPTIONS_DIFFICULTY_Y = 198,
    OPTIONS_VOLUME_Y = 312,

    // The high score screen: the tops of its three sprayed texts, and the x at
    // which the bomber rises behind the wall.
    SPRAY_TITLE_Y = 175,
    SPRAY_NAME_Y = 225,
    SPRAY_SCORE_Y = 300,
    RISE_X = 500,

    // The name entry: the top of the name's letters.
    NAME_Y = 200,
};
