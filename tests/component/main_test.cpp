// The command line of the real binary: help (against tests/golden/help.txt) and usage
// texts byte for byte, exit statuses.
#include "harness.h"
#include <string>

static const std::string usage_line =
    "Usage: ./fw [-?] [--help] [--usage] [--disable-sound] [--fullscreen]\n";

// The help text from its usage line on, as ./fw prints it: tests/golden/help.txt.
static std::string help_body()
{
    return read_file(std::string(FIZZWICK_SOURCE_DIR) + "/tests/golden/help.txt");
}

static std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    return lines;
}

TEST(CommandLine, HelpPrintsBannerUsageAndBodyAndStopsBeforeStartUp)
{
    const std::string rule(67, '-');
    for (const char *flag : {"--help", "-?"}) {
        SCOPED_TRACE(flag);
        ProgramRun run = run_fizzwick({flag}, "./fw");
        EXPECT_EQ(run.status, 0);
        // Nothing was opened: not even the options file's warning.
        EXPECT_EQ(run.err, "");
        std::vector<std::string> lines = lines_of(run.out);
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], rule);
        EXPECT_NE(lines[2].find("Fizzwick"), std::string::npos);
        EXPECT_NE(lines[2].find(FIZZWICK_VERSION), std::string::npos);
        EXPECT_EQ(lines[4], rule);
        EXPECT_EQ(lines[5], "");
        // The distribution paragraph, an empty line, then usage and body to the end.
        size_t usage = run.out.find("Usage: ");
        ASSERT_NE(usage, std::string::npos);
        const std::string help = help_body();
        EXPECT_EQ(run.out.substr(usage), help);
        EXPECT_EQ(run.out.substr(usage - 2, 2), "\n\n");
        EXPECT_EQ(lines_of(help).size(), 35u);  // usage line, empty line, 33 body lines
    }
}

TEST(CommandLine, UsageAndRefusedArguments)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        bool on_stdout;
    };
    const Case cases[] = {
        {{"--usage"}, 0, true},
        {{"--fullscreen", "--disable-sound"}, 1, false},
        {{"--usage", "--usage"}, 1, false},
        {{"--HELP"}, 1, false},
        {{"--Disable-Sound"}, 1, false},
        {{"--disable"}, 1, false},
        {{"--full"}, 1, false},
        {{"-h"}, 1, false},
        {{""}, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        ProgramRun run = run_fizzwick(c.args, "./fw");
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(c.on_stdout ? run.out : run.err, usage_line);
        EXPECT_EQ(c.on_stdout ? run.err : run.out, "");
    }
}
