// Look-ups in the national municipality list.
#include "platform/fiscalutil/Municipio.h"

#include <algorithm>

namespace fiscalutil {

bool municipioIbgeValido(int codigo)
{
    return std::binary_search(kMunicipiosIbge, kMunicipiosIbge + kMunicipiosIbgeCount, codigo);
}

int municipiosDaUf(int codigoUf)
{
    const auto *first = std::lower_bound(kMunicipiosIbge, kMunicipiosIbge + kMunicipiosIbgeCount, codigoUf * 100000);
    const auto *last = std::lower_bound(first, kMunicipiosIbge + kMunicipiosIbgeCount, (codigoUf + 1) * 100000);
    return int(last - first);
}

} // namespace fiscalutil
