// Outermost-modal notice and the time since the last input.
#include "platform/base/Clock.h"
#include "platform/os/InputIdle.h"
#include "platform/os/ModalTracker.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

// Checks two trackers that the whole process shares through instance(). The modal one counts open
// scopes and signals only when the first opens and the last closes. The idle one measures time on
// the program's clock, which ClockOverride holds still and moves by hand, so nothing really waits.
// Because their state outlives a test, depth has to return to zero and the idle tests call touch()
// before measuring.
TEST(ModalTrackerTest, NestedModals_NotifyOnceForTheOutermost)
{
    auto &tracker = os::ModalTracker::instance();
    QSignalSpy started(&tracker, &os::ModalTracker::started);
    QSignalSpy ended(&tracker, &os::ModalTracker::ended);
    {
        os::ModalScope outer;
        {
            os::ModalScope inner;
            EXPECT_EQ(tracker.depth(), 2);
        }
        EXPECT_EQ(started.count(), 1);
        EXPECT_EQ(ended.count(), 0);
    }
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(tracker.depth(), 0);
    tracker.leave(); // an unpaired leave changes nothing
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(tracker.depth(), 0);
}

TEST(InputIdleTest, KeyPress_RestartsTheIdleTime)
{
    base::ClockOverride clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    auto &idle = os::InputIdle::instance();
    idle.touch();
    clock.advance(120000);
    EXPECT_EQ(idle.msecsSinceLastInput(), 120000);
    EXPECT_EQ(idle.secondsSinceLastInput(), 120);
    QObject target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // The target does nothing with the key itself; the tracker has to notice the event as the
    // application delivers it.
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_EQ(idle.msecsSinceLastInput(), 0);
}

TEST(InputIdleTest, OtherEvents_DoNotCountAsInput)
{
    base::ClockOverride clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    auto &idle = os::InputIdle::instance();
    idle.touch();
    clock.advance(120000);
    QObject target;
    QEvent other(QEvent::User);
    QCoreApplication::sendEvent(&target, &other);
    // The event went through the same delivery as a key press, yet the full two minutes still
    // stand.
    EXPECT_EQ(idle.msecsSinceLastInput(), 120000);
}
