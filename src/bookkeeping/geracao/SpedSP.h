// TFrmSpedSP: the logic of the dialog "SPED Contribuições". F2 stages the month of the company and
// fills blocks 0 and C of the EFD Contribuições writer from the staging tables, then writes
// Sped/<CNPJ>_SPC_<m><yyyy>.txt.
#pragma once

#include "bookkeeping/geracao/GeracaoSped.h"

#include "sped/pis-cofins/DAZuSPEDPisCofins.h"

namespace bookkeeping {

namespace sql {
class LinhasPorDocumento;
}
namespace campos {
struct SomaDasLinhas;
}

class TFrmSpedSP : public GeracaoSped {
public:
    TFrmSpedSP(db::Connection &conexao, core::Sessao &sessao, TDadosSped &sped);
    ~TFrmSpedSP() override;

    // "Número do Recibo": the receipt of the file a substitute replaces.
    QString Edit1;
    // Set when the generation stopped for a missing receipt: the form puts the focus on Edit1.
    bool focoRecibo = false;

    spedpiscofins::TDAZuSPEDPisCofins DAZuSPEDContribuicoes;

    // The layout version of register 0000 for a period start.
    static spedpiscofins::TDAZuCodVer versaoLeiaute(const QDate &inicio);

    void FormShow();

protected:
    bool GeraSped() override;
    void confereControles() override;

private:
    void GeraBloco0();
    void GeraBloco0Estabelecimento();
    void GeraBlocoC();
    // The document's items, and their sums to hold its header against.
    campos::SomaDasLinhas itensDocumento(sql::LinhasPorDocumento &linhas, const QVariant &codigo,
                                         const QHash<int, QString> &unidades, const QString &documento);
};

} // namespace bookkeeping
