// TfrmTomador: the service takers of CT-e OS, one list shared by every company (the CT-e OS form
// reads it so); a new taker starts as a legal person in the company's city. The save asks the
// company and trade names and checks the documents as the sender's save does.
#pragma once

#include "transport/Remetente.h"

namespace transport {

class TfrmTomador : public CadastroParte {
public:
    explicit TfrmTomador(core::TDados &dados);
    db::Query &qryTomador() { return lista(); }
    QString focoEditor() const override { return QStringLiteral("Código"); }

protected:
    void novaLinha(db::Dataset &linha) override;
    bool confere(db::Dataset &linha) override;
};

} // namespace transport
