// What every product picker does when its window becomes the active one.
#pragma once

#include "core/Dados.h"

namespace registry {

// The data module learns which screen is current and reads its controls' rights.
inline void ativaSeletor(core::TDados &dados, void *form)
{
    dados.vForm = form;
    dados.GetComponentes();
}

} // namespace registry
