// The runner of every test program that shows windows, paints or filters events: an application
// object over gtest (the programs' own, which keeps an escaping error inside the event loop),
// offscreen also where test discovery runs it outside ctest's environment.
#include "platform/ui/Aplicacao.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Aplicacao app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
