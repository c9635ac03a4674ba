// Every programmer the list gained since the first releases is one the installed avrdude takes:
// run with it, avrdude fails only for want of the hardware.
#include "e2ehelpers.h"

#include "project/programmers.h"

#include <gtest/gtest.h>

TEST(InstalledAvrdude, TakesEveryAppendedProgrammer)
{
    if (!e2e::haveTools({"avrdude", "timeout"}))
        GTEST_SKIP() << "avrdude or timeout is not installed (scripts/setup.sh installs them)";
    // No such device here: each fails on opening it, USB, serial or SPI alike.
    const QString port = QStringLiteral("/dev/kestrane-no-such-port");
    for (std::size_t i = 12; i < kestrane::Programmers.size(); ++i) {
        const QString id = QString::fromLatin1(kestrane::Programmers[i].id.data(),
                                               static_cast<qsizetype>(kestrane::Programmers[i].id.size()));
        SCOPED_TRACE(id.toStdString());
        // wiring retries a port it cannot open for ever: the time limit ends it.
        const e2e::Run run = e2e::run("timeout", {"-k", "2", "3", "avrdude", "-p", "atmega328p", "-c", id, "-P", port});
        EXPECT_NE(run.status, 0);
        EXPECT_FALSE(run.err.contains("cannot find programmer id")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("unable to open programmer " + id + " on port " + port)
                    || run.err.contains("cannot open port " + port))
            << run.err.toStdString();
    }
}
