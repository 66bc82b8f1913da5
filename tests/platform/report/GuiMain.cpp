// Test entry point: the report engine needs a QGuiApplication for fonts and PDF output.
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Test discovery runs the executable outside ctest's environment: never look for a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
