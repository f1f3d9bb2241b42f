// Timers run on the layer's clock: with a virtual clock a 400 ms timer fires at 400, 800 and 1200
// ms of virtual time without real waiting; killing, replacing and timer procedures; timers of
// destroyed windows; a modal dialog's timer driven by the automation.
#include "windows_fixture.hpp"

namespace {

using namespace wintest;

class Timers : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        clock = std::make_shared<plat::VirtualClock>();
        plat::SetClock(clock);
    }
    // Waits in GetMessageW for the next timer message of the thread and tells when it came.
    ULONGLONG NextTimer(UINT_PTR* id = nullptr) {
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0) {
            DispatchMessageW(&m);
            if (m.message == WM_TIMER) {
                if (id) *id = m.wParam;
                return GetTickCount64();
            }
        }
        return 0;
    }
    std::shared_ptr<plat::VirtualClock> clock;
};

TEST_F(Timers, FireAtTheirIntervalOnTheVirtualClock) {
    HWND w = Recorder();
    ULONGLONG start = GetTickCount64();
    ASSERT_EQ(SetTimer(w, 7, 400, nullptr), 7u);
    std::vector<ULONGLONG> at;
    for (int i = 0; i < 3; ++i) {
        UINT_PTR id = 0;
        at.push_back(NextTimer(&id) - start);
        EXPECT_EQ(id, 7u);
    }
    EXPECT_EQ(at, (std::vector<ULONGLONG>{400, 800, 1200}));
    EXPECT_EQ(MessagesOf(w, {WM_TIMER}).size(), 3u);

    ASSERT_TRUE(KillTimer(w, 7));
    clock->Advance(5000);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    SetLastError(0);
    EXPECT_FALSE(KillTimer(w, 7));
}

TEST_F(Timers, SettingAnIdAgainReplacesTheTimer) {
    HWND w = Recorder();
    ULONGLONG start = GetTickCount64();
    SetTimer(w, 1, 1000, nullptr);
    SetTimer(w, 1, 250, nullptr);
    EXPECT_EQ(NextTimer() - start, 250u);
    EXPECT_EQ(NextTimer() - start, 500u);
}

UINT_PTR g_procId = 0;
int g_procCalls = 0;
void TimerProc(HWND w, UINT m, UINT_PTR id, DWORD time) {
    g_procId = id;
    ++g_procCalls;
}

TEST_F(Timers, TimerProceduresAreCalledByDispatch) {
    g_procCalls = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 100, TimerProc);
    ASSERT_NE(id, 0u);
    NextTimer();
    EXPECT_EQ(g_procCalls, 1);
    EXPECT_EQ(g_procId, id);
    KillTimer(nullptr, id);
}

TEST_F(Timers, DestroyingAWindowEndsItsTimers) {
    HWND w = Recorder();
    SetTimer(w, 3, 100, nullptr);
    DestroyWindow(w);
    clock->Advance(1000);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

int g_ticks = 0;
INT_PTR TickingDialog(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_INITDIALOG) {
        SetTimer(d, 2, 400, nullptr);
        return TRUE;
    }
    if (m == WM_TIMER && wp == 2) {
        if (++g_ticks == 3) EndDialog(d, 33);
        return TRUE;
    }
    return FALSE;
}

TEST_F(Timers, AModalDialogsTimerRunsWhileTheAutomationLetsTimePass) {
    g_ticks = 0;
    ULONGLONG start = GetTickCount64();
    plat::automation::OnDialog(plat::automation::Match::Named(u"NAMED"),
                               [&](plat::automation::Dialog& d, const plat::automation::DialogEvent&) {
                                   d.RunFor(1000);
                                   EXPECT_EQ(g_ticks, 2); // at 400 and 800
                                   d.RunFor(300);         // the third at 1200 ends it
                               });
    EXPECT_EQ(DialogBoxParamW(TestModule(), u"NAMED", nullptr, TickingDialog, 0), 33);
    EXPECT_EQ(g_ticks, 3);
    EXPECT_EQ(GetTickCount64() - start, 1300u);
}

} // namespace
