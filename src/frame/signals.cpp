// Ending signals noted in a flag, read where the screens take their events.
#include "frame/signals.h"
#include <csignal>

static volatile sig_atomic_t ending_signal = 0;

static const int ending_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2};

// Only this is safe inside a handler: everything else waits for the next read.
static void note_ending_signal(int)
{
    ending_signal = 1;
}

void catch_ending_signals()
{
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    // Restarted, so no read or write of SDL's or the mixer's fails with EINTR.
    action.sa_flags = SA_RESTART;
    action.sa_handler = note_ending_signal;
    for (int number : ending_signals)
        sigaction(number, &action, nullptr);
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr);
}

int take_ending_signal()
{
    if (!ending_signal)
        return 0;
    ending_signal = 0;
    return 1;
}
