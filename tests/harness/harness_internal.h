// What the harness's own files share; tests include harness.h only.
#pragma once
#include "harness.h"
#include <cstring>
#include <string>

extern Uint32 harness_clock;  // the virtual clock in ms: what SDL_GetTicks returns
extern "C" void __wrap_SDL_Delay(Uint32 ms);

// harness_mixer.cpp: every channel idle, music off, log empty, the real mixer halted.
void mixer_reset();
// harness_display.cpp: the shadow display black, no push counted.
void display_reset();
// harness_process.cpp: no fault armed.
void faults_reset();
// The test-binary side of run_setup_child: argv[1] is setup_child_flag.
extern const char *const setup_child_flag;
int setup_child(int argc, char **argv);

// harness.cpp
void set_main_defaults();                      // the settings main starts with
std::string make_temp_dir(const char *tag);    // a new folder, removed at exit
std::string work_folder();
