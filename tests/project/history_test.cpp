/*
 * Checks the six-slot list of past projects in memory, on disk and when shared between windows.
 * moveToFront is the basic step: mergeHistoryFile loads the file, applies one such move per given
 * name in order, and saves, holding a lock file beside the list meanwhile. The file tests each
 * work in their own temporary directory, so no state passes between them. Empty slots are real
 * entries here: they keep their position through saving, loading and moving.
 */
#include "ini/inierror.h"
#include "project/history.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <chrono>

using kestrane::PastProjectList;

namespace {

TEST(History, MoveToFrontWalk)
{
    // The expected lists follow one walk: the name goes into slot 0 and each displaced entry moves
    // one slot down, until the displaced entry is the name itself or the next slot already holds
    // the entry being pushed. With A, B, B, C the walk ends at the second B, so C, D and E stay
    // put. With A, A, N it ends at the second A, before N is reached, so N stands in slots 0 and
    // 2. An empty name moves like any other.
    const struct {
        const char* what;
        PastProjectList before;
        std::string name;
        PastProjectList after;
    } cases[] = {
        {"name in slot 0", {"N", "A", "B", "C", "D", "E"}, "N", {"N", "A", "B", "C", "D", "E"}},
        {"name in slot 3", {"A", "B", "C", "N", "D", "E"}, "N", {"N", "A", "B", "C", "D", "E"}},
        {"name in slot 5", {"A", "B", "C", "D", "E", "N"}, "N", {"N", "A", "B", "C", "D", "E"}},
        {"name in no slot", {"A", "B", "C", "D", "E", "F"}, "N", {"N", "A", "B", "C", "D", "E"}},
        {"neighbours alike", {"A", "B", "B", "C", "D", "E"}, "N", {"N", "A", "B", "C", "D", "E"}},
        {"alike before name", {"A", "A", "N", "C", "D", "E"}, "N", {"N", "A", "N", "C", "D", "E"}},
        {"start, empty list", {"", "", "", "", "", ""}, "", {"", "", "", "", "", ""}},
        {"start, two paths", {"P1", "P2", "", "", "", ""}, "", {"", "P1", "P2", "", "", ""}},
        {"start, six paths", {"P1", "P2", "P3", "P4", "P5", "P6"}, "", {"", "P1", "P2", "P3", "P4", "P5"}},
        {"load after start", {"", "P1", "P2", "P3", "P4", "P5"}, "N", {"N", "", "P1", "P2", "P3", "P4"}},
        {"next start merges", {"N", "", "P1", "P2", "P3", "P4"}, "", {"", "N", "P1", "P2", "P3", "P4"}},
        {"partly filled", {"P1", "", "", "", "", ""}, "N", {"N", "P1", "", "", "", ""}},
        {"letter case counts",
         {"/a/X.Prj", "B", "", "", "", ""},
         "/a/x.Prj",
         {"/a/x.Prj", "/a/X.Prj", "B", "", "", ""}},
    };
    for (const auto& c : cases) {
        PastProjectList entries = c.before;
        kestrane::moveToFront(entries, c.name);
        EXPECT_EQ(entries, c.after) << c.what;
    }
}

TEST(History, FileHoldsAllSixSlots)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/History.Lst").toStdString();
    // A file that does not exist reads as six empty slots, not as an error.
    EXPECT_EQ(kestrane::loadHistoryFile(path), PastProjectList{});

    const PastProjectList entries{"/p/a.Prj", "", "/p/b & c.Prj", "", "", "/p/z.Prj"};
    kestrane::saveHistoryFile(path, entries);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are compared, since a load alone would not show a change of format: every slot
    // gets a key, empty or not, and the blanks and the ampersand are written unescaped.
    EXPECT_EQ(file.readAll().toStdString(), "[Past Projects]\n0=/p/a.Prj\n1=\n2=/p/b & c.Prj\n3=\n4=\n5=/p/z.Prj\n");
    EXPECT_EQ(kestrane::loadHistoryFile(path), entries);

