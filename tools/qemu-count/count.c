/* A QEMU TCG plugin (qemu-user 7.2, plugin API version 1) that counts the guest
 * instructions one thread executes between two marker functions of the program,
 * found by their symbol names: each call of the begin marker starts a count, the
 * next call of the end marker on the same thread writes it as one line to the
 * output file. Other threads (the audio mixer's) are counted apart and never
 * reach the file.
 *   qemu-arm -plugin ./count.so,out=FILE[,begin=SYMBOL][,end=SYMBOL] PROGRAM ...
 * Defaults: fizzwick_frame_begin and fizzwick_frame_end. tools/qemu-count/count.sh
 * builds this file and runs a program under it.
 *
 * Debian ships no plugin header, so the few declarations used are written out
 * here as qemu-plugin.h of QEMU 7.2 has them. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define QEMU_PLUGIN_EXPORT __attribute__((visibility("default")))

typedef uint64_t qemu_plugin_id_t;
typedef struct qemu_info_t qemu_info_t; /* only passed through */
struct qemu_plugin_tb;
struct qemu_plugin_insn;
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_CB_R_REGS, QEMU_PLUGIN_CB_RW_REGS };
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void *userdata);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void *userdata);
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb *tb);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb *tb, qemu_plugin_vcpu_udata_cb_t cb,
                                          enum qemu_plugin_cb_flags flags, void *userdata);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void *userdata);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb *tb);
struct qemu_plugin_insn *qemu_plugin_tb_get_insn(const struct qemu_plugin_tb *tb, size_t idx);
const char *qemu_plugin_insn_symbol(const struct qemu_plugin_insn *insn);
void qemu_plugin_outs(const char *string);

QEMU_PLUGIN_EXPORT int qemu_plugin_version = 1;

/* Threads beyond this share slots; the game has its main thread and SDL's audio thread. */
enum { SLOTS = 64 };
/* A TB's callback data: its instruction count, and whether it is a marker's entry. */
enum { PLAIN = 0, BEGIN = 1, END = 2, KIND_BITS = 2 };

static uint64_t executed[SLOTS];   /* instructions each thread has run */
static uint64_t began[SLOTS];      /* executed[] when its begin marker ran */
static bool open_interval[SLOTS];
static const char *begin_name = "fizzwick_frame_begin";
static const char *end_name = "fizzwick_frame_end";
static int out_fd = -1;
static uint64_t intervals;

static void tb_executed(unsigned int vcpu, void *udata)
{
    uintptr_t data = (uintptr_t)udata;
    unsigned slot = vcpu % SLOTS;
    executed[slot] += data >> KIND_BITS;
    if ((data & 3) == BEGIN) {
        /* The marker's own instructions belong to neither side. */
        began[slot] = executed[slot];
        open_interval[slot] = true;
    } else if ((data & 3) == END && open_interval[slot]) {
        char line[32];
        int n = snprintf(line, sizeof line, "%llu\n",
                         (unsigned long long)(executed[slot] - (data >> KIND_BITS) - began[slot]));
        /* One write per line on an O_APPEND file: nothing buffered for a fork to copy. */
        if (write(out_fd, line, (size_t)n) != n)
            qemu_plugin_outs("count: cannot write the output file\n");
        open_interval[slot] = false;
        intervals++;
    }
}

static void tb_translated(qemu_plugin_id_t id, struct qemu_plugin_tb *tb)
{
    (void)id;
    size_t n = qemu_plugin_tb_n_insns(tb);
    uintptr_t kind = PLAIN;
    /* A marker is a leaf without branches: its only block starts at its entry. */
    const char *symbol = n > 0 ? qemu_plugin_insn_symbol(qemu_plugin_tb_get_insn(tb, 0)) : NULL;
    if (symbol != NULL && strcmp(symbol, begin_name) == 0)
        kind = BEGIN;
    else if (symbol != NULL && strcmp(symbol, end_name) == 0)
        kind = END;
    qemu_plugin_register_vcpu_tb_exec_cb(tb, tb_executed, QEMU_PLUGIN_CB_NO_REGS,
                                         (void *)((uintptr_t)n << KIND_BITS | kind));
}

static void at_exit(qemu_plugin_id_t id, void *udata)
{
    (void)id;
    (void)udata;
    if (intervals == 0) {
        char text[160];
        snprintf(text, sizeof text, "count: no %s ... %s interval ran (are the symbols in the program?)\n",
                 begin_name, end_name);
        qemu_plugin_outs(text);
    }
    close(out_fd);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info, int argc,
                                           char **argv)
{
    (void)info;
    const char *out = NULL;
    for (int i = 0; i < argc; i++) {
        if (strncmp(argv[i], "out=", 4) == 0)
            out = argv[i] + 4;
        else if (strncmp(argv[i], "begin=", 6) == 0)
            begin_name = argv[i] + 6;
        else if (strncmp(argv[i], "end=", 4) == 0)
            end_name = argv[i] + 4;
        else {
            fprintf(stderr, "count: unknown argument %s\n", argv[i]);
            return -1;
        }
    }
    if (out == NULL) {
        fprintf(stderr, "count: needs out=FILE\n");
        return -1;
    }
    out_fd = open(out, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (out_fd < 0) {
        perror(out);
        return -1;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, tb_translated);
    qemu_plugin_register_atexit_cb(id, at_exit, NULL);
    return 0;
}
