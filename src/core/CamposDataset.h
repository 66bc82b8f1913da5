// Small helpers of the data module's handlers over the dataset layer.
#pragma once

#include "platform/db/Dataset.h"

namespace core {

inline db::Field &campo(db::Dataset &ds, const char *nome)
{
    return ds.fieldByName(QString::fromLatin1(nome));
}

inline bool editando(const db::Dataset &ds)
{
    return ds.state() == db::DatasetState::Edit || ds.state() == db::DatasetState::Insert;
}

inline void reabre(db::Dataset &ds)
{
    ds.close();
    ds.open();
}

// CODIGO of the company on which the companies dataset stands; 0 when it has none.
inline int empresaAtual(db::Dataset &empresa)
{
    return empresa.active() && !empresa.isEmpty() ? int(campo(empresa, "CODIGO").asInteger()) : 0;
}

} // namespace core