    // Saving does not create a missing directory; it throws.
    EXPECT_THROW(kestrane::saveHistoryFile((dir.path() + "/missing/History.Lst").toStdString(), entries),
                 kestrane::IniError);
}

// An entry longer than any real path is damage: dropped on reading, so the menu never shows it.
TEST(History, OverlongEntriesReadAsEmptySlots)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/History.Lst";
    const std::string longest(kestrane::MaxHistoryPathLength, 'p');
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Slot 1 has exactly the permitted length and is kept; slot 2 is one character longer and
    // reads as empty. The entry in slot 3 does not move up, and slots 4 and 5, which have no key,
    // read as empty.
    file.write(("[Past Projects]\n0=/a.Prj\n1=" + longest + "\n2=" + longest + "x\n3=/b.Prj\n").c_str());
    file.close();
    EXPECT_EQ(kestrane::loadHistoryFile(path.toStdString()),
              (PastProjectList{"/a.Prj", longest, "", "/b.Prj", "", ""}));
}

// Two windows started on the same history, each loading its own project, close one after the
// other: the second close replays its moves onto what the first one wrote, and both projects stay.
TEST(History, WindowsClosingInTurnKeepEachOthersProjects)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/History.Lst").toStdString();
    kestrane::saveHistoryFile(path, {"/p/1.Prj", "/p/2.Prj", "", "", "", ""});
    // Each window's start moves the empty name to the front, then it loads its project.
    const std::vector<std::string> first = {"", "/w/a.Prj"};
    // Replayed on the list the first close leaves: the empty name gives "", a, 1, 2; b gives b,
    // "", a, 1, 2; project 2 gives 2, b, "", a, 1; and b again swaps the first two.
    const std::vector<std::string> second = {"", "/w/b.Prj", "/p/2.Prj", "/w/b.Prj"};

    EXPECT_EQ(kestrane::mergeHistoryFile(path, first),
              (PastProjectList{"/w/a.Prj", "", "/p/1.Prj", "/p/2.Prj", "", ""}));
    const PastProjectList both{"/w/b.Prj", "/p/2.Prj", "", "/w/a.Prj", "/p/1.Prj", ""};
    EXPECT_EQ(kestrane::mergeHistoryFile(path, second), both);
    EXPECT_EQ(kestrane::loadHistoryFile(path), both);
    // The lock must be gone after a merge, or the next window to close would wait for it.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".lock")));
}

// A close that cannot have the lock in time writes nothing and says why.
TEST(History, MergeWaitsForTheLockThenGivesUp)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/History.Lst").toStdString();
    kestrane::saveHistoryFile(path, {"/p/1.Prj", "", "", "", "", ""});
    // A second QLockFile on the same path is refused even within one process, so this object can
    // play the other window. The name must be the history path plus ".lock", the one
    // mergeHistoryFile uses.
    QLockFile other(QString::fromStdString(path + ".lock"));
    ASSERT_TRUE(other.lock());
    try {
        kestrane::mergeHistoryFile(path, {"/w/a.Prj"}, std::chrono::milliseconds(50));
        // Unlike FAIL, ADD_FAILURE does not leave the test, so the file is still checked below.
        ADD_FAILURE() << "no error";
    } catch (const kestrane::IniError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Unable to write to " + path + ": " + path + ".lock is held by another program");
    }
    EXPECT_EQ(kestrane::loadHistoryFile(path)[0], "/p/1.Prj");
    other.unlock();
    // The same merge succeeds once the lock is released, so it was the lock alone that stopped it.
    EXPECT_EQ(kestrane::mergeHistoryFile(path, {"/w/a.Prj"})[0], "/w/a.Prj");
}

TEST(History, Captions)
{
    EXPECT_EQ(kestrane::historyCaption(0, "/home/me/a.Prj"), "0) /home/me/a.Prj");
    EXPECT_EQ(kestrane::historyCaption(3, ""), "3) ");
}

} // namespace
