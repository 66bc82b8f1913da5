// Golden byte files of the device tests, under tests/data/devices.
#pragma once

#include <QByteArray>
#include <QString>

namespace devicestest {

// Compares `bytes` with the golden file `name` (and saves them as an artefact). With
// RIDA_WRITE_GOLDEN=1 in the environment the file is written instead, for a reviewed update.
void expectGolden(const QString &name, const QByteArray &bytes);
QString goldenPath(const QString &name);

} // namespace devicestest
