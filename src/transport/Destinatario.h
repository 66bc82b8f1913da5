// TfrmDestinatario: the recipients of road CT-e (and the unloading parties of MDF-e), on the
// sender's layout without the taxpayer box; the name search finds a text anywhere in the name
// when the company searches that way, and an empty state registration passes.
#pragma once

#include "transport/Remetente.h"

namespace transport {

class TfrmDestinatario : public CadastroParte {
public:
    explicit TfrmDestinatario(core::TDados &dados);
    db::Query &qryDestinatario() { return lista(); }
    QString focoEditor() const override { return QStringLiteral("Pessoa"); }
};

} // namespace transport
