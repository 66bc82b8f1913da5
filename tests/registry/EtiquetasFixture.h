// The label screens' tests: the registry fixture on company 1 with a product builder that sets
// the company, bar code and reference the labels print.
#pragma once

#include "RegistryFixture.h"

namespace registrytest {

class EtiquetasBase : public RegistryTest {
protected:
    void SetUp() override;
    // A product of `empresa` with its bar code, price ("59.9") and reference "REF<codigo>".
    void produto(int codigo, int empresa, const char *descricao, const char *barras, const char *preco);
};

} // namespace registrytest
