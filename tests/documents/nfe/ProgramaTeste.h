// A program folder of the tests' own, with the schemas the programs carry linked beside it, for
// the component tests that look up schemas or talk to the local tax authority.
#pragma once

#include "platform/base/Paths.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testenfe {

struct ProgramaComSchemas {
    testsupport::TempDir pasta;
    base::ProgramFolderOverride programa{pasta.path()};

    ProgramaComSchemas()
    {
        EXPECT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Schemas"), pasta.file(QStringLiteral("Schemas"))));
    }
};

} // namespace testenfe
