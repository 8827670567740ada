// Two windows on one card file, side by side, with keys and clicks sent through the X server to
// the real program: a command given in either window writes back what was typed there, every
// window then shows the card its values go into, and the keyboard stays in the window the user
// works in; a click into a value of the other window gives the keys to that value, and the keys
// typed right before it stay in the value they were typed into, however starved the program is.
#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <vector>

#include "TwoWindows.h"

namespace two_windows {

// Text typed into a value of the second window, then a card command given there: what was typed
// goes into the card it was typed on, both windows show the card the command made current, and
// the keys typed next go into that card's value in the second window, Ctrl+S included.
struct CardCommandCase {
    const char* name;
    unsigned long key;  // with Alt after Alt+C (a letter of the カード menu), else as it is
    unsigned modifiers;
    bool menu;
    int focused;  // the value that has the keys afterwards
    const char* file;
    bool asks = false;  // the command asks first (answered OK)
};

void PrintTo(const CardCommandCase& c, std::ostream* os) { *os << c.name; }

class CardCommandInTheSecondWindow : public TwoWindows,
                                     public ::testing::WithParamInterface<CardCommandCase> {};

TEST_P(CardCommandInTheSecondWindow, KeepsWhatWasTypedAndShowsTheCardTypedInto) {
    const CardCommandCase& c = GetParam();
    ASSERT_TRUE(StartTwo());
    ClickValue(second, kAddr);
    keys.Press(XK_End);
    keys.Type("X");
    if (c.asks) host.Answer(IDOK);
    if (c.menu) {
        Menu(XK_c, c.key);
    } else {
        keys.Press(c.key, c.modifiers);
        keys.WaitIdle();
    }
    EXPECT_EQ(Main()->MDIGetActive(), second);
    EXPECT_EQ(Focused(second), c.focused);
    EXPECT_EQ(Stale(first), "");
    EXPECT_EQ(Stale(second), "");
    keys.Press(XK_End);
    keys.Type("Q");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), c.file);
    EXPECT_EQ(Stale(first), "");
}

INSTANTIATE_TEST_SUITE_P(
    TwoWindows, CardCommandInTheSecondWindow,
    ::testing::Values(
        // カードの追加: the new card's first value has the keys.
        CardCommandCase{"Add", XK_a, 0, true, kName,
                        "name,zip,addr,tel\r\nA,060,SapporoX,011\r\nB,980,Sendai,022\r\nQ,,,\r\n"},
        // カードの挿入: the new card takes the current place; the value keeps the keys.
        CardCommandCase{"Insert", XK_i, 0, true, kAddr,
                        "name,zip,addr,tel\r\n,,Q,\r\nA,060,SapporoX,011\r\nB,980,Sendai,022\r\n"},
        // このカードの複製: the copy, after the card, is current.
        CardCommandCase{"Duplicate", XK_u, 0, true, kAddr,
                        "name,zip,addr,tel\r\nA,060,SapporoX,011\r\nA,060,SapporoXQ,011\r\nB,980,"
                        "Sendai,022\r\n"},
        // カードを一つ下へ: the card, one place down, stays current.
        CardCommandCase{"Down", XK_Page_Down, XKeyboard::kAlt, false, kAddr,
                        "name,zip,addr,tel\r\nB,980,Sendai,022\r\nA,060,SapporoXQ,011\r\n"},
        // カードの削除 (answered OK): the next card is current.
        CardCommandCase{"Delete", XK_Delete, XKeyboard::kCtrl, false, kAddr,
                        "name,zip,addr,tel\r\nB,980,SendaiQ,022\r\n", true}),
    [](const ::testing::TestParamInfo<CardCommandCase>& info) {
        return std::string(info.param.name);
    });

// Text typed into 郵便番号 of the second window, then the item moved with Alt+Up or Alt+Down: the
// text moves with its item, its neighbour keeps its value, and the moved value keeps the keys.
struct ItemMoveCase {
    const char* name;
    unsigned long key;
    int movedTo;
    const char* file;
};

void PrintTo(const ItemMoveCase& c, std::ostream* os) { *os << c.name; }

class ItemMoveInTheSecondWindow : public TwoWindows,
                                  public ::testing::WithParamInterface<ItemMoveCase> {};

TEST_P(ItemMoveInTheSecondWindow, CarriesWhatWasTypedWithTheItem) {
    const ItemMoveCase& c = GetParam();
    ASSERT_TRUE(StartTwo());
    ClickValue(second, kZip);
    keys.Press(XK_End);
    keys.Type("9");
    keys.Press(c.key, XKeyboard::kAlt);
    keys.WaitIdle();
    EXPECT_EQ(Main()->MDIGetActive(), second);
    EXPECT_EQ(Focused(second), c.movedTo);
    EXPECT_EQ(Stale(first), "");
    EXPECT_EQ(Stale(second), "");
    keys.Press(XK_End);
    keys.Type("7");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), c.file);
    EXPECT_EQ(Shown(first, c.movedTo), "06097");
}

INSTANTIATE_TEST_SUITE_P(
    TwoWindows, ItemMoveInTheSecondWindow,
    ::testing::Values(
        ItemMoveCase{"Up", XK_Up, 0,
                     "zip,name,addr,tel\r\n06097,A,Sapporo,011\r\n980,B,Sendai,022\r\n"},
        ItemMoveCase{"Down", XK_Down, 2,
                     "name,addr,zip,tel\r\nA,Sapporo,06097,011\r\nB,Sendai,980,022\r\n"}),
    [](const ::testing::TestParamInfo<ItemMoveCase>& info) {
        return std::string(info.param.name);
    });

