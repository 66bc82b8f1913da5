// The banks that carry a CNAB 400 layout of their own, each in its file.
#pragma once

#include "platform/boleto/Banco.h"

namespace boleto {

const Banco &bancoBradesco();
const Banco &bancoItau();

} // namespace boleto
