// Outermost-modal notice and the time since the last input.
#include "platform/os/InputIdle.h"
#include "platform/os/ModalTracker.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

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
    auto &idle = os::InputIdle::instance();
    QThread::msleep(120);
    EXPECT_GE(idle.msecsSinceLastInput(), 100);
    QObject target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_LT(idle.msecsSinceLastInput(), 100);
}

TEST(InputIdleTest, OtherEvents_DoNotCountAsInput)
{
    auto &idle = os::InputIdle::instance();
    QThread::msleep(120);
    QObject target;
    QEvent other(QEvent::User);
    QCoreApplication::sendEvent(&target, &other);
    EXPECT_GE(idle.msecsSinceLastInput(), 100);
}