// One click into a value of the window that is not active makes it active with the keys in that
// value (End there moves the caret, not the card); Ctrl+F6 and the ウィンドウ menu's window list
// give each window back the keys where they were in it.
TEST_F(TwoWindows, AClickIntoTheOtherWindowsValueGivesItTheKeys) {
    ASSERT_TRUE(StartTwo());
    ClickValue(second, kAddr);
    keys.Press(XK_End);
    keys.Type("X");
    // The hand goes from the keys to the mouse: the key has been taken before the click. (A click
    // does not wait behind keys the input method has not answered yet.)
    keys.WaitIdle();

    ClickValue(first, kName);
    EXPECT_EQ(Main()->MDIGetActive(), first);
    EXPECT_EQ(Focused(first), kName);
    keys.Press(XK_End);
    keys.Type("Q");
    keys.WaitIdle();
    EXPECT_EQ(ActiveDoc()->ActiveCardIndex(), 0);
    EXPECT_EQ(Shown(first, kName), "AQ");

    // Back and forth from the keyboard: each window has the keys where it had them.
    struct Step {
        unsigned long menuItem;  // the window's number in the ウィンドウ menu; 0: Ctrl+F6
        bool toFirst;
        int item;
        const char* typed;
    };
    const Step steps[] = {{0, false, kAddr, "Y"},
                          {0, true, kName, "R"},
                          {XK_2, false, kAddr, "Z"},
                          {XK_1, true, kName, "S"}};
    for (const Step& s : steps) {
        if (s.menuItem) {
            Menu(XK_w, s.menuItem);
        } else {
            keys.Press(XK_F6, XKeyboard::kCtrl);
            keys.WaitIdle();
        }
        CMDIChildWnd* frame = s.toFirst ? first : second;
        EXPECT_EQ(Main()->MDIGetActive(), frame) << s.typed;
        EXPECT_EQ(Focused(frame), s.item) << s.typed;
        keys.Press(XK_End);
        keys.Type(s.typed);
    }
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(ActiveDoc()->ActiveCardIndex(), 0);
    EXPECT_EQ(Saved(), "name,zip,addr,tel\r\nAQRS,060,SapporoXYZ,011\r\nB,980,Sendai,022\r\n");
}

// Busy loops on two of the cores the program may use, with every thread of the program put on
// those two as well: the program is starved as on a loaded machine with two cores. All is
// undone when it ends.
class BusyBeside {
public:
    explicit BusyBeside(int loops) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
        m_before = allowed;
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        SetThreads(two);
        for (int i = 0; i < loops; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                sched_setaffinity(0, sizeof two, &two);
                for (;;) asm volatile("" ::: "memory");
            }
            if (pid > 0) m_loops.push_back(pid);
        }
    }
    ~BusyBeside() {
        for (pid_t pid : m_loops) kill(pid, SIGKILL);
        for (pid_t pid : m_loops) waitpid(pid, nullptr, 0);
        if (m_before) SetThreads(*m_before);
    }
    BusyBeside(const BusyBeside&) = delete;
    BusyBeside& operator=(const BusyBeside&) = delete;

private:
    static void SetThreads(const cpu_set_t& cpus) {
        DIR* tasks = opendir("/proc/self/task");
        if (!tasks) return;
        while (dirent* e = readdir(tasks)) {
            const int tid = std::atoi(e->d_name);
            if (tid > 0) sched_setaffinity(tid, sizeof cpus, &cpus);
        }
        closedir(tasks);
    }
    std::optional<cpu_set_t> m_before;
    std::vector<pid_t> m_loops;
};

// Three keys typed into a value and, 0 to 20 ms behind them, a click into the other window's
// value, again and again, the program starved by busy loops beside it: each key ends up in the
// value that had the keyboard when it was pressed, none in the other and none lost.
TEST_F(TwoWindows, KeysTypedRightBeforeAClickIntoTheOtherWindowStayWhereTheyWereTyped) {
    ASSERT_TRUE(StartTwo());
    ClickValue(second, kAddr);
    // Letters that neither value holds: each try types its own, three times.
    const std::string letters = "bcdfghjklmnqtuvwxyz";
    constexpr int kTries = 16;
    {
        BusyBeside busy(6);
        for (int t = 0; t < kTries; ++t) {
            keys.SetDelay(t % 5 * 5);  // 0, 5, 10, 15, 20 ms
            keys.Type(std::string(3, letters[t]));
            // Into second's 住所 on even tries, so the click goes to first's 名前; back on odd.
            CMDIChildWnd* other = t % 2 == 0 ? first : second;
            QWidget* w = FormOf(other)->GetEditControl(t % 2 == 0 ? kName : kAddr)->GetWidget();
            const QPoint at = w->mapToGlobal(w->rect().center());
            keys.Click(at.x(), at.y());
            keys.WaitIdle();
        }
        keys.SetDelay(12);
    }
    // Leaving the value writes it back.
    ClickValue(first, kZip);
    const std::string name = Shown(first, kName), addr = Shown(second, kAddr);
    for (int t = 0; t < kTries; ++t) {
        const std::string& typedInto = t % 2 == 0 ? addr : name;
        const std::string& other = t % 2 == 0 ? name : addr;
        EXPECT_EQ(std::count(typedInto.begin(), typedInto.end(), letters[t]), 3)
            << "try " << t << ": 名前 \"" << name << "\", 住所 \"" << addr << "\"";
        EXPECT_EQ(std::count(other.begin(), other.end(), letters[t]), 0) << "try " << t;
    }
    EXPECT_EQ(Stale(first), "");
}

}  // namespace two_windows
