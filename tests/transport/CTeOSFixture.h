// The CT-e OS tests: the road CT-e tests' company, parameters and local tax authority, with
// service takers, a carrier with its vehicle and builders of stored CT-e OS rows.
#pragma once

#include "CTeRodoFixture.h"

#include <QVariantMap>

namespace transporttest {

inline const QString kTAF = QStringLiteral("123456789012");

class CTeOSTest : public CTeRodoTest {
protected:
    void SetUp() override;
    // A new open CT-e OS of company 1 saved as the entry form saves it: taker 1, carrier 1, SP -> RJ,
    // a charter TAF, and the given columns over those.
    int cteOS(const QVariantMap &colunas = {});
    // Transmitted through the list's action; its key.
    QString transmitido(int codigo);
};

} // namespace transporttest
