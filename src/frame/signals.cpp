// Ending signals noted in a flag, read where the screens take their events; before
// the screens run, and for a second signal, the end comes at once.
#include "frame/signals.h"
#include <csignal>
#include <unistd.h>

static volatile sig_atomic_t ending_signal = 0;
static volatile sig_atomic_t screens_running = 0;
static volatile sig_atomic_t holding_off = 0;  // a file is being written in place
static volatile sig_atomic_t end_when_written = 0;

static const int ending_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2};

// Only a flag and _exit are safe inside a handler: the rest waits for the next read.
static void note_ending_signal(int)
{
    if (screens_running && !ending_signal) {
        ending_signal = 1;
        return;
    }
    if (!holding_off)
        _exit(1);
    end_when_written = 1;
}

void catch_ending_signals()
{
    ending_signal = 0;
    screens_running = 0;
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    // Restarted, so no read or write of SDL's or the mixer's fails with EINTR.
    action.sa_flags = SA_RESTART;
    action.sa_handler = note_ending_signal;
    for (int number : ending_signals) {
        struct sigaction inherited;
        if (sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        sigaction(number, &action, nullptr);
    }
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr);
}

int take_ending_signal()
{
    screens_running = 1;
    if (!ending_signal)
        return 0;
    ending_signal = 0;
    return 1;
}

// A flag, not a signal mask: the signal may come to any of SDL's threads.
void hold_ending_signals(int holding)
{
    holding_off = holding;
    if (!holding && end_when_written)
        _exit(1);
}
